#pragma once
// Report windows in real windows (a private Xvfb) over the test month, opened by their
// File-menu commands, for the tests of what the event view does with a filled list.
#include "datastore/client_record_store.h"
#include "eventlog/report/ui/report_commands.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "report_month.h"
#include "test_support.h"

#include <wx/dialog.h>
#include <wx/docmdi.h>
#include <wx/modalhook.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vigil::test {

class PlainStore : public CClientRecordStore {
 protected:
  void InitMailAccount() override {}
  void ReadMailAccount() override {}
  void LoadOperatorAccounts(const wxString&, const wxString&) override {}
};

class ReportWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the report of `command` (the file dialog answering `chosen`, a file of the
  // month's folder, or nothing for a report of a period) and waits until it is filled;
  // null when it did not open or fill.
  CMsgView* OpenFilled(int command, int viewType, const std::string& chosen);

  TempDir dir;
  ReportMonth month;
  PlainStore store;
  int reportMode = -1;
  std::unique_ptr<wxDocManager> manager;
  wxDocTemplate* eventLog = nullptr;
  wxDocMDIParentFrame* parent = nullptr;
};

// Runs `action` on each modal dialog once it shows.
class OnEveryDialog : public wxModalDialogHook {
 public:
  explicit OnEveryDialog(std::function<void(wxDialog*)> action) : m_action(std::move(action)) { Register(); }
  ~OnEveryDialog() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    dialog->CallAfter([this, dialog] { m_action(dialog); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(wxDialog*)> m_action;
};

// Sends the OK button's click to `dialog`.
void ClickOk(wxDialog* dialog);

}  // namespace vigil::test
