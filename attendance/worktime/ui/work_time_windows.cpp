#include "attendance/worktime/ui/work_time_windows.h"

#include "attendance/monthduty/ui/month_duty_editor.h"
#include "attendance/worktime/ui/work_time_editor.h"
#include "platform/profile.h"
#include "resources/string_table.h"

#include <wx/app.h>
#include <wx/frame.h>

namespace vigil {

namespace {

// The open window titled `title`; a window destroyed meanwhile stays in the list until
// the next idle time and does not count.
wxTopLevelWindow* OpenWindowTitled(const wxString& title) {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetLabel() == title && !window->IsBeingDeleted() &&
        !(wxTheApp && wxTheApp->IsScheduledForDestruction(window)))
      return wxDynamicCast(window, wxTopLevelWindow);
  return nullptr;
}

void BringToFront(wxTopLevelWindow* window) {
  if (!window) return;
  if (window->IsIconized()) window->Iconize(false);
  window->Show();
  window->Raise();
}

}  // namespace

WorkTimeWindows::WorkTimeWindows(wxFrame& mainFrame, int workTimeCommand,
                                 std::function<AccessToolContext()> makeContext)
    : m_makeContext(std::move(makeContext)) {
  mainFrame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { Open(); }, workTimeCommand);
  mainFrame.Bind(EVT_WORKTIME_CLOSED, [this](wxCommandEvent&) {
    DestroyOpenTool();
    if (m_closed) m_closed();
  });
}

WorkTimeWindows::~WorkTimeWindows() { DestroyOpenTool(); }

void WorkTimeWindows::Open() {
  if (OpenWindowTitled(LoadResString(CWorkTime::IDS_TITLE))) {
    // Only a tool of this object is brought forward.
    BringToFront(m_pWorkTime);
    BringToFront(m_pMonthDuty);
    return;
  }
  switch (AppProfile().GetProfileInt("Settings", "DutyType", 0)) {
    case 0:
      m_pWorkTime = new CWorkTime(m_makeContext());
      m_pWorkTime->Show();
      break;
    case 1:
      m_pMonthDuty = new CDlgMonthDuty(m_makeContext());
      m_pMonthDuty->Show();
      break;
    default:
      break;
  }
}

void WorkTimeWindows::DestroyOpenTool() {
  // Whichever tool is open goes, even when the duty type changed while it was open.
  if (m_pWorkTime) m_pWorkTime->Destroy();
  if (m_pMonthDuty) m_pMonthDuty->Destroy();
  m_pWorkTime = nullptr;
  m_pMonthDuty = nullptr;
}

}  // namespace vigil
