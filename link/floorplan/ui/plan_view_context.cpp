/*
 * Keeps one program-wide context, created on first use, that SetPlanViewContext replaces whole.
 */
#include "link/floorplan/ui/plan_view_context.h"

#include <wx/filename.h>

namespace vigil {

namespace {
PlanViewContext& Context() {
  static PlanViewContext context;
  return context;
}
}  // namespace

void SetPlanViewContext(PlanViewContext context) { Context() = std::move(context); }

const PlanViewContext& GetPlanViewContext() { return Context(); }

wxString ResolvePlanPath(const wxString& name) {
  if (name.empty() || wxFileName(name).IsAbsolute() || !Context().dataFolder) return name;
  // Plain joining relies on the folder's trailing separator: "C:\Data\" and "a.pic" give
  // "C:\Data\a.pic".
  return Context().dataFolder() + name;
}

}  // namespace vigil
