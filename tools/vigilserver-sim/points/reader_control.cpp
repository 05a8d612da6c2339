#include "reader_control.h"

#include <algorithm>

#include "link/family_codes.h"

namespace vigil::sim {

namespace {

constexpr uint8_t kOpStatus = 0x00, kOpArm = 0x80, kOpDisarm = 0x81, kOpOpenHeld = 0x82,
                  kOpClose = 0x83, kOpOpenMomentary = 0x84;

void Apply(ReaderState& reader, uint8_t op) {
  reader.lastOp = op;
  switch (op) {
    case kOpArm:
      reader.armed = 1;
      break;
    case kOpDisarm:
      reader.armed = 0;
      break;
    case kOpOpenHeld:
      reader.door = 1, reader.heldOpen = true;
      break;
    case kOpOpenMomentary:
      reader.door = 1, reader.heldOpen = false;
      break;
    case kOpClose:
      reader.door = 0, reader.heldOpen = false;
      break;
    default:
      break;  // status read and unknown codes change nothing
  }
}

// Door in bit 0, security in bit 4.
uint8_t StateBits(const ReaderState& reader) {
  return static_cast<uint8_t>(reader.door | reader.armed << 4);
}

// Reader mask (two bytes) and the 16 on-line bytes, after one leading byte.
std::vector<uint8_t> Presence(const DirectControlState& state) {
  std::vector<uint8_t> data(3 + kSubReaders, 0);
  data[1] = static_cast<uint8_t>(state.readerMask & 0xFF);
  data[2] = static_cast<uint8_t>(state.readerMask >> 8);
  std::copy(std::begin(state.readerOnline), std::end(state.readerOnline), data.begin() + 3);
  return data;
}

bool RunTimedOpen(DirectControlState& state, const NodeIdentity& id,
                  const std::vector<uint8_t>& body, int& status) {
  const TimedOpenMode mode = FamilyTimedOpenMode(id.family);
  size_t at = 0;
  if (mode == TimedOpenMode::Command5C && body[1] == 0x5C && body.size() >= 7)
    at = 3;
  else if (mode == TimedOpenMode::Command20 && body[1] == 0x20 && body.size() >= 9 &&
           body[2] == 0x00 && body[3] == 0x26 && body[4] == 0x0A)
    at = 5;  // a ten-byte write at 0x0026; the other memory writes are the download's
  else
    return false;
  state.timedCommand = body[1];
  state.timedFrom = static_cast<uint16_t>(body[at] << 8 | body[at + 1]);
  state.timedTo = static_cast<uint16_t>(body[at + 2] << 8 | body[at + 3]);
  status = 1;
  return true;
}

// Families 0 to 4 and 13: readers 1 to 16 through the controller, and the reader lists.
bool RunThroughController(DirectControlState& state, const std::vector<uint8_t>& body,
                          std::vector<uint8_t>& data, int& status) {
  switch (body[1]) {
    case 0x23: {  // node, 0x23, 0x03, r, 0x21, OP
      if (body.size() < 6 || body[2] != 0x03 || body[4] != 0x21) return false;
      const int r = body[3];
      if (r < 1 || r > kSubReaders) return false;
      Apply(state.readers[r], body[5]);
      status = 3;
      data = {static_cast<uint8_t>(r), 0, StateBits(state.readers[r])};
      return true;
    }
    case 0x5A:  // door numbers of the Wiegand ports
      status = 3;
      data = {0, state.wiegandDoor[0], state.wiegandDoor[1]};
      return true;
    case 0x15:  // present readers and their on-line bytes
      status = 3;
      data = Presence(state);
      return true;
    case 0x12:  // door numbers of readers 1 to 16, after a confirming 3
      if (body.size() != 2) return false;
      status = 3;
      data.assign(5 + kSubReaders, 0);
      data[1] = 3;
      std::copy(std::begin(state.readerDoor), std::end(state.readerDoor), data.begin() + 5);
      return true;
    default:
      return false;
  }
}

// Families 9 to 11, 16, 18, 20, 21: the node is the one door (node, 0x21, OP).
bool RunNodeItself(DirectControlState& state, const NodeIdentity& id,
                   const std::vector<uint8_t>& body, std::vector<uint8_t>& data, int& status) {
  if (body[1] != 0x21 || body.size() != 3) return false;
  ReaderState& reader = state.readers[0];
  Apply(reader, body[2]);
  status = 3;
  if (id.family == 18) {
    data = {0, 0, static_cast<uint8_t>(reader.door << 3), 0, 0, 0, 0, reader.armed};
  } else {
    data = {0, 0, StateBits(reader)};
  }
  return true;
}

// Families 12, 15, 17, 19: status 0x3F, and 0x24 with two bytes: 1 1 arm, 1 0 disarm,
// 0 1 open momentarily, 0 0 open normally-open, 1 2 or 0 2 close (the reader control
// closes with 1 2, a floor plan with 0 2; families 5 to 8 take these from a floor plan).
// The reply carries the state in data bytes 1 and 2 (reply bytes 4 and 5), where the
// reader control and the floor plans read it.
bool RunOwnCommandSet(DirectControlState& state, const std::vector<uint8_t>& body,
                      std::vector<uint8_t>& data, int& status) {
  ReaderState& reader = state.readers[0];
  if (body[1] == 0x3F && body.size() == 2) {
    Apply(reader, kOpStatus);
  } else if (body[1] == 0x24 && body.size() == 4) {
    const uint8_t a = body[2], b = body[3];
    if (a == 1 && b == 1)
      Apply(reader, kOpArm);
    else if (a == 1 && b == 0)
      Apply(reader, kOpDisarm);
    else if ((a == 1 || a == 0) && b == 2)
      Apply(reader, kOpClose);
    else if (a == 0 && b == 1)
      Apply(reader, kOpOpenMomentary);
    else if (a == 0 && b == 0)
      Apply(reader, kOpOpenHeld);
    else
      return false;
  } else {
    return false;
  }
  status = 1;
  data = {0, StateBits(reader), StateBits(reader)};
  return true;
}

// Family 22: the Wiegand ports and, with controller code 0xC5, the sub-node readers.
bool RunWiegandPorts(DirectControlState& state, const std::vector<uint8_t>& body,
                     std::vector<uint8_t>& data, int& status) {
  switch (body[1]) {
    case 0x12:
      if (body.size() != 3) return false;
      status = 3;
      if (body[2] == 0x81) {
        data = Presence(state);
      } else if (body[2] == 0x05) {
        data.assign(1 + kSubReaders, 0);
        data[0] = 0x05;
        std::copy(std::begin(state.readerDoor), std::end(state.readerDoor), data.begin() + 1);
      } else {
        return false;
      }
      return true;
    case 0x21: {  // node, 0x21, OP [, port or reader]
      if (body.size() != 3 && body.size() != 4) return false;
      const int p = body.size() == 4 ? body[3] : 0;
      int slot;
      if (p == 0 || p == 3)
        slot = kWiegand1;
      else if (p == 1)
        slot = kWiegand2;
      else if (p >= 9 && p <= kSubReaders)
        slot = p;
      else
        return false;
      Apply(state.readers[slot], body[2]);
      const ReaderState& w1 = state.readers[kWiegand1];
      const ReaderState& w2 = state.readers[kWiegand2];
      data.assign(40, 0);
      data[2] = static_cast<uint8_t>(w1.door << 1 | w2.door << 3);
      data[7] = static_cast<uint8_t>(w1.armed | w2.armed << 1);
      for (int r = 9; r <= kSubReaders; ++r) data[2 * r + 7] = StateBits(state.readers[r]);
      status = 3;
      return true;
    }
    case 0x30: {  // tunnel: node, 0x30, bus, 0x01, 0, 0, 0x03, r, 0x21, OP
      if (body.size() != 10 || body[6] != 0x03 || body[8] != 0x21) return false;
      const int r = body[7];
      if (r < 1 || r > kSubReaders) return false;
      Apply(state.readers[r], body[9]);
      status = 3;
      data = {0, 0, StateBits(state.readers[r])};
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool RunReaderCommand(DirectControlState& state, const NodeIdentity& id,
                      const std::vector<uint8_t>& body, std::vector<uint8_t>& data, int& status) {
  if (body.size() < 2) return false;
  if (RunTimedOpen(state, id, body, status)) {
    data.clear();
    return true;
  }
  switch (FamilyReaderCommandTarget(id.family)) {
    case ReaderCommandTarget::ThroughController:
      return RunThroughController(state, body, data, status);
    case ReaderCommandTarget::NodeItself:
    case ReaderCommandTarget::NodeOwnStatusBits:
      return RunNodeItself(state, id, body, data, status);
    case ReaderCommandTarget::NodeOwnCommandSet:
      // The information query of these families is their reader command itself.
      return RunOwnCommandSet(state, body, data, status);
    case ReaderCommandTarget::WiegandPorts:
      return RunWiegandPorts(state, body, data, status);
    case ReaderCommandTarget::NotSupported:
      return id.family >= 5 && id.family <= 8 && body[1] == 0x24 && body.size() == 4 &&
             RunOwnCommandSet(state, body, data, status);
  }
  return false;
}

}  // namespace vigil::sim
