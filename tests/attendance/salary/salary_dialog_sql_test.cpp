// The salary window on a private X display over an SQL-mode store: its user list names
// each user as the record store's full name does (first and last name).
#include "attendance/salary/ui/salary_dialog.h"
#include "gui_test_support.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "sql_test_db.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/odcombo.h>

namespace vigil::test {
namespace {

using widgets::test::DispatchPending;

TEST(SalaryDialogSql, UserListShowsTheFullNames) {
  TempDir tmp;
  MessageRecorder messages;
  const std::string data = tmp.Path() + "/";
  OpenAppProfile(wxString::FromUTF8(tmp.File("profile.conf")));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
  AppProfile().WriteProfileString("Files", "Salary", wxString::FromUTF8(data + "Default.sly"));
  // Declared before the store, so it is destroyed after the store and its connection.
  ScratchDatabase db;
  BareRecordStore store;
  ASSERT_TRUE(ConnectTo(store.m_odbc, db.Name()));
  // The tables have to exist before the user records below are read and written through the same
  // connection.
  ASSERT_TRUE(store.m_dbMariaDB.CheckAndUpgradeSchema(store.m_odbc));
  store.m_bDbMode = 1;
  store.m_nMaxUsers = 20;
  ASSERT_TRUE(store.InitSalaryFile());
  ASSERT_TRUE(store.InitInsuranceRates());
  for (int address : {3, 7}) {
    UserRecord user;
    ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, address, user));
    StoreU16Field(user.name, wxString::Format("User %d", address));
    ASSERT_TRUE(store.WriteUserRecord(store.m_odbc, address, user));
  }
  // The last name is set directly in the table, after the record was written, because an UPDATE
  // needs an existing row to change.
  db.Exec("UPDATE Tbl_users_profile SET NAME_LAST='Lee' WHERE ADDR_of_CTL=3;");

  auto* main = new wxFrame(nullptr, wxID_ANY, "main");
  auto* dialog = new CDlgSalary(store, store.m_odbc, main);
  auto* list = wxDynamicCast(dialog->FindWindow(CDlgSalary::IDC_USER), wxOwnerDrawnComboBox);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(20u, list->GetCount());
  // The two names are joined by one space, and a user without a last name gets no trailing space.
  // Unnamed users keep an empty row, so the row number equals the user address.
  EXPECT_EQ("User 3 Lee", list->GetString(3));
  EXPECT_EQ("User 7", list->GetString(7));
  EXPECT_EQ("", list->GetString(4));
  EXPECT_TRUE(messages.Texts().empty());
  dialog->Destroy();
  main->Destroy();
  // Runs the queued deletions while the store that the dialog was given still exists.
  DispatchPending();
}

}  // namespace
}  // namespace vigil::test
