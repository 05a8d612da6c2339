#pragma once
// The commands of each object kind (see point_commands.h); each returns the state after
// a command that succeeded or had nothing to send, nothing after a failed or refused one.
#include <cstdint>
#include <optional>

#include "link/floorplan/points/plan_point.h"
#include "link/floorplan/points/point_command_host.h"
#include "link/floorplan/points/point_link.h"

namespace vigil {

using PointResult = std::optional<uint32_t>;

PointResult RunReaderPoint(const PointCommandContext& ctx, PlanPoint& p, PointCommand command,
                           const PointNode& node);
PointResult RunLiftPoint(const PointCommandContext& ctx, PlanPoint& p, PointCommand command,
                         const PointNode& node);
PointResult RunDioPoint(const PointCommandContext& ctx, const PlanPoint& p, const PointNode& node);

// The failure sound; nothing changed.
PointResult Refused(const PointCommandContext& ctx);

// Controller families as the point commands group them.
enum class PointFamily {
  ThroughController,  // 0 to 4, 13: doors 1 to 16 behind the controller, relays 17 to 20
  OwnCommandSet,      // 5 to 8, 12, 15, 17, 19
  OneDoor,            // 9 to 11, 16, 20, 21
  WiegandPorts,       // 22
  None,               // 14, 18, 23 and above
};
PointFamily PointFamilyOf(uint8_t family);

}  // namespace vigil
