// The operator account editor's rules on its working copy: who may edit which account,
// what an ordinary operator's changes reach, duplicate names, and the field limits.
#include "platform/utf16_field.h"
#include "shell/login/account_editor.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace vigil {
namespace {

constexpr int kBit6 = 1 << kRightEditLogins;

class AccountEditorRules : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAccount(0, "plume", "plume", 0, 0x01);
    SetAccount(1, "ketterwald", "secret", 63, static_cast<int>(0xFFFFFF7Fu));
    SetAccount(3, "guard", "night", 20, 0x0F | kBit6 | 0x300);
    SetAccount(5, "clerk", "desk", 63, 0x3F);
  }
  void SetAccount(int i, const char* name, const char* password, int level, int rights) {
    StoreU16Field(m_table.userNames[i], name);
    StoreU16Field(m_table.passwords[i], password);
    m_table.levels[i] = level;
    m_table.rights[i] = rights;
  }
  // Every account but `except` is as the fixture set it.
  void ExpectOthersUnchanged(const AccountEditor& editor, int except) {
    for (int i = 0; i < kOperatorAccounts; ++i) {
      if (i == except) continue;
      const LoginAccountTable& t = editor.Accounts();
      EXPECT_EQ(0, std::memcmp(t.userNames[i], m_table.userNames[i], sizeof t.userNames[i])) << i;
      EXPECT_EQ(0, std::memcmp(t.passwords[i], m_table.passwords[i], sizeof t.passwords[i])) << i;
      EXPECT_EQ(t.levels[i], m_table.levels[i]) << i;
      EXPECT_EQ(t.rights[i], m_table.rights[i]) << i;
    }
  }

  LoginAccountTable m_table{};
};

