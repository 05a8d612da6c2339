/*
 * Runs a menu command on a plan object through a temporary PlanPoint; the new state goes to the
 * caller as the result and is not stored in the object here.
 */
#include "link/floorplan/points/plan_object_commands.h"

#include "link/floorplan/points/point_commands.h"
#include "link/floorplan/pop_io_rec.h"

namespace vigil {

PlanObjectCommands::PlanObjectCommands(std::function<PointCommandContext()> context)
    : m_context(std::move(context)) {}

std::optional<uint32_t> PlanObjectCommands::Execute(CPopIORec& object, int commandId) {
  PlanPoint point;
  point.area = object.m_nArea;
  point.node = object.m_nNode;
  point.kind = static_cast<PlanObjectKind>(object.m_nKind);
  point.subKind = object.m_nSubKind;
  point.point = object.m_nPoint;
  point.note = object.m_strNote;
  point.state = object.m_nState;
  const std::optional<uint32_t> state = ExecutePointCommand(m_context(), point, commandId);
  // Copied back even when the command is refused, since the point may have been changed before the
  // refusal.
  object.m_nPoint = point.point;
  return state;
}

}  // namespace vigil
