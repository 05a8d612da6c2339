#pragma once
// The main window's work-time tool: the weekly shift editor or, when the installation
// works with monthly duty tables ("Settings"/"DutyType" 1), the monthly one, open at
// most once. The command opens the tool, or brings the open one to the front when a
// window with the tools' title exists; the tool's close event destroys whichever of
// the two is open.
#include "access/common/access_tool_window.h"

#include <wx/weakref.h>

#include <functional>

class wxFrame;

namespace vigil {

class CDlgMonthDuty;
class CWorkTime;

class WorkTimeWindows {
 public:
  // Binds `workTimeCommand` and the close event on `mainFrame`, which outlives this
  // object; `makeContext` builds the tool's context when it opens.
  WorkTimeWindows(wxFrame& mainFrame, int workTimeCommand, std::function<AccessToolContext()> makeContext);
  ~WorkTimeWindows();
  WorkTimeWindows(const WorkTimeWindows&) = delete;
  WorkTimeWindows& operator=(const WorkTimeWindows&) = delete;

  void Open();
  // Runs `closed` after the close event has destroyed the tool.
  void SetClosedHook(std::function<void()> closed) { m_closed = std::move(closed); }
  CWorkTime* WeeklyEditor() const { return m_pWorkTime; }
  CDlgMonthDuty* MonthlyEditor() const { return m_pMonthDuty; }

 private:
  void DestroyOpenTool();

  std::function<AccessToolContext()> m_makeContext;
  std::function<void()> m_closed;
  wxWeakRef<CWorkTime> m_pWorkTime;
  wxWeakRef<CDlgMonthDuty> m_pMonthDuty;
};

}  // namespace vigil
