/*
 * Judges whether a controller's copy of one user matches the stored record.
 * CompareUserWithController answers at once for families without a read-back, otherwise reads the
 * record, sends one command and passes the reply to CompareUserWithReply, which appends a mark for
 * each compared field that differs. A failed store read, send or acceptance check gives kFailed.
 */
#include "access/user/editor/controller_comparison.h"

#include "link/json_client.h"
#include "link/reply_acceptance.h"

namespace vigil {

namespace {

const char kFailed[] = " Unknow / Failed";

// High byte first: bytes 0x12 0x34 give 0x1234. The caller must know that at + 1 lies inside the
// reply.
uint16_t BigEndianWord(const uint8_t* reply, size_t at) { return uint16_t(reply[at] << 8 | reply[at + 1]); }

// Families without a read-back of users, and their capacities; 0 for the others.
int CapacityWithoutReadBack(uint8_t family) {
  switch (family) {
    case 9: return 1000;
    case 10: case 11: case 16: return 1024;
    case 20: case 21: return 3072;
    default: return 0;
  }
}

bool WideReadBack(uint8_t family) { return family == 18 || family == 22; }

}  // namespace

wxString CompareUserWithReply(uint8_t family, const UserRecord& user, const uint8_t* reply, size_t length) {
  // Both layouts end at byte 16.
  if (!ReplyAccepted(reply, length, {3}, ReadsThrough(16), FrameForm::Short)) return kFailed;
  wxString text;
  // For the wide families only PIN, card words and mode are compared, so a differing date, group,
  // zone or level leaves no mark.
  if (WideReadBack(family)) {
    if (BigEndianWord(reply, 14) != user.pinLow) text += " PIN(X)";
    if (BigEndianWord(reply, 10) != user.tag0) text += " UID(X)";
    if (BigEndianWord(reply, 8) != user.tag1) text += " Site Code(X)";
    if (reply[16] != user.accMode) text += " Mode(X)";
  } else {
    if (BigEndianWord(reply, 4) != user.pinLow) text += " PIN(X)";
    if (BigEndianWord(reply, 6) != user.tag0) text += " UID(X)";
    if (BigEndianWord(reply, 8) != user.tag1) text += " UID(X)";
    if (reply[10] != user.accMode) text += " Mode(X)";
    if (reply[11] != user.doorGroup) text += " Group(X)";
    // The year is held as an offset from 2000: byte 25 matches endYear 2025.
    if (reply[12] + 2000 != user.endYear || reply[13] != user.endMonth || reply[14] != user.endDay)
      text += " Date(X)";
    if (reply[15] != user.timeZone) text += " Zone(X)";
    if (reply[16] != user.accLevel) text += " Level(X)";
  }
  return text.empty() ? wxString(" Same") : text;
}

wxString CompareUserWithController(CClientRecordStore& store, ZOdbcConnection& conn, CJsonClient& link,
                                   uint8_t family, int area, int node, int address) {
  // For family 9, address 999 is still inside the capacity and 1000 is past it.
  if (const int capacity = CapacityWithoutReadBack(family))
    return address < capacity ? " Nun-supported on H serial" : " Out of range";
  // A user the store cannot read has nothing to compare: the comparison failed, and
  // the controller is not asked.
  UserRecord user;
  if (!store.ReadUserRecord(conn, address, user)) return kFailed;
  // The address goes high byte first: 1000 is sent as 0x03, 0xE8.
  const uint8_t body[5] = {uint8_t(node), uint8_t(WideReadBack(family) ? 0x87 : 0x1D), uint8_t(address >> 8),
                           uint8_t(address & 0xFF), 0x01};
  uint8_t reply[64] = {};
  size_t length = 0;
  if (link.SendControllerCommand(uint8_t(area), sizeof body, body, reply, sizeof reply, &length) != 1) return kFailed;
  return CompareUserWithReply(family, user, reply, length);
}

}  // namespace vigil
