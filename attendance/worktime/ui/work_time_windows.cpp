/*
 * Opens one of two shift editors on a menu command and destroys it when its close event reaches
 * the main frame. Both are held by weak references, which turn null when the window is destroyed
 * elsewhere, so Open and DestroyOpenTool never meet a dangling pointer.
 */
#include "attendance/worktime/ui/work_time_windows.h"

#include "attendance/monthduty/ui/month_duty_editor.h"
#include "attendance/worktime/ui/work_time_editor.h"
#include "platform/profile.h"
#include "resources/string_table.h"
#include "widgets/titled_window.h"

#include <wx/frame.h>

namespace vigil {

WorkTimeWindows::WorkTimeWindows(wxFrame& mainFrame, int workTimeCommand,
                                 std::function<AccessToolContext()> makeContext)
    : m_makeContext(std::move(makeContext)) {
  mainFrame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { Open(); }, workTimeCommand);
  mainFrame.Bind(EVT_WORKTIME_CLOSED, [this](wxCommandEvent&) {
    // The tool is destroyed and both references cleared before the hook runs, so the hook may call
    // Open again.
    DestroyOpenTool();
    if (m_closed) m_closed();
  });
}

WorkTimeWindows::~WorkTimeWindows() { DestroyOpenTool(); }

void WorkTimeWindows::Open() {
  if (widgets::LiveWindowTitled(LoadResString(CWorkTime::IDS_TITLE))) {
    // Only a tool of this object is brought forward.
    widgets::BringToFront(m_pWorkTime);
    widgets::BringToFront(m_pMonthDuty);
    return;
  }
  // Read at every opening, with 0 as the default when the setting is absent; a value other than 0
  // or 1 opens nothing.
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
