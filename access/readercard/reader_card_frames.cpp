/*
 * Encodes the commands for a card reader's user list and decodes its answers. A command is built
 * first as the reader's own bytes, then RouteToReader puts the node, and where needed the
 * forwarder's header, in front. Users travel either as 0x83 and 0x87 commands, in a short or a
 * long layout, or as 5-byte entries written straight into the reader's memory. Encoders and
 * decoders must agree on byte positions and on where the two access mode bits sit.
 */
#include "access/readercard/reader_card_frames.h"

#include "link/download/download_bytes.h"
#include "link/download/user/user_frames.h"
#include "link/reply_acceptance.h"

namespace vigil {

namespace {

uint8_t AntiPassbackMark(const UserRecord& rec) { return rec.accFlags2 ? 0x80 : 0; }
uint8_t Mode(const UserRecord& rec) { return static_cast<uint8_t>(rec.accMode >> 6); }
uint16_t Word(const uint8_t* b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
// Replaces bits 6-7 and keeps the lower six: 0x15 with mode 2 becomes 0x95.
void SetMode(UserRecord& rec, uint8_t mode) {
  rec.accMode = static_cast<uint8_t>((rec.accMode & 0x3F) | (mode & 0x03) << 6);
}

// Card bits 63-48, 47-32, the site code, the card code and the 4-byte PIN.
void PutLongCard(std::vector<uint8_t>& out, const UserRecord& rec) {
  Put16(out, rec.tag3);
  Put16(out, rec.tag2);
  Put16(out, rec.tag1);
  Put16(out, rec.tag0);
  const uint32_t pin = SubNodePin(rec);
  Put16(out, pin >> 16);
  Put16(out, pin);
}

void PutEndDate(std::vector<uint8_t>& out, const UserRecord& rec) {
  // Year 2024 goes out as 24, and level 2 as 0x80, since the level sits in bits 6-7.
  out.insert(out.end(), {static_cast<uint8_t>(rec.endYear % 100), rec.endMonth, rec.endDay,
                         static_cast<uint8_t>(rec.accLevel << 6), AntiPassbackMark(rec)});
}

}  // namespace

std::vector<uint8_t> RouteToReader(const ReaderRoute& route, ReaderPayload payload,
                                   const std::vector<uint8_t>& command) {
  std::vector<uint8_t> body{route.node};
  if (route.direct) {
    body.insert(body.end(), command.begin(), command.end());
    return body;
  }
  // The count covers the reader number as well as the command, so a 4-byte memory read is
  // announced as 5.
  const auto count = static_cast<uint8_t>(command.size() + 1);
  if (route.family == 22) {
    const uint8_t port = route.reader < 9 ? 1 : 2;
    body.insert(body.end(), {0x30, port, 0x00, static_cast<uint8_t>(payload), 0x00, count, route.reader});
  } else {
    body.insert(body.end(), {0x23, count, route.reader});
  }
  body.insert(body.end(), command.begin(), command.end());
  return body;
}

std::vector<uint8_t> ReaderStatusCommand() { return {0x24}; }

std::vector<uint8_t> ReaderMemoryRead(uint16_t address, uint8_t count) {
  std::vector<uint8_t> c{0x12};
  Put16(c, address);
  c.push_back(count);
  return c;
}

std::vector<uint8_t> ReaderMemoryWrite(uint16_t address, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> c{0x20};
  Put16(c, address);
  c.push_back(static_cast<uint8_t>(data.size()));
  c.insert(c.end(), data.begin(), data.end());
  return c;
}

std::vector<uint8_t> ReaderUserRead(uint16_t index) {
  std::vector<uint8_t> c{0x87};
  Put16(c, index);
  c.push_back(0x01);
  return c;
}

bool ReaderTakesLongLayout(uint8_t model) { return (model >= 192 && model <= 198) || model == 208; }

std::vector<uint8_t> ReaderUserWrite(bool longLayout, uint16_t index, const UserRecord& rec, uint8_t mask) {
  std::vector<uint8_t> c{0x83};
  if (longLayout) {
    c.push_back(0x01);
    Put16(c, index);
    PutLongCard(c, rec);
    c.insert(c.end(), {rec.accMode, rec.timeZone, 0x00, mask});
    PutEndDate(c, rec);
    c.insert(c.end(), {0x00, 0x00, 0x00});
  } else {
    Put16(c, index);
    Put16(c, rec.tag1);
    Put16(c, rec.tag0);
    Put16(c, rec.pinLow);
    // The short layout puts the mode in bits 0-1 and the anti-passback mark in bit 7: access mode
    // 0xC0 with the mark gives 0x83. With no door allowed the mode is sent as 0, leaving 0x80.
    const uint8_t mode = static_cast<uint8_t>((mask ? Mode(rec) : 0) | AntiPassbackMark(rec));
    c.insert(c.end(), {mode, rec.timeZone, mask});
  }
  return c;
}

std::vector<uint8_t> ReaderNodeUserWrite(bool longLayout, uint16_t index, const UserRecord& rec) {
  std::vector<uint8_t> c{0x83};
  if (longLayout) {
    c.push_back(0x01);
    Put16(c, index);
    PutLongCard(c, rec);
    // A reader node gets 0xFF where the forwarded form has its door mask, and the long form ends
    // in two zero bytes instead of three.
    c.insert(c.end(), {rec.accMode, rec.timeZone, 0x00, 0xFF});
    PutEndDate(c, rec);
    c.insert(c.end(), {0x00, 0x00});
  } else {
    Put16(c, index);
    Put16(c, rec.tag1);
    Put16(c, rec.tag0);
    Put16(c, rec.pinLow);
    c.insert(c.end(), {Mode(rec), rec.timeZone});
  }
  return c;
}

// Twenty-five entries take 125 bytes and the 3 left over are skipped, so no entry crosses a
// 128-byte block: user 24 is at 248, user 25 at 256.
uint16_t CardEntryAddress(uint32_t user) { return static_cast<uint16_t>(128 + 5 * user + 3 * (user / 25)); }

std::vector<uint8_t> CardEntry(const UserRecord& rec, int slot) {
  std::vector<uint8_t> e;
  Put16(e, rec.tag0);
  Put16(e, rec.pinLow);
  // Slots run to 47 and so fit below the mode bits: slot 5 with access mode 0x80 gives 0x85.
  e.push_back(slot < 0 ? 0xFF : static_cast<uint8_t>(slot | (rec.accMode & 0xC0)));
  return e;
}

void DecodeCardEntry(const uint8_t* entry, const uint16_t (&siteCodes)[kReaderSiteSlots], UserRecord& rec) {
  rec.tag0 = Word(entry, 0);
  rec.pinLow = Word(entry, 2);
  rec.pinCode = rec.pinLow;
  // Slot byte 0xFF marks a user whose site found no slot: no site code.
  const int slot = entry[4] & 0x3F;
  // 0xFF masks to 63, which is past the 48 slots and therefore yields site code 0.
  rec.tag1 = slot < kReaderSiteSlots ? siteCodes[slot] : 0;
  SetMode(rec, static_cast<uint8_t>(entry[4] >> 6));
  rec.tag2 = 0;
}

void DecodeReaderUser(const uint8_t* reply, size_t length, UserRecord& rec) {
  // The layout is told from the reply's own length count, not from the reader's model, and the
  // long form is used only if the bytes up to the time zone at 17 are there.
  if (reply[0] >= 29 && ReplyHolds(reply, length, ReadsThrough(17), FrameForm::Short)) {
    rec.tag3 = Word(reply, 4);
    rec.tag2 = Word(reply, 6);
    rec.tag1 = Word(reply, 8);
    rec.tag0 = Word(reply, 10);
    rec.pinLow = Word(reply, 14);
    SetMode(rec, static_cast<uint8_t>(reply[16] >> 6));
    rec.timeZone = reply[17] & 0x3F;
  } else {
    rec.tag3 = rec.tag2 = 0;
    rec.tag1 = Word(reply, 4);
    rec.tag0 = Word(reply, 6);
    rec.pinLow = Word(reply, 8);
    // The short reply has the mode in bits 0-1; SetMode masks off the rest, so a byte of 0x83
    // gives mode 3.
    SetMode(rec, reply[10]);
    rec.timeZone = reply[11] & 0x3F;
  }
  rec.pinCode = rec.pinLow;
}

}  // namespace vigil
