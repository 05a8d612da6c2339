/*
 * Turns user records into the bytes of the download commands and assigns site codes to table
 * slots. Nothing is sent from here: the functions append to or return a buffer that the caller
 * passes on. Slots written into records are valid only with the table that issued them, so that
 * same table must supply the site-code map.
 */
#include "link/download/card_records.h"

#include "link/download/door_rights.h"
#include "link/download/download_bytes.h"

namespace vigil {

uint8_t SiteCodeTable::Slot(uint8_t hint, uint16_t code) {
  if (hint < kEntries && m_codes[hint] == code) return hint;
  if (m_used >= kEntries) return hint;
  for (int i = 0; i < m_used; ++i) {
    if (m_codes[i] == code) return static_cast<uint8_t>(i);
  }
  // Entries fill without gaps. On an empty table with hint 9, codes 100, 200, 100 get slots 0, 1,
  // 0.
  m_codes[m_used] = code;
  return static_cast<uint8_t>(m_used++);
}

// Must match the bytes AppendRecord29 writes; the extra byte is tag1 in place of the one-byte
// slot.
size_t Record29Size(uint8_t family) { return family <= 8 ? 12 : 13; }

void AppendRecord29(std::vector<uint8_t>& out, uint8_t family, const UserRecord& rec, uint8_t slot) {
  Put16(out, rec.pinLow);
  Put16(out, rec.tag0);
  if (family <= 8) out.push_back(slot);
  else Put16(out, rec.tag1);
  out.push_back(rec.accMode);
  out.push_back(rec.doorGroup);
  out.push_back(static_cast<uint8_t>(rec.endYear % 100));
  out.push_back(rec.endMonth);
  out.push_back(rec.endDay);
  out.push_back(rec.timeZone);
  out.push_back(rec.accLevel);
}

// Each 128-byte block holds 25 records of 5 bytes and 3 spare bytes, so no record crosses a block:
// user 24 starts at 0xF8, user 25 at 0x100.
uint32_t CardMemoryAddress(uint32_t address) { return 0x0080 + 5 * address + 3 * (address / 25); }

std::vector<uint8_t> CardMemoryWrite(uint8_t node, uint32_t address, const UserRecord& rec,
                                     uint8_t slot, bool doorD0) {
  std::vector<uint8_t> body{node, 0x20};
  Put16(body, CardMemoryAddress(address));
  body.push_back(5);
  Put16(body, rec.tag0);
  Put16(body, rec.pinLow);
  // Without the door right the mode bits are zero: slot 5 with accMode 0x80 gives 0x85 if
  // permitted, else 0x05.
  body.push_back(static_cast<uint8_t>((slot & 0x3F) | (doorD0 ? rec.accMode & 0xC0 : 0)));
  return body;
}

std::vector<uint8_t> SingleUserCommand(uint8_t node, uint32_t address, const UserRecord& rec,
                                       bool doorD0, bool doorD1) {
  std::vector<uint8_t> body{node, 0x83};
  Put16(body, address);
  Put16(body, rec.tag1);
  Put16(body, rec.tag0);
  Put16(body, rec.pinLow);
  const uint8_t mode = doorD0 || doorD1 ? rec.accMode >> 6 : 0;
  body.push_back(static_cast<uint8_t>(mode | (rec.accFlags2 ? 0x80 : 0)));
  body.push_back(rec.timeZone);
  body.push_back(rec.doorGroup == 0 ? 0xFF : static_cast<uint8_t>((doorD0 ? 1 : 0) | (doorD1 ? 2 : 0)));
  return body;
}

void AppendRecord26(std::vector<uint8_t>& out, uint32_t address, const UserRecord& rec,
                    DoorRights& rights, const DoorNumbers& doors, int doorCount) {
  Put16(out, address);
  Put16(out, rec.tag3);
  Put16(out, rec.tag2);
  Put16(out, rec.tag1);
  Put16(out, rec.tag0);
  // The 32-bit PIN only when it agrees with the 16-bit one and has at most 8 digits.
  const bool longPin = (rec.pinCode & 0xFFFF) == rec.pinLow && rec.pinCode <= 99999999u;
  // A pinCode of 123456 with pinLow 57920 goes out as 1 and 57920; with pinLow 1234 it goes out as
  // 0 and 1234.
  Put16(out, longPin ? rec.pinCode >> 16 : 0);
  Put16(out, longPin ? rec.pinCode & 0xFFFF : rec.pinLow);
  out.push_back(rec.accMode);
  const bool own = rec.doorGroup == 0xFF;
  out.push_back(own ? rights.OwnZone(doors[0]) & 0x3F : rec.timeZone);
  uint32_t mask = 0;
  if (rec.doorGroup == 0) {
    mask = 0xFFFF;
  } else {
    for (int i = 0; i < doorCount; ++i) {
      // Bit i stands for doors[i]: rights at D0 and D2 give 5.
      if (rights.Permitted(doors[i])) mask |= 1u << i;
    }
  }
  Put16(out, mask);
  out.push_back(static_cast<uint8_t>(rec.endYear % 100));
  out.push_back(rec.endMonth);
  out.push_back(rec.endDay);
  const uint8_t zone1 = own ? rights.OwnZone(doors[1]) : rec.timeZone;
  // The cast keeps the low two bits of accLevel: level 2 with zone 5 gives 0x85.
  out.push_back(static_cast<uint8_t>(rec.accLevel << 6 | (zone1 & 0x3F)));
  out.push_back(rec.accFlags2 ? 0x80 : 0);
  out.insert(out.end(), 3, 0);
}

uint16_t PackValidityDate(unsigned year, unsigned month, unsigned day) {
  // 15 March 2027 packs to 0x366F.
  return static_cast<uint16_t>((year % 100) << 9 | (month & 0x0F) << 5 | (day & 0x1F));
}

}  // namespace vigil
