// The user and card editor in SQL mode when its database server stops in the middle of a
// fill of a range, on a MariaDB server of this program's own (the shared one stays up)
// and a private X display: the operator reads one message, the fill's own; the form and
// the list that could not be read meanwhile are read again once the database is back
// (when the connection finds it back, or when the editor is next activated); a form
// that shows a user who could not be read is never stored over him; a save, a range command
// that finds the server stopped, and a card text import cut the same way, say so in
// their own text alone.
#include "access/cardtext/card_text_import.h"
#include "access/user/editor/user_editor_commands.h"
#include "access/user/editor/ui/card_edit.h"
#include "bare_record_store.h"
#include "field_group_steps.h"
#include "gui_test_support.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "private_mariadb.h"
#include "record_fault_injection.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

constexpr int kDoorGroupBox = 1159;

class CardEditOutage : public ::testing::Test {
 protected:
  static constexpr int kUsers = 5000;
  static constexpr int kLast = 3999;  // the fill's range: two batches of 2,000

  static void SetUpTestSuite() { server = std::make_unique<PrivateMariaDb>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server->Ready()) << server->LastOutput();
    const std::string data = m_tmp.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    m_db = std::make_unique<ScratchDatabase>();
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db->Name())) << m_store.m_odbc.m_strLastError;
    ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(m_store.m_odbc));
    m_store.m_bDbMode = 1;
    m_store.m_bHugeDoorGroupMode = 1;
    m_store.m_nMaxUsers = kUsers;
    ASSERT_TRUE(m_store.InitUserFile());
    ASSERT_TRUE(m_store.InitDepartments());
    ASSERT_TRUE(m_store.InitDutyNames());
    ASSERT_TRUE(m_store.InitDoorGroupNames());
    m_store.m_odbc.SetTickSource([this] { return m_now; });
    UserRecord kim;
    FillBlankUserRecord(kim);
    StoreU16Field(kim.name, "Kim");
    kim.tag1 = 2;
    kim.tag0 = 1234;
    kim.accMode = 0x40;
    ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, 0, kim));
    ASSERT_TRUE(m_messages.Texts().empty());
  }
  void TearDown() override {
    if (m_editor) m_editor->Destroy();
    DispatchPending();
    wxTheApp->ProcessIdle();
    // The scratch database is dropped on the server.
    server->Start();
  }

  CCardEdit* Open() {
    CardEditContext context;
    context.editor.store = &m_store;
    context.editor.conn = &m_store.m_odbc;
    m_editor = new CCardEdit(context);
    m_editor->Show();
    return m_editor;
  }
  wxString Field(int id) { return Find<wxTextCtrl>(*m_editor, id).GetValue(); }
  long ListedRows() { return Find<wxListCtrl>(*m_editor, CCardEdit::IDC_USER_LIST).GetItemCount(); }
  wxString Stored(int address, const char* column) {
    const auto rows = m_db->Rows(wxString::Format("SELECT %s FROM Tbl_users_profile WHERE ADDR_of_CTL=%d;", column,
                                                  address));
    return rows.empty() ? wxString("<none>") : rows[0][0];
  }

  // Fills users 0 to kLast with door group `group` from the current user (the form is
  // stored first); the server stops inside the second batch's transaction, once the
  // first batch was committed.
  void FillCutByAServerStop(int group) {
    int stopAt = -1;
    StatementPoints plan([&](int point) {
      if (stopAt < 0 && Stored(1999, "DOOR_GRP") == wxString::Format("%d", group)) stopAt = point + 1;
      if (point == stopAt) {
        ASSERT_TRUE(server->Stop()) << server->LastOutput();
      }
    });
    Find<wxChoice>(*m_editor, CCardEdit::IDC_DOOR_GROUP).SetSelection(group);
    m_dialogs.steps.push_back(FieldGroups("連續設定卡片", 0, kLast, {kDoorGroupBox}));
    m_editor->RunToolCommand(CCardEdit::ID_FILL_USER_RANGE);
    EXPECT_EQ(m_dialogs.unexpected, 0);
    ASSERT_GT(stopAt, 0) << "the server stopped inside the fill";
  }
  // Starts the server again and lets the connection's next attempt be due.
  void ServerBack() {
    ASSERT_TRUE(server->Start()) << server->LastOutput();
    m_now += ZOdbcOutage::kMaxRetryMs;
  }

  static std::unique_ptr<PrivateMariaDb> server;
  TempDir m_tmp;
  MessageRecorder m_messages;
  std::unique_ptr<ScratchDatabase> m_db;
  BareRecordStore m_store;
  uint64_t m_now = 5000;
  DialogSteps m_dialogs;
  CCardEdit* m_editor = nullptr;
};

