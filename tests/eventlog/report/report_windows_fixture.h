#pragma once
// The surroundings of the report window tests: the test month in a temporary folder,
// its record lookup as the event views' context, an MDI parent with the event-log
// template, the report commands answering their file dialogs from the month's folder,
// and helpers that act on modal dialogs once they show.
#include "datastore/client_record_store.h"
#include "eventlog/report/ui/month_workbook_run.h"
#include "eventlog/report/ui/report_commands.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "report_month.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <wx/dialog.h>
#include <wx/docmdi.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vigil::test {

using PlainStore = test::BareRecordStore;

class ReportWindows : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The commands, with the file dialog answered by `chosen` (a file of the month's
  // folder; empty: cancelled).
  ReportCommandContext Commands(const std::string& chosen);
  // Opens the report of `command` (the file dialog answering `chosen`) and waits until
  // it is filled; null when it did not open or fill.
  CMsgView* OpenFilled(int command, int viewType, const std::string& chosen);
  std::vector<CMsgDoc*> Docs() const;
  // The view of the last window of `mode` opened, the one in front.
  CMsgView* ViewOf(int mode) const;

  TempDir dir;
  ReportMonth month;
  PlainStore store;
  int reportMode = -1;
  std::vector<std::string> offered;
  std::unique_ptr<wxDocManager> manager;
  wxDocTemplate* eventLog = nullptr;
  wxDocMDIParentFrame* parent = nullptr;
};

// Runs `action` on each modal dialog once it shows. A dialog that the action leaves
// open (a failed assertion returned early, or the dialog refused to close) would wait
// for input forever: it is ended with wxID_ABORT and the test fails.
class OnEveryDialog : public wxModalDialogHook {
 public:
  explicit OnEveryDialog(std::function<void(wxDialog*)> action) : m_action(std::move(action)) { Register(); }
  ~OnEveryDialog() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    dialog->CallAfter([this, dialog] {
      m_action(dialog);
      if (!dialog->IsModal()) return;
      ADD_FAILURE() << "the dialog \"" << dialog->GetTitle() << "\" was left open";
      dialog->EndModal(wxID_ABORT);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(wxDialog*)> m_action;
};

std::vector<wxTextCtrl*> TextControls(wxWindow* window);
void ClickOk(wxDialog* dialog);

}  // namespace vigil::test
