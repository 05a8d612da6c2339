#pragma once
// The window actions of plan objects in the program: a jump object brings its plan up
// (see plan_windows.h), a tool button runs its command of the main window's menu once
// the click has been handled, when the main window's bars show that command enabled
// (the operator's rights and level decide there).
#include <functional>

#include "link/floorplan/points/point_command_host.h"

class wxDocTemplate;
class wxWindow;

namespace vigil {

class PlanWindows : public PlanWindowActions {
 public:
  // `plans` gives the plan template and `mainWindow` the main window; either may give
  // none (then jumps, or tool buttons, do nothing).
  PlanWindows(std::function<wxDocTemplate*()> plans, std::function<wxWindow*()> mainWindow);

  void OpenPlan(const wxString& path) override;
  void RunMainCommand(int commandId) override;

 private:
  std::function<wxDocTemplate*()> m_plans;
  std::function<wxWindow*()> m_mainWindow;
};

}  // namespace vigil
