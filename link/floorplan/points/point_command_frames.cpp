/*
 * Builds the byte sequences of point commands; sending them and checking that a point suits its
 * family are left to the callers. Most door bodies go through ReaderBody, which maps the menu
 * command to a reader operation and open mode for BuildReaderCommand. Relay bodies come from
 * IoOutputBody, and the rest are laid out here byte by byte.
 */
#include "link/floorplan/points/point_command_frames.h"

#include "link/area_node_table.h"
#include "link/control/io_control.h"
#include "link/control/reader_commands.h"

namespace vigil {

namespace {

// One family number stands for each group that shares a body layout, so callers need not pass the
// node's real family.
constexpr uint8_t kThroughControllerFamily = 0;
constexpr uint8_t kOneDoorFamily = 9;
constexpr uint8_t kWiegandPortsFamily = 22;
constexpr int kFirstRelayPoint = 17;
constexpr int kLiftMaskBytes = 8;
constexpr uint32_t kAllFloors = 255;

// Momentary and continuous output both give Open and differ only in `openMode`, so the two results
// must be used together.
ReaderOperation Operation(PointCommand command, int& openMode) {
  openMode = kOpenMomentary;
  switch (command) {
    case PointCommand::StopOutput:
      return ReaderOperation::Close;
    case PointCommand::MomentaryOutput:
      return ReaderOperation::Open;
    case PointCommand::ContinuousOutput:
      openMode = kOpenNormallyOpen;
      return ReaderOperation::Open;
    case PointCommand::Arm:
      return ReaderOperation::Arm;
    case PointCommand::Disarm:
      return ReaderOperation::Disarm;
  }
  return ReaderOperation::Status;
}

std::vector<uint8_t> ReaderBody(const ReaderTarget& target, PointCommand command) {
  int openMode = kOpenMomentary;
  const ReaderOperation op = Operation(command, openMode);
  return BuildReaderCommand(target, op, openMode).body;
}

}  // namespace

uint8_t PointCommandCode(PointCommand command) {
  int openMode = kOpenMomentary;
  const ReaderOperation op = Operation(command, openMode);
  return OperationCode(op, openMode);
}

std::vector<uint8_t> SubReaderDoorBody(uint8_t node, int door, PointCommand command) {
  return ReaderBody({node, kThroughControllerFamily, 0, door, false}, command);
}

std::vector<uint8_t> BusReaderDoorBody(uint8_t node, int door, PointCommand command) {
  return ReaderBody({node, kWiegandPortsFamily, kCtlCodeWiegandSubNodes, door, true}, command);
}

std::vector<uint8_t> NodeDoorBody(uint8_t node, PointCommand command) {
  // The node's own number is passed as the door.
  return ReaderBody({node, kOneDoorFamily, 0, node, false}, command);
}

std::vector<uint8_t> OwnSetDoorBody(uint8_t node, PointCommand command) {
  uint8_t p1 = 0, p2 = 0;
  switch (command) {
    case PointCommand::StopOutput:
      p2 = 2;
      break;
    case PointCommand::MomentaryOutput:
      p2 = 1;
      break;
    case PointCommand::ContinuousOutput:
      break;
    case PointCommand::Arm:
      p1 = 1, p2 = 1;
      break;
    case PointCommand::Disarm:
      p1 = 1;
      break;
  }
  return {node, 0x24, p1, p2};
}

std::vector<uint8_t> PortDoorBody(uint8_t node, uint32_t point, PointCommand command) {
  // Point 17 gives 0 and point 18 gives 1.
  return {node, 0x21, PointCommandCode(command),
          static_cast<uint8_t>((point - kFirstRelayPoint) & 0xFF)};
}

std::vector<uint8_t> RelayBody(uint8_t node, uint32_t point, int value) {
  // A point below 17 wraps to a huge unsigned index, so the one upper-bound test turns it into -1
  // as well.
  const uint32_t index = point - kFirstRelayPoint;
  return IoOutputBody(node, index < kIoPoints ? static_cast<int>(index) : -1, value);
}

std::vector<uint8_t> MailboxOpenBody(uint8_t node, uint32_t box) {
  return {node, 0x21, 0x90, static_cast<uint8_t>(box & 0xFF)};
}

std::vector<uint8_t> LiftFloorBody(uint8_t node, uint32_t floor, bool enabledBefore) {
  std::vector<uint8_t> body{node, 0x21, 0x91};
  for (int i = 0; i < kLiftMaskBytes; ++i) {
    const bool all = floor == kAllFloors;
    // Floor 10 sets 0x02 in the second mask byte, as 9 / 8 and 9 % 8 are both 1. The test against
    // 1 keeps floor 0 from wrapping; floors 65 to 254 match no byte and leave the mask zero.
    const bool here = floor >= 1 && (floor - 1) / 8 == static_cast<uint32_t>(i);
    body.push_back(all ? 0xFF : here ? static_cast<uint8_t>(1 << ((floor - 1) % 8)) : 0x00);
  }
  body.push_back(0x00);
  body.push_back(enabledBefore ? 0x02 : 0x00);
  return body;
}

// Floor 100 becomes word 43 (40 + 99 / 32) and bit 3 (99 % 32). Floor 0 would wrap, so the caller
// must rule it out.
std::vector<uint8_t> FloorReleaseBody(uint8_t node, uint32_t floor) {
  return {node,
          0x21,
          0x92,
          static_cast<uint8_t>(40 + (floor - 1) / 32),
          0x02,
          0xBC,
          static_cast<uint8_t>((floor - 1) % 32)};
}

// Takes the state before the command and asks for the opposite one. Output 515 is sent as 3,
// because the low byte drops the offset of 512.
std::vector<uint8_t> DioOutputBody(uint8_t node, uint32_t point, bool onBefore) {
  return {node, 0x17, static_cast<uint8_t>(onBefore ? 2 : 1), static_cast<uint8_t>(point & 0xFF)};
}

std::vector<uint8_t> DioRawOutputBody(uint8_t node, uint32_t point, bool onBefore) {
  return {node,
          0x05,
          0x00,
          static_cast<uint8_t>(point & 0xFF),
          static_cast<uint8_t>(onBefore ? 0x00 : 0xFF),
          0x00};
}

}  // namespace vigil
