#include "attendance/salary/ui/salary_command.h"

#include "attendance/salary/ui/salary_dialog.h"
#include "resources/string_table.h"
#include "widgets/titled_window.h"

#include <wx/frame.h>

namespace vigil {

namespace {

// Destroys the open salary window when the main window goes.
struct SalaryWindowCloser {
  ~SalaryWindowCloser() {
    if (CDlgSalary* open = CDlgSalary::FindOpen()) open->Destroy();
  }
};

}  // namespace

std::shared_ptr<void> BindSalaryCommand(wxFrame& frame, int command, CClientRecordStore& store,
                                        ZOdbcConnection& conn) {
  frame.Bind(wxEVT_MENU, [&frame, &store, &conn](wxCommandEvent&) {
    // The open salary window comes to the front; another window of its title keeps a
    // second one from opening and is left where it is.
    if (widgets::LiveWindowTitled(LoadResString(CDlgSalary::IDS_TITLE))) {
      if (CDlgSalary* open = CDlgSalary::FindOpen()) open->Raise();
      return;
    }
    (new CDlgSalary(store, conn, &frame))->Show();
  }, command);
  frame.Bind(EVT_SALARY_CLOSED, [](wxCommandEvent& event) {
    if (auto* salary = wxDynamicCast(event.GetEventObject(), CDlgSalary)) salary->Destroy();
  });
  return std::make_shared<SalaryWindowCloser>();
}

}  // namespace vigil