std::unique_ptr<PrivateMariaDb> CardEditOutage::server;

TEST_F(CardEditOutage, AFillCutByAServerStopIsToldOnceAndTheEditorIsReadAgainWhenTheDatabaseIsBack) {
  Open();
  ASSERT_EQ(Field(CCardEdit::IDC_NAME), "Kim");
  FillCutByAServerStop(7);

  // One message: where the fill stopped, what it stored, and that the database is away.
  const std::vector<std::string> texts = m_messages.Texts();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0].rfind("The fill stopped at user 2000: users 2000 to 3999 were not changed. Users 0 to 1999 "
                           "were filled.\n",
                           0),
            0u)
      << texts[0];
  EXPECT_NE(texts[0].find("was lost"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("tells you when the database is back"), std::string::npos) << texts[0];
  // What could not be read is not shown as stored: the form and the list wait.
  EXPECT_TRUE(m_editor->Editor().FormUnread());
  EXPECT_TRUE(m_editor->Editor().ListUnread());
  EXPECT_EQ(ListedRows(), 0);

  // The database is back; the next use of the connection (here the active-user count, as
  // today's list would read its events) finds it so and says it, and the editor reads
  // the form and the list again.
  ServerBack();
  m_messages.Clear();
  m_store.CountActiveUsers();
  ASSERT_EQ(m_messages.Texts().size(), 1u) << ::testing::PrintToString(m_messages.Texts());
  EXPECT_NE(m_messages.Texts()[0].find("is back"), std::string::npos) << m_messages.Texts()[0];
  DispatchPending();
  EXPECT_EQ(Field(CCardEdit::IDC_NAME), "Kim");
  EXPECT_EQ(Field(CCardEdit::IDC_SITE), "2");
  EXPECT_EQ(Field(CCardEdit::IDC_CODE), "1234");
  EXPECT_EQ(ListedRows(), UserEditor::kListRows);
  EXPECT_FALSE(m_editor->Editor().FormUnread());
  EXPECT_FALSE(m_editor->Editor().ListUnread());
  WaitForPaint({m_editor});
  SaveScreenshot(CaptureWindow(m_editor), "access-user-editor-read-again-after-outage");
  EXPECT_EQ(m_messages.Texts().size(), 1u);

  // The first batch was stored whole, the second not at all.
  EXPECT_EQ(Stored(1999, "DOOR_GRP"), "7");
  EXPECT_EQ(Stored(2000, "DOOR_GRP"), "<none>");
}

TEST_F(CardEditOutage, TheNextLookReadsTheEditorAgainAndAnUnreadFormIsNeverStored) {
  Open();
  FillCutByAServerStop(7);
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  ASSERT_TRUE(m_editor->Editor().FormUnread());
  ServerBack();

  // Typed into the form of a user that could not be read: the save reads him first and
  // shows him, storing nothing over him (not even his own form, which would clear the
  // last name another station gave him).
  m_db->Exec("UPDATE Tbl_users_profile SET NAME_LAST='Lee' WHERE ADDR_of_CTL=0;");
  Find<wxTextCtrl>(*m_editor, CCardEdit::IDC_NAME).SetValue("Typed blind");
  Click(*m_editor, CCardEdit::IDC_SAVE);
  EXPECT_EQ(Field(CCardEdit::IDC_NAME), "Kim");
  EXPECT_EQ(Stored(0, "NAME_FIRST"), "Kim");
  EXPECT_EQ(Stored(0, "NAME_LAST"), "Lee");
  EXPECT_EQ(m_messages.Texts().size(), 2u) << "the note that the database is back";

  // Cut again; the editor activated once the database is back reads what it could not.
  m_messages.Clear();
  FillCutByAServerStop(8);
  ASSERT_TRUE(m_editor->Editor().FormUnread());
  ServerBack();
  wxActivateEvent activated(wxEVT_ACTIVATE, true);
  m_editor->GetEventHandler()->ProcessEvent(activated);
  EXPECT_EQ(Field(CCardEdit::IDC_NAME), "Kim");
  EXPECT_EQ(ListedRows(), UserEditor::kListRows);
  DispatchPending();
  EXPECT_EQ(Field(CCardEdit::IDC_NAME), "Kim");
}