TEST_F(AccountEditorRules, OnlyLevel63WithTheEditLoginsRightEditsEveryAccount) {
  struct Case {
    int level;
    int rights;
    bool editsAll;
  } const cases[] = {{63, kBit6, true},       {63, 0xFF, true},  {63, 0xFF & ~kBit6, false},
                     {62, 0xFF, false},       {20, kBit6, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SetAccount(9, "someone", "pw", c.level, c.rights);
    AccountEditor editor(m_table, 9);
    EXPECT_EQ(editor.CanEditAll(), c.editsAll) << c.level << " " << c.rights;
    EXPECT_EQ(editor.Shown(), 9);
    EXPECT_EQ(editor.Show(7), c.editsAll) << c.level << " " << c.rights;
  }
}

TEST_F(AccountEditorRules, OrdinaryOperatorChangesOnlyHisOwnNameAndPassword) {
  AccountEditor editor(m_table, 3);
  EXPECT_FALSE(editor.Show(1));
  EXPECT_EQ(editor.Shown(), 3);
  AccountFields fields = editor.Fields(3);
  EXPECT_EQ(fields.name, "guard");
  EXPECT_EQ(fields.rightsBits, 0x0F | kBit6);
  fields.name = "warden";
  fields.password = "dawn";
  fields.level = 63;
  fields.rightsBits = 0xFF;
  EXPECT_EQ(editor.Store(fields), AccountEditor::StoreResult::kStored);
  const AccountFields stored = editor.Fields(3);
  EXPECT_EQ(stored.name, "warden");
  EXPECT_EQ(stored.password, "dawn");
  EXPECT_EQ(editor.Accounts().levels[3], 20);
  EXPECT_EQ(editor.Accounts().rights[3], 0x0F | kBit6 | 0x300);
  ExpectOthersUnchanged(editor, 3);
}

TEST_F(AccountEditorRules, AdministratorKeepsEachAccountsValuesWhileSwitching) {
  AccountEditor editor(m_table, 1);
  ASSERT_TRUE(editor.Show(7));
  EXPECT_EQ(editor.Store({"porter", "gate", 12, 0x81}), AccountEditor::StoreResult::kStored);
  ASSERT_TRUE(editor.Show(3));
  AccountFields guard = editor.Fields(3);
  guard.rightsBits = 0x02;
  guard.level = 40;
  EXPECT_EQ(editor.Store(guard), AccountEditor::StoreResult::kStored);
  ASSERT_TRUE(editor.Show(8));

  const AccountFields porter = editor.Fields(7);
  EXPECT_EQ(porter.name, "porter");
  EXPECT_EQ(porter.password, "gate");
  EXPECT_EQ(porter.level, 12);
  EXPECT_EQ(editor.Accounts().rights[7], 0x81);
  EXPECT_EQ(editor.Accounts().levels[3], 40);
  EXPECT_EQ(editor.Accounts().rights[3], 0x02 | 0x300);  // bits above 7 stay
  EXPECT_FALSE(editor.Show(kOperatorAccounts));
  EXPECT_FALSE(editor.Show(-1));
  // The table the editor started from is not touched.
  EXPECT_EQ(LoadU16Field(m_table.userNames[7]), "");
}

TEST_F(AccountEditorRules, NameOfAnotherAccountIsRefusedButAPrefixIsAccepted) {
  AccountEditor editor(m_table, 1);
  ASSERT_TRUE(editor.Show(7));
  EXPECT_EQ(editor.Store({"ketterwald", "x", 5, 0x04}),
            AccountEditor::StoreResult::kDuplicateName);
  EXPECT_EQ(editor.Fields(7).name, "");
  EXPECT_EQ(editor.Fields(7).password, "");
  EXPECT_EQ(editor.Accounts().levels[7], 0);
  EXPECT_EQ(editor.Accounts().rights[7], 0x04);  // the rights bits are taken first
  EXPECT_EQ(editor.Shown(), 7);

  for (const char* name : {"ketter", "ketterwald2", "Ketterwald"})
    EXPECT_EQ(editor.Store({name, "x", 5, 0x04}), AccountEditor::StoreResult::kStored) << name;
  // Keeping one's own name is no duplicate.
  ASSERT_TRUE(editor.Show(1));
  EXPECT_EQ(editor.Store(editor.Fields(1)), AccountEditor::StoreResult::kStored);
}

TEST_F(AccountEditorRules, TextsAreCutToSeventeenCharactersAndMayBeCleared) {
  AccountEditor editor(m_table, 1);
  ASSERT_TRUE(editor.Show(5));
  EXPECT_EQ(editor.Store({wxString(25, 'n'), wxString(19, 'p'), 63, 0x3F}),
            AccountEditor::StoreResult::kStored);
  EXPECT_EQ(editor.Fields(5).name, wxString(17, 'n'));
  EXPECT_EQ(editor.Fields(5).password, wxString(17, 'p'));
  // Empty names are never duplicates: clearing two accounts disables both logins.
  EXPECT_EQ(editor.Store({"", "", 63, 0x3F}), AccountEditor::StoreResult::kStored);
  ASSERT_TRUE(editor.Show(3));
  EXPECT_EQ(editor.Store({"", "", 20, 0}), AccountEditor::StoreResult::kStored);
  EXPECT_EQ(editor.Fields(3).name, "");
}

TEST_F(AccountEditorRules, TextsAreCutToSeventeenUtf16UnitsNeverInsideAPair) {
  // Seventeen characters, three of them outside the basic plane: twenty units.
  const wxString smile = wxString::FromUTF8("\xF0\x9F\x98\x80");
  const wxString typed = wxString(14, 'n') + smile + smile + smile;
  AccountEditor editor(m_table, 1);
  ASSERT_TRUE(editor.Show(5));
  EXPECT_EQ(editor.Store({typed, "pw" + smile + smile + smile + wxString(12, 'p'), 63, 0x3F}),
            AccountEditor::StoreResult::kStored);
  // The login dialog reads the same seventeen units of what is typed, so this name logs in.
  EXPECT_EQ(editor.Fields(5).name, wxString(14, 'n') + smile);
  EXPECT_EQ(editor.Fields(5).password, "pw" + smile + smile + smile + wxString(9, 'p'));
}

// Taking the edited copy back: the accounts of the program and of "Login.dat" agree.
class EditedAccounts : public test::ShellFolders {};

TEST_F(EditedAccounts, AreWrittenToTheAccountFile) {
  ASSERT_TRUE(m_login.LoadAccounts());
  AccountEditor editor(m_login.Table(), 1);
  ASSERT_TRUE(editor.Show(4));
  ASSERT_EQ(editor.Store({"porter", "gate", 12, 0x09}), AccountEditor::StoreResult::kStored);
  EXPECT_TRUE(TakeEditedAccounts(m_login, editor.Accounts()));
  CLogin reloaded;
  reloaded.SetDataFolder(wxString::FromUTF8(m_data));
  ASSERT_TRUE(reloaded.LoadAccounts());
  EXPECT_TRUE(reloaded.CheckCredentials("porter", "gate"));
  EXPECT_EQ(reloaded.m_nCurUser, 4);
  EXPECT_EQ(reloaded.Level(4), 12);
}

// A file that cannot be written is told once; the edits stay the program's accounts
// (the file keeps its old ones) and go to the file with its next write.
TEST_F(EditedAccounts, ThatCannotBeWrittenAreToldAndKept) {
  ASSERT_TRUE(m_login.LoadAccounts());
  const std::string before = test::ReadFileBytes(Data("Login.dat"));
  AccountEditor editor(m_login.Table(), 1);
  ASSERT_TRUE(editor.Show(4));
  ASSERT_EQ(editor.Store({"porter", "gate", 12, 0x09}), AccountEditor::StoreResult::kStored);
  // The temporary file beside Login.dat cannot be created when a folder holds its name.
  ASSERT_EQ(0, ::mkdir(Data("Login.dat.tmp").c_str(), 0755));
  EXPECT_FALSE(TakeEditedAccounts(m_login, editor.Accounts()));
  EXPECT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(test::ReadFileBytes(Data("Login.dat")), before);
  EXPECT_TRUE(m_login.CheckCredentials("porter", "gate"));
  EXPECT_EQ(m_login.m_nCurUser, 4);
  EXPECT_EQ(m_login.Level(4), 12);

  ASSERT_EQ(0, ::rmdir(Data("Login.dat.tmp").c_str()));
  ASSERT_TRUE(m_login.SaveAccounts());
  CLogin reloaded;
  reloaded.SetDataFolder(wxString::FromUTF8(m_data));
  ASSERT_TRUE(reloaded.LoadAccounts());
  EXPECT_TRUE(reloaded.CheckCredentials("porter", "gate"));
}

}  // namespace
}  // namespace vigil
