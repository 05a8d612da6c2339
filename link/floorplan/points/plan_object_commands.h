#pragma once
// The point commands of floor-plan objects: what the plan view calls when the operator
// double-clicks an object or picks a command of its menu. The object's binding is copied
// into a PlanPoint, ExecutePointCommand runs the command, and what the command changes of
// the binding (a mailbox or lift floor 0 becomes 1, a family-22 floor release keeps its
// floor) goes back into the object.
#include <functional>

#include "link/floorplan/plan_point_commands.h"
#include "link/floorplan/points/point_command_host.h"

namespace vigil {

class PlanObjectCommands : public PlanPointCommands {
 public:
  // `context` gives the link, table, folders, feedback and window actions of each
  // command (read at the command, so that a changed server folder is followed).
  explicit PlanObjectCommands(std::function<PointCommandContext()> context);

  std::optional<uint32_t> Execute(CPopIORec& object, int commandId) override;

 private:
  std::function<PointCommandContext()> m_context;
};

}  // namespace vigil
