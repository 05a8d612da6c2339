// The user and card editor window on a private X display over an SQL-mode store on the
// private MariaDB server: a name table whose read failed at the opening (its table
// renamed away, told once) is never written over the stored rows once the table is back,
// while the user himself is stored.
#include "access/user/editor/ui/card_edit.h"
#include "gui_test_support.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "sql_test_db.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <deque>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Runs the editor window against a scratch database and checks that data it failed to read when it
// opened does not replace what is stored. Each test makes a read fail by renaming a table away
// while the window opens, then renames it back before pressing Save, so that a wrong write would
// reach the real table and be seen. The rows are then compared with what was stored beforehand.
// The fixture's store, connection and queue of file paths are shared with the editor, so the
// editor has to be destroyed while they still exist.
class CardEditSqlNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash matters: file names are appended directly, as in m_data + "Default.usr".
    m_data = m_tmp.Path() + "/";
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
    AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(m_data + "Default.usr"));
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db.Name()));
    ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(m_store.m_odbc));
    m_store.m_bDbMode = 1;
    m_store.m_nMaxUsers = 100;
    ASSERT_TRUE(m_store.InitDepartments());
    ASSERT_TRUE(m_store.InitDutyNames());
    m_main = new wxFrame(nullptr, wxID_ANY, "main");
  }
  void TearDown() override {
    m_main->Destroy();
    wxTheApp->ProcessIdle();
  }
  CCardEdit* Open() {
    CardEditContext context;
    context.editor.store = &m_store;
    context.editor.conn = &m_store.m_odbc;
    context.mainWindow = m_main;
    // Stands in for the file dialog: queued paths are handed out first in, first out, and an empty
    // path is returned once the queue is empty.
    context.chooseFile = [this](wxWindow*, const FileChoice&) {
      const wxString path = m_chosenPaths.empty() ? wxString() : m_chosenPaths.front();
      if (!m_chosenPaths.empty()) m_chosenPaths.pop_front();
      return path;
    };
    auto* editor = new CCardEdit(context);
    editor->Show();
    return editor;
  }
  // The event is processed synchronously, so the handler has finished when this returns and the
  // store can be checked at once. The id must belong to an existing child, as the pointer is used
  // unchecked.
  static void Click(wxWindow& window, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window.FindWindow(id));
    window.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  // Ordered by fid so that two snapshots can be compared row by row.
  std::vector<std::vector<wxString>> Names(const wxString& table) {
    return m_db.Rows("SELECT fid,Name FROM " + table + " ORDER BY fid;");
  }

  TempDir m_tmp;
  std::string m_data;
  MessageRecorder m_messages;
  // Declared before m_store, so the store and its connection are destroyed before the database
  // object.
  ScratchDatabase m_db;
  BareRecordStore m_store;
  wxFrame* m_main = nullptr;
  std::deque<wxString> m_chosenPaths;
};

TEST_F(CardEditSqlNames, ANameTableUnreadAtTheOpeningIsNeverWrittenOverItsRows) {
  const struct {
    const char* table;
    int list;
  } cases[] = {{"Tbl_Department", CCardEdit::IDC_DEPARTMENT},
               {"Tbl_Department_2nd", CCardEdit::IDC_DEPARTMENT2},
               {"Tbl_DutyName", CCardEdit::IDC_DUTY}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    m_messages.Clear();
    // A recognisable name in row 0 makes the snapshot differ from the table's initial content, so
    // writing defaults back would show.
    m_db.Exec(wxString("UPDATE ") + c.table + " SET Name='Stored name' WHERE fid=0;");
    const auto stored = Names(c.table);
    ASSERT_FALSE(stored.empty());
    m_db.Exec(wxString("RENAME TABLE ") + c.table + " TO Aside_names;");
    CCardEdit* editor = Open();
    EXPECT_EQ(m_messages.Texts().size(), 1u);
    m_db.Exec(wxString("RENAME TABLE Aside_names TO ") + c.table + ";");

    auto* name = dynamic_cast<wxTextCtrl*>(editor->FindWindow(CCardEdit::IDC_NAME));
    auto* list = dynamic_cast<wxComboBox*>(editor->FindWindow(c.list));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(list, nullptr);
    name->SetValue(wxString("Stored with ") + c.table);
    list->SetValue("Typed name");
    Click(*editor, CCardEdit::IDC_SAVE);
    UserRecord user;
    ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 0, user));
    EXPECT_EQ(LoadU16Field(user.name), wxString("Stored with ") + c.table);
    m_chosenPaths.push_back(wxString::FromUTF8(m_data + "copy.usr"));
    editor->RunToolCommand(CCardEdit::ID_SAVE_USER_FILE_AS);
    ASSERT_TRUE(WaitForPaint({editor}));
    SaveScreenshot(CaptureWindow(editor), std::string("access-user-card-editor-unread-") + c.table);
    // Destroying a top-level window is deferred until idle processing, hence the ProcessIdle call
    // before the final checks: they then also cover anything written as the editor ends.
    editor->Destroy();
    wxTheApp->ProcessIdle();
    // Still the one message from the opening: neither the save, the save under another name nor
    // the end of the editor added another.
    EXPECT_EQ(m_messages.Texts().size(), 1u) << (m_messages.Texts().empty() ? "" : m_messages.Texts().back());
    EXPECT_EQ(Names(c.table), stored);
  }
}

// A user whose notification token could not be read at the opening is not stored with
// the empty token fields the form shows: the save reads him again and shows him.
TEST_F(CardEditSqlNames, ATokenUnreadAtTheOpeningIsNeverStoredOverTheUsersToken) {
  LineTokenRecord token = {};
  StoreU16Field(token.token, "stored-token");
  token.packageId = 11537;
  ASSERT_TRUE(m_store.WriteUserLineToken(m_store.m_odbc, 0, token));
  m_db.Exec("RENAME TABLE Tbl_users_LineToken TO Aside_tokens;");
  CCardEdit* editor = Open();
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  m_db.Exec("RENAME TABLE Aside_tokens TO Tbl_users_LineToken;");
  auto* name = dynamic_cast<wxTextCtrl*>(editor->FindWindow(CCardEdit::IDC_NAME));
  ASSERT_NE(name, nullptr);
  name->SetValue("Typed blind");
  Click(*editor, CCardEdit::IDC_SAVE);
  // Read before the editor is destroyed, so this checks the effect of Save alone. Rows gives text,
  // hence "11537" for the number 11537.
  EXPECT_EQ(m_db.Rows("SELECT LineToken, PackageID FROM Tbl_users_LineToken WHERE ADDR_of_CTL=0;"),
            (std::vector<std::vector<wxString>>{{"stored-token", "11537"}}));
  editor->Destroy();
  wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace vigil::test
