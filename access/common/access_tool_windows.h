#pragma once
// The main window's access-rule tools: the door-name, door-group, time-zone and holiday
// editors, each open at most once. A command opens its tool, or brings the open one to the front
// when a window with the tool's title exists; the tool's close event destroys it.
#include "access/common/access_tool_window.h"

#include <wx/weakref.h>

#include <functional>

class wxFrame;

namespace vigil {

class CEditDoorName;
class CGroupEdit;
class CHolidayEdit;
class CTimeZoneEdit;

enum class AccessTool { kDoorNames, kDoorGroups, kTimeZones, kHolidays, kAntiPassback };

// Builds a tool's context at the moment the tool opens (the operator's level and the
// area names may have changed since the last time).
using MakeToolContextFn = std::function<AccessToolContext(AccessTool tool)>;

class AccessToolWindows {
 public:
  // Binds the commands `doorNameCommand` and `doorGroupCommand` and the tools' close
  // events on `mainFrame`, which outlives this object.
  AccessToolWindows(wxFrame& mainFrame, int doorNameCommand, int doorGroupCommand,
                    MakeToolContextFn makeContext);
  ~AccessToolWindows();
  AccessToolWindows(const AccessToolWindows&) = delete;
  AccessToolWindows& operator=(const AccessToolWindows&) = delete;

  // Bind the commands that open the time-zone editor and the holiday editor.
  void BindTimeZoneCommand(int timeZoneCommand);
  void BindHolidayCommand(int holidayCommand);

  // Runs `closed` with the tool after its close event has destroyed it.
  void SetClosedHook(std::function<void(AccessTool tool)> closed) { m_closed = std::move(closed); }

  void OpenDoorNames();
  void OpenDoorGroups();
  void OpenTimeZones();
  void OpenHolidays();
  CEditDoorName* DoorNameEditor() const { return m_pDoorNameEdit; }
  CGroupEdit* GroupEditor() const { return m_pGroupEdit; }
  CTimeZoneEdit* TimeZoneEditor() const { return m_pTimeZoneEdit; }
  CHolidayEdit* HolidayEditor() const { return m_pHolidayEdit; }

 private:
  wxFrame& m_frame;
  MakeToolContextFn m_makeContext;
  std::function<void(AccessTool tool)> m_closed;
  wxWeakRef<CEditDoorName> m_pDoorNameEdit;
  wxWeakRef<CGroupEdit> m_pGroupEdit;
  wxWeakRef<CTimeZoneEdit> m_pTimeZoneEdit;
  wxWeakRef<CHolidayEdit> m_pHolidayEdit;
};

}  // namespace vigil
