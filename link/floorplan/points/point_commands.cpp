/*
 * Carries out an operator's command on a floor-plan point. ExecutePointCommand checks the menu id,
 * then RunKind picks the handler by the object's kind; kinds that talk to a controller first pass
 * an address check and have their node's data read. A handler returns the state word to show, or
 * nullopt by way of Refused, which also plays the failure sound.
 */
#include "link/floorplan/points/point_commands.h"

#include <initializer_list>
#include <iterator>

#include "link/area_node_table.h"
#include "link/floorplan/points/intercom_flags.h"
#include "link/floorplan/points/point_command_frames.h"
#include "link/floorplan/points/point_kind_commands.h"
#include "link/floorplan/points/point_words.h"

namespace vigil {

namespace {

bool In(uint8_t family, std::initializer_list<int> codes) {
  for (int c : codes) {
    if (family == c) return true;
  }
  return false;
}

// The range test and the cast work only while the command ids stay consecutive (33098 to 33102).
std::optional<PointCommand> CommandOfId(int id) {
  if (id < static_cast<int>(PointCommand::StopOutput) ||
      id > static_cast<int>(PointCommand::Disarm))
    return std::nullopt;
  return static_cast<PointCommand>(id);
}

PointResult RunMailbox(const PointCommandContext& ctx, PlanPoint& p) {
  // The change stays in `p` even if the box is then refused or the send fails.
  if (p.point == 0) p.point = 1;
  if (!MailboxWordIndex(p.point)) return Refused(ctx);
  ControllerReply reply;
  if (!SendPointFrame(ctx, p.area, MailboxOpenBody(static_cast<uint8_t>(p.node), p.point),
                      StatusIs(3, ReadsStatusOnly()), reply)) {
    return Refused(ctx);
  }
  ctx.feedback.Sound(PointSound::Success);
  return p.state;
}

PointResult RunInterphone(const PointCommandContext& ctx, const PlanPoint& p) {
  uint32_t flags = 0;
  wxString error;
  if (!AcknowledgeIntercomAlarm(IntercomFlagPath(ctx.intercomFolder, p.node, p.point), p.subKind,
                                flags, error)) {
    ctx.feedback.Message(error);
    return Refused(ctx);
  }
  // The whole new flag word, not just the cleared bit, becomes the object's state.
  return flags;
}

PointResult RunKind(const PointCommandContext& ctx, PlanPoint& p, PointCommand command) {
  switch (p.kind) {
    case PlanObjectKind::FloorPlan:
      ctx.windows.OpenPlan(p.note);
      return p.state;
    case PlanObjectKind::Dialog:
      // An id of 0 means that the sub-kind has no button command, and nothing is run.
      if (const int id = ToolButtonCommand(p.subKind)) ctx.windows.RunMainCommand(id);
      return p.state;
    case PlanObjectKind::AnalogIo:
      return p.state;
    case PlanObjectKind::Interphone:
      return RunInterphone(ctx, p);
    default:
      break;
  }
  // The kinds handled above send nothing to a controller and skip this test. The handlers below
  // narrow the node to uint8_t, where 257 would become node 1.
  if (p.area < 0 || p.area >= kAreaCount || p.node < 1 || p.node > 254) return Refused(ctx);
  const PointNode node = ReadPointNode(ctx, p.area, p.node);
  switch (p.kind) {
    case PlanObjectKind::DigitalIo:
      return RunDioPoint(ctx, p, node);
    case PlanObjectKind::Reader:
      return RunReaderPoint(ctx, p, command, node);
    case PlanObjectKind::Mailbox:
      // The command is not passed on, so each of the five menu commands opens the box.
      return RunMailbox(ctx, p);
    case PlanObjectKind::Elevator:
      return RunLiftPoint(ctx, p, command, node);
    default:
      return p.state;
  }
}

}  // namespace

PointResult Refused(const PointCommandContext& ctx) {
  ctx.feedback.Sound(PointSound::Failure);
  return std::nullopt;
}

PointFamily PointFamilyOf(uint8_t family) {
  if (family <= 4 || family == 13) return PointFamily::ThroughController;
  if (In(family, {5, 6, 7, 8, 12, 15, 17, 19})) return PointFamily::OwnCommandSet;
  if (In(family, {9, 10, 11, 16, 20, 21})) return PointFamily::OneDoor;
  if (family == 22) return PointFamily::WiegandPorts;
  return PointFamily::None;
}

int ToolButtonCommand(int subKind) {
  // Indexed by sub-kind, so the order matters: sub-kind 2 runs 33010.
  static const int kCommands[] = {33006, 33029, 33010, 33007, 33009, 33013, 33026};
  if (subKind < 0 || subKind >= static_cast<int>(std::size(kCommands))) return 0;
  return kCommands[subKind];
}

std::optional<uint32_t> ExecutePointCommand(const PointCommandContext& ctx, PlanPoint& point,
                                            int commandId) {
  const std::optional<PointCommand> command = CommandOfId(commandId);
  // An id outside the object menu ends here without the failure sound.
  if (!command) return std::nullopt;
  const PointResult state = RunKind(ctx, point, *command);
  // After a refusal the point keeps the state it had.
  if (state) point.state = *state;
  return state;
}

}  // namespace vigil
