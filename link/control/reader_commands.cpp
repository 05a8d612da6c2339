/*
 * Turns a reader selection and an operation into a command frame, and reads the door and security
 * states out of the status reply. The family picks the command form in CommandOfFamily and the
 * state bits in StatusBitsOf, so the two switches must agree. BuildReaderCommand joins them by
 * making a status command demand the bytes that DecodeReaderStatus will read. A selection without
 * a command comes back as a default ReaderCommand, whose `supported` is false. Nothing here sends
 * or keeps state.
 */
#include "link/control/reader_commands.h"

#include <algorithm>

#include "link/area_node_table.h"
#include "link/family_codes.h"

namespace vigil {

namespace {

bool IsPort(int reader) { return reader == kReaderWiegand1 || reader == kReaderWiegand2; }
bool IsSubReader(int reader) { return reader >= 1 && reader <= 16; }
int Bit(uint8_t byte, int bit) { return byte >> bit & 1; }

ReaderCommand Command(std::vector<uint8_t> body, ReplyCheck accepted, wxString suffix) {
  return {true, std::move(body), std::move(accepted), std::move(suffix)};
}

wxString NodeSuffix(uint8_t node) { return wxString::Format("CTL: %03d", node); }
wxString ReaderSuffix(uint8_t node, int reader) {
  return wxString::Format(" CTL(%03d):RDR(%02d)\n", node, reader);
}

// Sub-readers get the operation byte passed on; the ports have a frame form of their own that
// ignores `code`, so the open mode makes no difference there.
ReaderCommand ThroughController(const ReaderTarget& t, ReaderOperation op, uint8_t code) {
  if (IsSubReader(t.reader)) {
    return Command({t.node, 0x23, 0x03, static_cast<uint8_t>(t.reader), 0x21, code}, AnyReply(ReadsStatusOnly()),
                   ReaderSuffix(t.node, t.reader));
  }
  if (!IsPort(t.reader)) return {};
  const int port = t.reader - kReaderWiegand1;
  const wxString suffix = wxString::Format(" CTL(%03d):WG-%d\n", t.node, port + 1);
  switch (op) {
    case ReaderOperation::Status:
      return Command({t.node, 0x13}, StatusIsOneOf(1, 3, ReadsStatusOnly()), suffix);
    case ReaderOperation::Open:
    case ReaderOperation::Close:
      // The last byte selects the port as a bit: 0x10 for WG-1, 0x20 for WG-2.
      return Command({t.node, 0x21, static_cast<uint8_t>(op == ReaderOperation::Open ? 1 : 0), 0x00,
                      0x00, static_cast<uint8_t>(0x10 << port)},
                     StatusIsOneOf(1, 3, ReadsStatusOnly()), suffix);
    default:
      return {};  // the ports cannot be armed or disarmed
  }
}

// Families 12, 15, 17, 19. Closing sends 1 then 2: the two bytes 1 1 and 1 0 arm and
// disarm, so the close needs a value of its own.
ReaderCommand OwnCommandSet(const ReaderTarget& t, ReaderOperation op, int openMode) {
  const wxString suffix = NodeSuffix(t.node);
  switch (op) {
    case ReaderOperation::Status:
      return Command({t.node, 0x3F}, AnyReply(ReadsStatusOnly()), suffix);
    case ReaderOperation::Arm:
      return Command({t.node, 0x24, 0x01, 0x01}, AnyReply(ReadsStatusOnly()), suffix);
    case ReaderOperation::Disarm:
      return Command({t.node, 0x24, 0x01, 0x00}, AnyReply(ReadsStatusOnly()), suffix);
    case ReaderOperation::Open:
      // The byte runs opposite to the constants: momentary (0) is sent as 1, normally open (1) as
      // 0.
      return Command({t.node, 0x24, 0x00, static_cast<uint8_t>(openMode == kOpenMomentary ? 1 : 0)},
                     AnyReply(ReadsStatusOnly()), suffix);
    case ReaderOperation::Close:
      return Command({t.node, 0x24, 0x01, 0x02}, AnyReply(ReadsStatusOnly()), suffix);
  }
  return {};
}

ReaderCommand WiegandPorts(const ReaderTarget& t, ReaderOperation op, uint8_t code) {
  if (t.ctlCode != kCtlCodeWiegandSubNodes) {
    const wxString suffix = NodeSuffix(t.node);
    // Without sub-nodes a status read names no port: the same question serves both, and
    // StatusBitsOf picks the bits of the selected one.
    if (op == ReaderOperation::Status) return Command({t.node, 0x21, code}, AnyReply(ReadsStatusOnly()), suffix);
    const uint8_t p = t.reader == kReaderWiegand1 ? 0 : t.reader == kReaderWiegand2 ? 1 : 3;
    return Command({t.node, 0x21, code, p}, AnyReply(ReadsStatusOnly()), suffix);
  }
  const wxString suffix = ReaderSuffix(t.node, t.reader);
  if (IsPort(t.reader)) {
    return Command({t.node, 0x21, code, static_cast<uint8_t>(t.reader - kReaderWiegand1)},
                   StatusIs(3, ReadsStatusOnly()), suffix);
  }
  if (!IsSubReader(t.reader)) return {};
  // Readers 9 to 16 are addressed directly when none of readers 1 to 8 is present. Reader 12 is
  // then sent as 0x21, code, 12, and otherwise wrapped in a frame for bus 2. StatusBitsOf repeats
  // this test, because the two replies report the state in different bytes.
  if (t.reader >= 9 && !t.lowReadersPresent) {
    return Command({t.node, 0x21, code, static_cast<uint8_t>(t.reader)}, StatusIs(3, ReadsStatusOnly()), suffix);
  }
  const uint8_t bus = t.reader < 9 ? 1 : 2;
  return Command(
      {t.node, 0x30, bus, 0x01, 0x00, 0x00, 0x03, static_cast<uint8_t>(t.reader), 0x21, code},
      AnyReply(ReadsStatusOnly()), suffix);
}

}  // namespace

uint8_t OperationCode(ReaderOperation op, int openMode) {
  switch (op) {
    case ReaderOperation::Status:
      return 0x00;
    case ReaderOperation::Arm:
      return 0x80;
    case ReaderOperation::Disarm:
      return 0x81;
    case ReaderOperation::Open:
      // Callers must pass one of the two open modes: any other value counts as momentary here but
      // as normally open in OwnCommandSet.
      return openMode == kOpenNormallyOpen ? 0x82 : 0x84;
    case ReaderOperation::Close:
      return 0x83;
  }
  return 0x00;
}

namespace {

ReaderCommand CommandOfFamily(const ReaderTarget& target, ReaderOperation op, int openMode) {
  const uint8_t code = OperationCode(op, openMode);
  switch (FamilyReaderCommandTarget(target.family)) {
    case ReaderCommandTarget::ThroughController:
      return ThroughController(target, op, code);
    case ReaderCommandTarget::NodeItself:
    case ReaderCommandTarget::NodeOwnStatusBits:
      return Command({target.node, 0x21, code}, StatusIs(3, ReadsStatusOnly()), NodeSuffix(target.node));
    case ReaderCommandTarget::NodeOwnCommandSet:
      return OwnCommandSet(target, op, openMode);
    case ReaderCommandTarget::WiegandPorts:
      return WiegandPorts(target, op, code);
    case ReaderCommandTarget::NotSupported:
      return {};
  }
  return {};
}

// Where a status reply reports the door and security states of `t`.
struct StatusBits {
  int doorByte = 5, doorBit = 0, securityByte = 5, securityBit = 4;
};

// False for a selection whose status the family does not report.
bool StatusBitsOf(const ReaderTarget& t, StatusBits& bits) {
  // Starts from the defaults, so a case sets just what differs from bits 0 and 4 of byte 5.
  bits = {};
  switch (FamilyReaderCommandTarget(t.family)) {
    case ReaderCommandTarget::ThroughController:
      return IsSubReader(t.reader);
    case ReaderCommandTarget::NodeItself:
      return true;
    case ReaderCommandTarget::NodeOwnStatusBits:
      bits.doorBit = 3, bits.securityByte = 10, bits.securityBit = 0;
      return true;
    case ReaderCommandTarget::NodeOwnCommandSet:
      bits.doorByte = 4, bits.securityByte = 4;
      return true;
    case ReaderCommandTarget::WiegandPorts: {
      const bool subNodes = t.ctlCode == kCtlCodeWiegandSubNodes;
      // WG-2 is tested first so that it keeps its own bits with either controller code;
      // sub-readers behind a bus match no branch and keep the defaults.
      if (t.reader == kReaderWiegand2) {
        bits.doorBit = 3, bits.securityByte = 10, bits.securityBit = 1;
      } else if (subNodes && IsSubReader(t.reader) && t.reader >= 9 && !t.lowReadersPresent) {
        // Reader 12 reports both states in byte 34 (2 * 12 + 10), door in bit 0 and security in
        // bit 4.
        bits.doorByte = bits.securityByte = 2 * t.reader + 10;
      } else if (!subNodes || t.reader == kReaderWiegand1) {
        bits.doorBit = 1, bits.securityByte = 10, bits.securityBit = 0;
      }
      return true;
    }
    case ReaderCommandTarget::NotSupported:
      return false;
  }
  return false;
}

}  // namespace

ReaderCommand BuildReaderCommand(const ReaderTarget& target, ReaderOperation op, int openMode) {
  ReaderCommand command = CommandOfFamily(target, op, openMode);
  // A status read is taken only from a reply that holds both state bytes it decodes.
  StatusBits bits;
  // Replaces the builder's looser need while its status test stays in force. WG-1 on a Wiegand
  // controller is decoded from bytes 5 and 10, so its reply must reach byte 10.
  if (command.supported && op == ReaderOperation::Status && StatusBitsOf(target, bits))
    command.accepted.need = ReadsThrough(static_cast<size_t>(std::max(bits.doorByte, bits.securityByte)));
  return command;
}

bool DecodeReaderStatus(const ReaderTarget& t, const ControllerReply& reply, DoorSecurity& state) {
  StatusBits bits;
  if (!StatusBitsOf(t, bits)) return false;
  // `reply` must have been accepted for a status command built from the same target; that check is
  // what guarantees that both bytes are there.
  state.door = Bit(reply[static_cast<size_t>(bits.doorByte)], bits.doorBit);
  state.security = Bit(reply[static_cast<size_t>(bits.securityByte)], bits.securityBit);
  return true;
}

int ReaderNumber(uint8_t family, uint8_t node, int entryIndex, const wxString& entryText) {
  if (FamilyReaderCommandTarget(family) != ReaderCommandTarget::ThroughController && family != 22)
    return node;
  // Position decides for the first two entries, whose labels start with letters, so a reader list
  // must keep the ports there.
  if (entryIndex == 0) return kReaderWiegand1;
  if (entryIndex == 1) return kReaderWiegand2;
  int number = 0;
  // Reads at most two digits and stops at the first other character: "07:Lobby" gives 7. An entry
  // without digits gives 0, which is neither a port nor a sub-reader.
  for (size_t i = 0; i < entryText.length() && i < 2; ++i) {
    const wxUniChar c = entryText[i];
    if (c < '0' || c > '9') break;
    number = number * 10 + static_cast<int>(c.GetValue() - '0');
  }
  return number;
}

}  // namespace vigil