// A search, the related users and the copy of the user file under another name, each
// run right after the server stopped: the command's own message alone tells that the
// users could not be read and that the database is lost.
TEST_F(CardEditOutage, ARangeCommandThatFindsTheServerStoppedSaysSoInItsOwnMessageAlone) {
  const DepartmentNames departments = {};
  UserRecord current;
  FillBlankUserRecord(current);
  UserFieldGroups groups;
  groups.doorGroup = true;
  const struct {
    const char* name;
    const char* head;
    std::function<void()> run;
  } commands[] = {
      {"search", "The users could not be searched.\n",
       [&] {
         bool failed = false;
         SearchUsers(m_store, m_store.m_odbc, kUsers, departments, "Kim", failed);
         EXPECT_TRUE(failed);
       }},
      {"related users", "The users could not be searched.\n",
       [&] {
         bool failed = false;
         FindRelatedUsers(m_store, m_store.m_odbc, 0, 99, current, groups, failed);
         EXPECT_TRUE(failed);
       }},
      {"saved under another name", "The users could not be read.\n",
       [&] {
         EXPECT_FALSE(SaveUserFileAs(m_store, m_store.m_odbc, wxString::FromUTF8(m_tmp.File("copy.usr")),
                                     departments, departments));
       }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    ASSERT_TRUE(server->Start()) << server->LastOutput();
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db->Name())) << m_store.m_odbc.m_strLastError;
    m_messages.Clear();
    ASSERT_TRUE(server->Stop()) << server->LastOutput();
    command.run();
    const std::vector<std::string> texts = m_messages.Texts();
    EXPECT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    if (texts.empty()) continue;
    EXPECT_EQ(texts[0].rfind(command.head, 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("was lost"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("tells you when the database is back"), std::string::npos) << texts[0];
  }
}

// A save right after the server stopped: the search for another user of the card finds
// the connection lost, which the connection's message tells; the save ends there, with
// no second message and nothing stored.
TEST_F(CardEditOutage, ASaveThatFindsTheServerStoppedIsToldOnceAndStoresNothing) {
  Open();
  ASSERT_TRUE(server->Stop()) << server->LastOutput();
  m_messages.Clear();
  Find<wxTextCtrl>(*m_editor, CCardEdit::IDC_NAME).SetValue("Typed");
  Click(*m_editor, CCardEdit::IDC_SAVE);
  const std::vector<std::string> texts = m_messages.Texts();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("was lost"), std::string::npos) << texts[0];
  ASSERT_TRUE(server->Start()) << server->LastOutput();
  EXPECT_EQ(Stored(0, "NAME_FIRST"), "Kim");
}

// An import of 250 users in transactions of 100 whose server stops inside the second
// one: the first hundred are stored, and the import's own text (no box) says where it
// ended, what it did not store and that the database is away.
TEST_F(CardEditOutage, AnImportCutByAServerStopSaysSoInItsOwnTextAlone) {
  CardTextLayout layout = LoadCardTextLayout(AppProfile());
  std::fill(std::begin(layout.order), std::end(layout.order), int(kCodeNone));
  layout.order[0] = kCodeCard;
  layout.order[1] = kCodeName;
  std::string text = "header\r\n";
  for (int i = 1; i <= 250; ++i) text += wxString::Format("00007:%05d,Imported %d,\r\n", i, i).ToStdString();
  const wxString path = wxString::FromUTF8(m_tmp.File("import.txt"));
  WriteFileBytes(m_tmp.File("import.txt"), text);
  DepartmentNames departments = {}, second = {};
  DutyNames duties = {};
  CardNameTables names{departments, second, duties};
  const auto imported = [this] {
    return m_db->Rows("SELECT COUNT(*) FROM Tbl_users_profile WHERE NAME_FIRST LIKE 'Imported %';")[0][0];
  };
  int stopAt = -1;
  CardTextImportResult result;
  {
    StatementPoints plan([&](int point) {
      if (stopAt < 0 && imported() == "100") stopAt = point + 1;
      if (point == stopAt) {
        ASSERT_TRUE(server->Stop()) << server->LastOutput();
      }
    });
    result = ImportUserText({m_store, m_store.m_odbc, layout, names, kUsers, {}, 100}, path);
  }
  ASSERT_GT(stopAt, 0) << "the server stopped inside the import";
  EXPECT_TRUE(m_messages.Texts().empty()) << m_messages.Texts().front();
  EXPECT_EQ(result.usersStored, 100);
  EXPECT_TRUE(result.failure.StartsWith("Line ")) << result.failure;
  EXPECT_NE(result.failure.find("\nThe connection to "), wxString::npos) << result.failure;
  EXPECT_NE(result.failure.find("tells you when the database is back"), wxString::npos) << result.failure;
  ServerBack();
  EXPECT_EQ(imported(), "100");
}

}  // namespace
}  // namespace vigil::test
