/*
 * Builds the command bodies that carry a user to the controllers and checks the user read back
 * from one. Each frame builder starts with the node and the command byte and appends fields in a
 * fixed order, so moving a line changes what the controller reads. The builders do not check
 * addresses or dates; the callers bound the address where the family has a limit. SubNodePin
 * serves both the sending and the comparison, which keeps the two in agreement. DailyWindowOf
 * decides whether a sub-node user goes out with SubNodeWindowFrame or SubNodeUserFrame.
 */
#include "link/download/user/user_frames.h"

#include <cstdio>

#include "link/download/card_records.h"
#include "link/download/download_bytes.h"
#include "link/reply_acceptance.h"
#include "platform/utf16_field.h"

namespace vigil {

namespace {

// The year travels as two digits: 2031 is sent as 31.
uint8_t EndYear(const UserRecord& rec) { return static_cast<uint8_t>(rec.endYear % 100); }
uint8_t AntiPassback(const UserRecord& rec) { return rec.accFlags2 ? 1 : 0; }

// The top byte goes first, then the low 16 bits: address 70000 (0x11170) gives 0x01 and the word
// 0x1170.
void PutAddress24(std::vector<uint8_t>& out, uint32_t address) {
  out.push_back(static_cast<uint8_t>(address >> 16));
  Put16(out, address);
}

// Card bits 63-48, 47-32, 31-16, 15-0 and the 4-byte PIN.
void PutCardAndPin(std::vector<uint8_t>& out, const UserRecord& rec) {
  Put16(out, rec.tag3);
  Put16(out, rec.tag2);
  Put16(out, rec.tag1);
  Put16(out, rec.tag0);
  // Sent as two words, high half first: 12345678 (0xBC614E) goes out as 0x00BC and 0x614E.
  const uint32_t pin = SubNodePin(rec);
  Put16(out, pin >> 16);
  Put16(out, pin);
}

}  // namespace

// Shared by PlainUserFrame and OneDoorUserFrame, so a family added here changes its layout in both
// commands.
bool TakesLayoutA(uint8_t family) {
  return family == 12 || family == 13 || family == 15 || family == 17 || family == 19;
}

// Layout A puts the PIN before the card words and a 0 at the end; layout B starts with tag1 and
// has reserved4 after the words. Both come to the same length, with the anti-passback byte last.
std::vector<uint8_t> PlainUserFrame(uint8_t node, uint8_t family, uint32_t address, const UserRecord& rec) {
  std::vector<uint8_t> body{node, 0x33};
  Put16(body, address);
  if (TakesLayoutA(family)) {
    Put16(body, rec.pinLow);
    Put16(body, rec.tag0);
    Put16(body, rec.tag1);
    body.insert(body.end(), {rec.accMode, rec.doorGroup, EndYear(rec), rec.endMonth, rec.endDay,
                             rec.timeZone, rec.accLevel, 0});
  } else {
    Put16(body, rec.tag1);
    Put16(body, rec.pinLow);
    Put16(body, rec.tag0);
    body.insert(body.end(), {rec.reserved4, rec.accMode, rec.doorGroup, EndYear(rec), rec.endMonth,
                             rec.endDay, rec.timeZone, rec.accLevel});
  }
  body.push_back(AntiPassback(rec));
  return body;
}

std::vector<uint8_t> DoorListFrame(uint8_t node, uint32_t address, uint16_t mask, const DoorZones& zones) {
  std::vector<uint8_t> body{node, 0x57};
  Put16(body, address);
  // The low byte goes first here: a mask of 0x0102 is sent as 0x02, 0x01. Bit i and zone i belong
  // to the same reader.
  body.push_back(static_cast<uint8_t>(mask));
  body.push_back(static_cast<uint8_t>(mask >> 8));
  body.insert(body.end(), zones, zones + 16);
  return body;
}

// The zone is the one for this door and replaces the record's timeZone. Layout A carries doorGroup
// itself; layout B has 0xFF in that place when the door is allowed and 0xFE when not.
std::vector<uint8_t> OneDoorUserFrame(uint8_t node, uint8_t family, uint32_t address, const UserRecord& rec,
                                      uint8_t zone, bool doorAllowed) {
  std::vector<uint8_t> body{node, 0x29};
  Put16(body, address);
  body.push_back(1);
  Put16(body, rec.pinLow);
  Put16(body, rec.tag0);
  if (TakesLayoutA(family)) {
    Put16(body, rec.tag1);
    body.insert(body.end(), {rec.accMode, rec.doorGroup, EndYear(rec), rec.endMonth, rec.endDay, zone,
                             rec.accLevel});
  } else {
    body.insert(body.end(), {rec.reserved4, rec.accMode, static_cast<uint8_t>(doorAllowed ? 0xFF : 0xFE),
                             EndYear(rec), rec.endMonth, rec.endDay, zone, rec.accLevel, rec.accLevel});
  }
  return body;
}

std::vector<uint8_t> VersionUserFrame(uint8_t node, uint32_t address, const UserRecord& rec, uint8_t mask) {
  std::vector<uint8_t> body{node, 0x83};
  Put16(body, address);
  Put16(body, rec.tag1);
  Put16(body, rec.tag0);
  Put16(body, rec.pinLow);
  // The top two bits of accMode move down to bits 0 and 1, and a user without any door gets mode
  // 0. Bit 7 is the anti-passback flag: accMode 0x80 with the flag set gives 0x82.
  const uint8_t mode = mask ? static_cast<uint8_t>(rec.accMode >> 6) : 0;
  body.push_back(static_cast<uint8_t>(mode | (rec.accFlags2 ? 0x80 : 0)));
  body.push_back(rec.timeZone);
  body.push_back(mask);
  return body;
}

std::vector<uint8_t> ValidityMemoryFrame(uint8_t node, uint32_t address, const UserRecord& rec) {
  std::vector<uint8_t> body{node, 0x20};
  // Each user has 4 bytes, two packed dates, from 0x3900 on: address 10 is at 0x3928. The models
  // that get this frame hold 1024 users, so the last entry is at 0x48FC.
  Put16(body, 0x3900 + 4 * address);
  body.push_back(4);
  Put16(body, PackValidityDate(rec.beginYear, rec.beginMonth, rec.beginDay));
  Put16(body, PackValidityDate(rec.endYear, rec.endMonth, rec.endDay));
  return body;
}

// pinCode counts only when its low 16 bits equal pinLow and it has at most eight digits; otherwise
// the 16-bit PIN goes out. With pinCode 12345678, pinLow must be 24910.
uint32_t SubNodePin(const UserRecord& rec) {
  const bool longPin = (rec.pinCode & 0xFFFF) == rec.pinLow && rec.pinCode <= 99999999u;
  return longPin ? rec.pinCode : rec.pinLow;
}

// A field without the marks is None, an ordinary user without a window; marks around unusable
// numbers are NotATime, which the caller refuses to send.
DailyWindowText DailyWindowOf(const UserRecord& rec, DailyWindow& window) {
  // The marks are looked for among the field's characters, whatever characters stand
  // before them.
  const std::u16string_view units = U16FieldUnits(rec.tel2);
  // The length is tested first because the marks are read up to index 8.
  if (units.size() < 9 || units[2] != u':' || units[5] != u'-' || units[8] != u':') return DailyWindowText::None;
  const std::string text = LoadU16Field(rec.tel2).utf8_string();
  // Read as "%02d:%02d-%02d:%02d": each number of one or two digits ("17:3" is 17:03).
  DailyWindow w{};
  // All four numbers must be read: "08:00-17:" has its marks but yields three.
  if (std::sscanf(text.c_str(), "%2d:%2d-%2d:%2d", &w.fromHour, &w.fromMinute, &w.toHour, &w.toMinute) != 4)
    return DailyWindowText::NotATime;
  // Minutes since midnight, or -1 for an impossible minute or a negative hour; hours too large are
  // caught by the range test below.
  const auto minutes = [](int hour, int minute) { return minute < 0 || minute > 59 || hour < 0 ? -1 : hour * 60 + minute; };
  const int from = minutes(w.fromHour, w.fromMinute);
  // The end may be 1440 (24:00) but not 24:01. The two ends are not compared, so 22:00-06:00 (1320
  // and 360) is accepted.
  const int to = minutes(w.toHour, w.toMinute);
  // The window begins at a time of the day and ends at one, or at 24:00, the day's end.
  if (from < 0 || from >= 24 * 60 || to < 0 || to > 24 * 60) return DailyWindowText::NotATime;
  // Set only on success; in the other cases the caller's window stays untouched.
  window = w;
  return DailyWindowText::Window;
}

std::vector<uint8_t> SubNodeUserFrame(uint8_t node, uint32_t address, const UserRecord& rec, uint16_t mask,
                                      uint8_t zone0, uint8_t zone1) {
  std::vector<uint8_t> body{node, 0x83, 0x01};
  Put16(body, address);
  PutCardAndPin(body, rec);
  body.push_back(rec.accMode);
  body.push_back(zone0);
  Put16(body, mask);
  // zone1 keeps six bits and accLevel takes the two above: zone 5 with level 2 gives 0x85.
  body.insert(body.end(), {EndYear(rec), rec.endMonth, rec.endDay,
                           static_cast<uint8_t>((zone1 & 0x3F) | rec.accLevel << 6),
                           static_cast<uint8_t>(rec.accFlags2 ? 0x80 : 0), 0, 0, 0});
  return body;
}

std::vector<uint8_t> SubNodeWindowFrame(uint8_t node, uint32_t address, const UserRecord& rec, uint16_t mask,
                                        uint8_t zone0, const DailyWindow& window) {
  std::vector<uint8_t> body{node, 0x8B, 0x57};
  PutAddress24(body, address);
  PutCardAndPin(body, rec);
  // Bits 1 and 2 are always set in this frame, which is why ReadBackMatches leaves them out.
  body.push_back(static_cast<uint8_t>(rec.accMode | 0x06));
  body.push_back(zone0);
  Put16(body, mask);
  body.insert(body.end(), {static_cast<uint8_t>(rec.beginYear % 100), rec.beginMonth, rec.beginDay,
                           static_cast<uint8_t>(window.fromHour), static_cast<uint8_t>(window.fromMinute),
                           EndYear(rec), rec.endMonth, rec.endDay, static_cast<uint8_t>(window.toHour),
                           static_cast<uint8_t>(window.toMinute), 0xFF, 0xFF, 0xFF, 0xFF});
  return body;
}

std::vector<uint8_t> SubNodeZonesFrame(uint8_t node, uint32_t address, const DoorZones& zones) {
  std::vector<uint8_t> body{node, 0x89, 0x01};
  PutAddress24(body, address);
  body.push_back(0x00);
  body.push_back(0x01);
  // Zones are cut to six bits, as zone1 is in SubNodeUserFrame.
  for (int i = 0; i < 16; ++i) body.push_back(zones[i] & 0x3F);
  return body;
}

std::vector<uint8_t> ReadBackFrame(uint8_t node, uint32_t address) {
  std::vector<uint8_t> body{node, 0x87};
  Put16(body, address);
  body.push_back(0x01);
  return body;
}

bool ReadBackMatches(const uint8_t* reply, size_t length, const UserRecord& rec) {
  // Must come first: the comparisons below read up to byte 16.
  if (!ReplyHolds(reply, length, ReadsThrough(16), FrameForm::Short)) return false;
  const auto word = [reply](size_t at) { return static_cast<uint16_t>(reply[at] << 8 | reply[at + 1]); };
  // The PIN is compared with the 16 bits that were sent: the 32-bit PIN's own when it
  // travelled, else the 16-bit PIN.
  const uint16_t pinSent = static_cast<uint16_t>(SubNodePin(rec));
  // The XOR leaves the differing mode bits, and bits 1 and 2 are dropped: 0x46 matches a stored
  // 0x40, 0x41 does not.
  return reply[2] == 3 && word(4) == rec.tag3 && word(6) == rec.tag2 && word(8) == rec.tag1 && word(10) == rec.tag0 &&
         word(14) == pinSent && ((reply[16] ^ rec.accMode) & ~0x06) == 0;
}

}  // namespace vigil
