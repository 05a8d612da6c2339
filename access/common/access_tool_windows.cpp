/*
 * Ties the main frame's menu commands and the editors' close events to four editor windows held by
 * weak references. Opening goes by window title: a live window with the tool's title is raised,
 * otherwise a new editor is built from a fresh context and shown. Closing runs the other way: the
 * editor's event reaches the frame, whose handler destroys the window, empties the reference and
 * then runs the closed hook.
 */
#include "access/common/access_tool_windows.h"

#include "access/doorgroup/door_group_editor.h"
#include "access/doorname/door_name_editor.h"
#include "access/holiday/holiday_editor.h"
#include "access/timezone/time_zone_editor.h"
#include "resources/string_table.h"
#include "widgets/titled_window.h"

#include <wx/frame.h>
#include <wx/toplevel.h>

namespace vigil {

namespace {

template <typename Tool>
void DestroyTool(wxWeakRef<Tool>& tool) {
  // Destroying a top-level window is normally put off until the event loop is idle, so the
  // reference is emptied at once: the accessors then return null instead of a window about to go.
  // A tool that is already gone has turned its weak reference null and is skipped.
  if (tool) tool->Destroy();
  tool = nullptr;
}

}  // namespace

AccessToolWindows::AccessToolWindows(wxFrame& mainFrame, int doorNameCommand, int doorGroupCommand,
                                     MakeToolContextFn makeContext)
    : m_frame(mainFrame), m_makeContext(std::move(makeContext)) {
  m_frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenDoorNames(); }, doorNameCommand);
  m_frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenDoorGroups(); }, doorGroupCommand);
  m_frame.Bind(EVT_DOORNAME_CLOSED, [this](wxCommandEvent&) {
    DestroyTool(m_pDoorNameEdit);
    // The hook is optional, and calling an empty std::function would throw.
    if (m_closed) m_closed(AccessTool::kDoorNames);
  });
  m_frame.Bind(EVT_DOORGROUP_CLOSED, [this](wxCommandEvent&) {
    DestroyTool(m_pGroupEdit);
    if (m_closed) m_closed(AccessTool::kDoorGroups);
  });
  m_frame.Bind(EVT_TIMEZONE_CLOSED, [this](wxCommandEvent&) {
    DestroyTool(m_pTimeZoneEdit);
    if (m_closed) m_closed(AccessTool::kTimeZones);
  });
  m_frame.Bind(EVT_HOLIDAY_CLOSED, [this](wxCommandEvent&) {
    DestroyTool(m_pHolidayEdit);
    if (m_closed) m_closed(AccessTool::kHolidays);
  });
}

void AccessToolWindows::BindTimeZoneCommand(int timeZoneCommand) {
  m_frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenTimeZones(); }, timeZoneCommand);
}

void AccessToolWindows::BindHolidayCommand(int holidayCommand) {
  m_frame.Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenHolidays(); }, holidayCommand);
}

AccessToolWindows::~AccessToolWindows() {
  // Tools still open go without the closed hook, which runs from the close events alone.
  DestroyTool(m_pDoorNameEdit);
  DestroyTool(m_pGroupEdit);
  DestroyTool(m_pTimeZoneEdit);
  DestroyTool(m_pHolidayEdit);
}

void AccessToolWindows::OpenDoorNames() {
  if (widgets::LiveWindowTitled(LoadResString(CEditDoorName::IDS_TITLE))) {
    widgets::BringToFront(m_pDoorNameEdit);
    return;
  }
  m_pDoorNameEdit = new CEditDoorName(m_makeContext(AccessTool::kDoorNames));
  m_pDoorNameEdit->Show();
}

void AccessToolWindows::OpenDoorGroups() {
  if (widgets::LiveWindowTitled(LoadResString(CGroupEdit::IDS_TITLE))) {
    widgets::BringToFront(m_pGroupEdit);
    return;
  }
  m_pGroupEdit = new CGroupEdit(m_makeContext(AccessTool::kDoorGroups));
  m_pGroupEdit->Show();
}

void AccessToolWindows::OpenTimeZones() {
  if (widgets::LiveWindowTitled(LoadResString(CTimeZoneEdit::IDS_TITLE))) {
    widgets::BringToFront(m_pTimeZoneEdit);
    return;
  }
  m_pTimeZoneEdit = new CTimeZoneEdit(m_makeContext(AccessTool::kTimeZones));
  m_pTimeZoneEdit->Show();
}

void AccessToolWindows::OpenHolidays() {
  if (widgets::LiveWindowTitled(LoadResString(CHolidayEdit::IDS_TITLE))) {
    widgets::BringToFront(m_pHolidayEdit);
    return;
  }
  m_pHolidayEdit = new CHolidayEdit(m_makeContext(AccessTool::kHolidays));
  m_pHolidayEdit->Show();
}

}  // namespace vigil
