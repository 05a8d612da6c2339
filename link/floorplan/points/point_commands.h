#pragma once
// The command of a floor-plan object on its point, as the plan view calls it for a
// double click (momentary output) or a choice of the object menu: a controller command
// through the server link by the object's kind and its node's controller family, the
// acknowledge of an intercom alarm in its flag file, the jump to another plan, or a
// command of the main window. Runs on the UI thread and returns after the reply.
//
// The cached point words change only after a command that succeeded; a failed or
// unanswered command gives the failure sound (an intercom flag file that cannot be
// changed, also a message naming it) and leaves them and the object's state as they
// were. A point whose state word lies outside its node's 64 words is refused the same
// way, with nothing sent. A relay command that an I/O controller does not have (any
// but stop and continuous output on points 17 and up) is refused with the message
// "No Support !", sends nothing and gives the object the relay's cached word
// (word point - 1).
#include <cstdint>
#include <optional>

#include "link/floorplan/points/plan_point.h"
#include "link/floorplan/points/point_command_host.h"

namespace vigil {

// Runs command `commandId` (a PointCommand) of `point`. Returns the object's state word
// after a command that succeeded or had nothing to send, and the relay's cached word
// after a relay command the controller does not have (also stored in `point.state`);
// nothing, with `point.state` unchanged, after one that failed or was refused
// otherwise, and for an id that is no PointCommand. A family-22 floor release (points 10000 to 11023) keeps
// the floor in `point.point`; a mailbox or lift floor 0 becomes 1.
std::optional<uint32_t> ExecutePointCommand(const PointCommandContext& ctx, PlanPoint& point,
                                            int commandId);

// The main-window command of a tool-button object's sub-kind 0 to 6 (user and card
// editor 33006, door names 33029, door groups 33010, time zones 33007, holidays 33009,
// download 33013, event-view parameters 33026); 0 for any other sub-kind.
int ToolButtonCommand(int subKind);

}  // namespace vigil
