/*
 * Carries plan objects' actions to the program's windows. Both getters are called at each action,
 * so a template or main window that comes or goes later is noticed.
 */
#include "link/floorplan/ui/plan_window_actions.h"

#include "link/floorplan/ui/plan_windows.h"

#include <wx/event.h>
#include <wx/window.h>

namespace vigil {

PlanWindows::PlanWindows(std::function<wxDocTemplate*()> plans, std::function<wxWindow*()> mainWindow)
    : m_plans(std::move(plans)), m_mainWindow(std::move(mainWindow)) {}

void PlanWindows::OpenPlan(const wxString& path) {
  if (wxDocTemplate* plans = m_plans()) BringUpPlan(*plans, path, PlanMatch::File);
}

void PlanWindows::RunMainCommand(int commandId) {
  wxWindow* main = m_mainWindow();
  if (!main) return;
  // A command that the bars show greyed is not run from a plan either.
  wxUpdateUIEvent update(commandId);
  update.SetEventObject(main);
  main->ProcessWindowEvent(update);
  // Only an explicit disable stops the command; when no handler sets an enabled state, it runs.
  if (update.GetSetEnabled() && !update.GetEnabled()) return;
  main->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, commandId));
}

}  // namespace vigil
