// The floor commands of "Elevator" objects.
#include "link/floorplan/points/point_command_frames.h"
#include "link/floorplan/points/point_kind_commands.h"
#include "link/floorplan/points/point_words.h"
#include "link/json_client.h"

namespace vigil {

namespace {

constexpr uint32_t kLastSubReader = 16;
constexpr uint32_t kLastMaskedFloor = 64;  // the eight mask bytes of the floor command
constexpr uint32_t kAllFloors = 255;
constexpr uint32_t kFirstReleasePoint = 10000, kLastReleasePoint = 11023;

// Families 0 to 4 and 13: a lift floor is a door 1 to 16 behind the controller.
PointResult FloorDoor(const PointCommandContext& ctx, const PlanPoint& p, PointCommand command) {
  const std::optional<int> word = DoorWordIndex(p.point);
  if (!word || p.point > kLastSubReader) return Refused(ctx);
  ControllerReply reply;
  const auto node = static_cast<uint8_t>(p.node);
  // Byte 5 is the door's state.
  if (!SendPointFrame(ctx, p.area, SubReaderDoorBody(node, static_cast<int>(p.point), command),
                      StatusIs(3, ReadsThrough(5)), reply)) {
    return Refused(ctx);
  }
  ctx.feedback.Sound(PointSound::Success);
  WritePointWord(ctx, p.area, p.node, *word, DoorStateWord(reply[5]));
  return ReadPointWord(ctx, p.area, p.node, *word);
}

// Enables a disabled floor or disables an enabled one (floors 1 to 64 and all floors,
// 255: what the command's eight mask bytes reach); the cached word changes, and is sent
// to the server, only after the controller took the command. A report the server did
// not take gives the failure sound after the success beep: the controller has the new
// state, the server's copy has not.
PointResult ToggleFloor(const PointCommandContext& ctx, PlanPoint& p) {
  if (p.point == 0) p.point = 1;
  const std::optional<PointBit> bit = LiftFloorBit(p.point);
  if (!bit || (p.point > kLastMaskedFloor && p.point != kAllFloors)) return Refused(ctx);
  const uint32_t word = ReadPointWord(ctx, p.area, p.node, bit->word);
  const bool enabled = (word & bit->mask) != 0;
  ControllerReply reply;
  if (!SendPointFrame(ctx, p.area, LiftFloorBody(static_cast<uint8_t>(p.node), p.point, enabled),
                      StatusIs(3, ReadsStatusOnly()), reply)) {
    return Refused(ctx);
  }
  ctx.feedback.Sound(PointSound::Success);
  WritePointWord(ctx, p.area, p.node, bit->word, enabled ? word & ~bit->mask : word | bit->mask);
  const auto w = static_cast<uint16_t>(bit->word);
  if (ctx.link.SendIoStates(ctx.user, p.area, static_cast<uint8_t>(p.node), w, w) != 1) {
    ctx.feedback.Sound(PointSound::Failure);
  }
  return enabled ? 0 : 1;
}

// Family 22, points 10000 to 11023: releases floor point - 10000 (0 is floor 1).
PointResult ReleaseFloor(const PointCommandContext& ctx, PlanPoint& p) {
  const uint32_t floor = p.point - kFirstReleasePoint;
  p.point = floor == 0 ? 1 : floor;
  if (!LiftFloorBit(p.point)) return Refused(ctx);
  ControllerReply reply;
  if (!SendPointFrame(ctx, p.area, FloorReleaseBody(static_cast<uint8_t>(p.node), p.point),
                      StatusIs(3, ReadsStatusOnly()), reply)) {
    return Refused(ctx);
  }
  ctx.feedback.Sound(PointSound::FloorRelease);
  return 0;
}

}  // namespace

PointResult RunLiftPoint(const PointCommandContext& ctx, PlanPoint& p, PointCommand command,
                         const PointNode& node) {
  switch (PointFamilyOf(node.family)) {
    case PointFamily::ThroughController:
      return FloorDoor(ctx, p, command);
    case PointFamily::WiegandPorts:
      if (p.point >= kFirstReleasePoint && p.point <= kLastReleasePoint)
        return ReleaseFloor(ctx, p);
      return ToggleFloor(ctx, p);
    case PointFamily::OneDoor:
      return ToggleFloor(ctx, p);
    case PointFamily::OwnCommandSet:
      return Refused(ctx);
    case PointFamily::None:
      break;
  }
  return p.state;
}

}  // namespace vigil
