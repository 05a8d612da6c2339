/*
 * Builds the window surroundings anew for each test and takes them down in the order their
 * dependencies need. SetUp stores the period and filters in the application's profile, publishes
 * the lookup and store as the event views' context, then creates manager, template and parent
 * frame. OpenFilled runs a command against these and polls until the new view is filled. TearDown
 * finishes background work and closes the windows before it drops the manager and the context.
 */
#include "report_windows_fixture.h"

#include "../../widgets/gui_test_support.h"
#include "eventlog/report/ui/month_workbook_run.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "platform/profile.h"

#include <wx/app.h>
#include <wx/weakref.h>

namespace vigil::test {

using widgets::test::DispatchPending;
using widgets::test::WaitUntil;

void ReportWindows::SetUp() {
  BuildReportMonth(dir.Path(), month);
  Profile& p = AppProfile();
  const std::pair<const char*, int> settings[] = {
      {"YearStr", 2026}, {"MonthStr", 3},  {"DayStr", 1},         {"YearEnd", 2026},
      {"MonthEnd", 3},   {"DayEnd", 10},   {"CardStart", 1},      {"CardEnd", 12},
      {"SearchAntiErr", 1}, {"LeftDoorMonitor1", 1 * 256 + 3}, {"RightDoorMonitor1", 1 * 256 + 4}};
  for (const auto& [key, value] : settings) p.WriteProfileInt("Settings", key, value);
  store.m_nMaxUsers = month.lookup.maxUsers;
  EventViewContext context;
  context.store = &store;
  context.lookup = &month.lookup;
  context.reportMode = [this] { return reportMode; };
  context.setReportMode = [this](int mode) { reportMode = mode; };
  // Reads the member when called, so the context can be published before the frame exists.
  context.parentFrame = [this] { return static_cast<wxMDIParentFrame*>(parent); };
  SetEventViewContext(std::move(context));
  manager = std::make_unique<wxDocManager>();
  eventLog = CreateEventLogTemplate(*manager);
  parent = new wxDocMDIParentFrame(manager.get(), nullptr, wxID_ANY, "Reports", wxPoint(0, 0),
                                   wxSize(1200, 700));
  parent->Show();
}

void ReportWindows::TearDown() {
  // A monthly workbook under way ends before its windows' template goes.
  EXPECT_TRUE(WaitUntil([] { return !MonthWorkbookUnderWay(); }));
  manager->CloseDocuments(true);
  DispatchPending();
  // Destroying a frame is deferred to idle time; the weak reference turns null once it is really
  // gone, which the wait below brings about by running idle processing itself.
  wxWeakRef<wxWindow> frame(parent);
  parent->Destroy();
  ASSERT_TRUE(WaitUntil([&frame] {
    wxTheApp->ProcessIdle();
    return !frame;
  }));
  // The frame was built on this manager, so the manager goes only after it.
  manager.reset();
  // The published context points into this fixture, so an empty one must replace it before the
  // fixture's members die.
  SetEventViewContext(EventViewContext());
}

ReportCommandContext ReportWindows::Commands(const std::string& chosen) {
  ReportCommandContext c;
  c.eventLog = eventLog;
  c.setReportMode = [this](int mode) { reportMode = mode; };
  c.profile = &AppProfile();
  c.dialogParent = parent;
  // `chosen` is captured by value because the returned context outlives this call. Each request
  // also records the extension it was offered for.
  c.chooseFile = [this, chosen](wxWindow*, const ReportFileChoice& choice) {
    offered.push_back(choice.extension.utf8_string());
    return chosen.empty() ? wxString() : wxString::FromUTF8(dir.File(chosen));
  };
  return c;
}

// The command reports only success, so the window is looked up afterwards by its type. A command
// that fails, a workbook or fill that does not end in time, or a missing view gives null.
CMsgView* ReportWindows::OpenFilled(int command, int viewType, const std::string& chosen) {
  if (!RunReportCommand(Commands(chosen), command)) return nullptr;
  if (!WaitUntil([] { return !MonthWorkbookUnderWay(); })) return nullptr;
  CMsgView* view = ViewOf(viewType);
  if (!view || !WaitUntil([view] { return view->m_bFilled == 1; })) return nullptr;
  return view;
}

std::vector<CMsgDoc*> ReportWindows::Docs() const {
  std::vector<CMsgDoc*> docs;
  // A document of another class becomes a null entry, which callers have to check for.
  for (wxDocument* d : manager->GetDocumentsVector()) docs.push_back(wxDynamicCast(d, CMsgDoc));
  return docs;
}

CMsgView* ReportWindows::ViewOf(int mode) const {
  CMsgView* last = nullptr;
  // Documents are listed in the order they were opened, so the last match wins.
  for (CMsgDoc* doc : Docs())
    if (doc && doc->m_nViewType == mode) last = wxDynamicCast(doc->GetFirstView(), CMsgView);
  return last;
}

// Looks at direct children only, in the order they were created.
std::vector<wxTextCtrl*> TextControls(wxWindow* window) {
  std::vector<wxTextCtrl*> edits;
  for (wxWindow* child : window->GetChildren())
    if (auto* edit = wxDynamicCast(child, wxTextCtrl)) edits.push_back(edit);
  return edits;
}

void ClickOk(wxDialog* dialog) {
  // The event goes straight to the dialog's handlers, so no real button is needed and the handlers
  // have run when this returns.
  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(dialog);
  dialog->ProcessWindowEvent(click);
}

}  // namespace vigil::test
