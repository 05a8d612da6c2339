#include "datastore/files/des.h"
#include "platform/codepage.h"
#include "shell/login/login_accounts.h"
#include "shell_fixture.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>

namespace vigil {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

class LoginAccounts : public test::ShellFolders {
 protected:
  std::string LoginFile() const { return Data("Login.dat"); }
};

TEST_F(LoginAccounts, MissingFileGetsTheTwoDefaultAccountsInTheCurrentForm) {
  ASSERT_TRUE(m_login.LoadAccounts());
  EXPECT_EQ(m_login.UserName(0), "plume");
  EXPECT_EQ(m_login.Password(0), "plume");
  EXPECT_EQ(m_login.Level(0), 0);
  EXPECT_EQ(m_login.Rights(0), 0x01);
  EXPECT_EQ(m_login.UserName(1), "ketterwald");
  EXPECT_EQ(m_login.Level(1), 63);
  EXPECT_EQ(static_cast<uint32_t>(m_login.Rights(1)), 0xFFFFFF7Fu);
  for (int i = 2; i < kOperatorAccounts; ++i) EXPECT_TRUE(m_login.UserName(i).empty()) << i;

  const std::string bytes = ReadFileBytes(LoginFile());
  ASSERT_EQ(bytes.size(), 8804u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x5C\xA5\x00\x00", 4));
  // The table is enciphered: the default names do not appear in the file.
  const std::u16string name = u"ketterwald";
  EXPECT_EQ(bytes.find(std::string(reinterpret_cast<const char*>(name.data()), name.size() * 2)),
            std::string::npos);
  struct stat st {};
  ASSERT_EQ(0, ::stat(LoginFile().c_str(), &st));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(m_messages.Texts().empty());

  // A second start reads the same accounts and leaves the file as it is.
  CLogin again;
  again.SetDataFolder(wxString::FromUTF8(m_data));
  ASSERT_TRUE(again.LoadAccounts());
  EXPECT_EQ(0, std::memcmp(&again.Table(), &m_login.Table(), sizeof(LoginAccountTable)));
  EXPECT_EQ(ReadFileBytes(LoginFile()), bytes);
}

TEST_F(LoginAccounts, CurrentFormIsSingleDesCbcWithZeroVector) {
  m_login.ClearAccounts();
  m_login.SetAccount(5, "guard", "s3cret", 12, 0x03);
  ASSERT_TRUE(m_login.SaveAccounts());
  const std::string bytes = ReadFileBytes(LoginFile());
  ASSERT_EQ(bytes.size(), 8804u);
  // Changing the first plaintext block changes every later cipher block (CBC chaining).
  CLogin other;
  other.SetDataFolder(wxString::FromUTF8(m_data));
  other.ClearAccounts();
  other.SetAccount(0, "x", "y", 0, 0);
  other.SetAccount(5, "guard", "s3cret", 12, 0x03);
  ASSERT_TRUE(other.SaveAccounts());
  const std::string changed = ReadFileBytes(LoginFile());
  EXPECT_NE(bytes.substr(8804 - 8), changed.substr(8804 - 8));
}

TEST_F(LoginAccounts, OlderPlainTableIsRewrittenInTheCurrentForm) {
  LoginAccountTable table{};
  const std::u16string name = u"門衛", password = u"pw-1";
  std::memcpy(table.userNames[3], name.data(), name.size() * 2);
  std::memcpy(table.passwords[3], password.data(), password.size() * 2);
  table.levels[3] = 40;
  table.rights[3] = 0x23;
  WriteFileBytes(LoginFile(), std::string(reinterpret_cast<const char*>(&table), sizeof table));

  ASSERT_TRUE(m_login.LoadAccounts());
  EXPECT_EQ(0, std::memcmp(&m_login.Table(), &table, sizeof table));
  ASSERT_EQ(ReadFileBytes(LoginFile()).size(), 8804u);
  CLogin again;
  again.SetDataFolder(wxString::FromUTF8(m_data));
  ASSERT_TRUE(again.LoadAccounts());
  EXPECT_EQ(0, std::memcmp(&again.Table(), &table, sizeof table));
}

TEST_F(LoginAccounts, OldestAnsiTableIsConvertedFromTheLegacyCodePage) {
  LoginAccountTableAnsi old{};
  const std::string big5Name = AnsiFromUtf16(u"管理員");
  ASSERT_EQ(big5Name.size(), 6u);
  std::memcpy(old.userNames[0], big5Name.data(), big5Name.size());
  std::memcpy(old.passwords[0], "1234", 4);
  std::memset(old.userNames[1], 'A', 20);  // a full field without its terminator
  std::memcpy(old.passwords[1], "pw", 2);
  old.levels[0] = 63;
  old.rights[0] = 0x7F;
  old.levels[1] = 7;
  WriteFileBytes(LoginFile(), std::string(reinterpret_cast<const char*>(&old), sizeof old));

  ASSERT_TRUE(m_login.LoadAccounts());
  EXPECT_EQ(m_login.UserName(0), wxString::FromUTF8("管理員"));
  EXPECT_EQ(m_login.Password(0), "1234");
  EXPECT_EQ(m_login.Level(0), 63);
  EXPECT_EQ(m_login.Rights(0), 0x7F);
  // The wide field keeps a terminator, so 19 characters of it remain.
  EXPECT_EQ(m_login.UserName(1), wxString('A', 19));
  EXPECT_EQ(m_login.Level(1), 7);
  EXPECT_EQ(ReadFileBytes(LoginFile()).size(), 8804u);
}

// Bytes that stand for damage on disk: the same for every run.
std::string NoiseBytes(size_t length, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(length, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

TEST_F(LoginAccounts, FileOfAKnownLengthWithoutOneReadableAccountIsReportedAndKeptAside) {
  const std::string magic("\x5C\xA5\x00\x00", 4);
  // The file the program writes for a table of empty accounts.
  m_login.ClearAccounts();
  ASSERT_TRUE(m_login.SaveAccounts());
  const std::string emptyTable = ReadFileBytes(LoginFile());
  LoginAccountTableAnsi oldNoise{};
  std::memcpy(&oldNoise, NoiseBytes(sizeof oldNoise, 3).data(), sizeof oldNoise);
  // In order: each damaged file stays under a name of its own.
  const struct {
    const char* what;
    std::string bytes;
    const char* kept;
  } cases[] = {
      {"current form, damaged cipher text", magic + NoiseBytes(8800, 1), ".bad"},
      {"current form, damaged magic", "\x11\x11\x11\x11" + NoiseBytes(8800, 2), ".bad2"},
      {"current form, every account empty", emptyTable, ".bad3"},
      {"older plain form, damaged", NoiseBytes(8800, 4), ".bad4"},
      {"oldest form, damaged",
       std::string(reinterpret_cast<const char*>(&oldNoise), sizeof oldNoise), ".bad5"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(LoginFile(), c.bytes);
    m_messages.Clear();
    CLogin login;
    login.SetDataFolder(wxString::FromUTF8(m_data));
    ASSERT_TRUE(login.LoadAccounts()) << c.what;
    ASSERT_EQ(m_messages.Messages().size(), 1u) << c.what;
    const wxString text = m_messages.Messages()[0].text;
    EXPECT_NE(text.find(wxString::FromUTF8(LoginFile())), wxString::npos) << text;
    EXPECT_NE(text.find("damaged"), wxString::npos) << text;
    EXPECT_NE(text.find(wxString::FromUTF8(LoginFile() + c.kept)), wxString::npos) << text;
    EXPECT_EQ(ReadFileBytes(LoginFile() + c.kept), c.bytes) << c.what;
    EXPECT_TRUE(login.CheckCredentials("ketterwald", "ketterwald")) << c.what;
    EXPECT_EQ(ReadFileBytes(LoginFile()).size(), 8804u) << c.what;

    // The defaults were written: the next start reads them without a word.
    m_messages.Clear();
    CLogin again;
    again.SetDataFolder(wxString::FromUTF8(m_data));
    ASSERT_TRUE(again.LoadAccounts()) << c.what;
    EXPECT_TRUE(again.CheckCredentials("plume", "plume")) << c.what;
    EXPECT_TRUE(m_messages.Texts().empty()) << c.what;
  }
}

TEST_F(LoginAccounts, OneReadableAccountAmongDamagedOnesKeepsTheFile) {
  LoginAccountTable table{};
  std::memcpy(&table, NoiseBytes(sizeof table, 5).data(), sizeof table);
  const std::u16string name = u"guard", password = u"night";
  std::memset(table.userNames[57], 0, sizeof table.userNames[57]);
  std::memset(table.passwords[57], 0, sizeof table.passwords[57]);
  std::memcpy(table.userNames[57], name.data(), name.size() * 2);
  std::memcpy(table.passwords[57], password.data(), password.size() * 2);
  table.levels[57] = 20;
  WriteFileBytes(LoginFile(), std::string(reinterpret_cast<const char*>(&table), sizeof table));

  ASSERT_TRUE(m_login.LoadAccounts());
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_TRUE(m_login.CheckCredentials("guard", "night"));
  EXPECT_EQ(m_login.m_nCurUser, 57);
  EXPECT_FALSE(m_login.CheckCredentials("ketterwald", "ketterwald"));
  EXPECT_FALSE(std::filesystem::exists(LoginFile() + ".bad"));
}

TEST_F(LoginAccounts, AnyOtherLengthGetsTheDefaultsAndKeepsTheOldFileAside) {
  // In order: each earlier file of an unknown length stays under a name of its own, and
  // the operator is told, as for a damaged file of a known length (the defaults'
  // passwords are known to everyone). Only the empty file of a first start is silent.
  const struct {
    size_t length;
    const char* kept;  // empty: nothing to keep
  } cases[] = {{0, ""},         {1, ".bad"},     {100, ".bad2"},  {4799, ".bad3"},
               {8801, ".bad4"}, {8805, ".bad5"}, {8803, ".bad6"}};
  for (const auto& c : cases) {
    // A current-form file cut or grown: its own bytes, not a filler.
    CLogin writer;
    writer.SetDataFolder(wxString::FromUTF8(m_data));
    writer.SetAccount(3, "guard", "night", 20, 1);
    ASSERT_TRUE(writer.SaveAccounts());
    std::string old = ReadFileBytes(LoginFile());
    old.resize(c.length, '\x7F');
    WriteFileBytes(LoginFile(), old);
    m_messages.Clear();
    CLogin login;
    login.SetDataFolder(wxString::FromUTF8(m_data));
    ASSERT_TRUE(login.LoadAccounts()) << c.length;
    EXPECT_EQ(login.UserName(0), "plume") << c.length;
    EXPECT_EQ(ReadFileBytes(LoginFile()).size(), 8804u) << c.length;
    if (*c.kept) {
      EXPECT_EQ(ReadFileBytes(LoginFile() + c.kept), old) << c.length;
      ASSERT_EQ(m_messages.Messages().size(), 1u) << c.length;
      const wxString text = m_messages.Messages()[0].text;
      EXPECT_NE(text.find("damaged"), wxString::npos) << text;
      EXPECT_NE(text.find(wxString::FromUTF8(LoginFile() + c.kept)), wxString::npos) << text;
    } else {
      EXPECT_TRUE(m_messages.Texts().empty()) << c.length;
    }
  }
}

// "Login.dat" holds every operator's password: private to its owner whenever the
// program opens or writes it, whatever its mode before, and never written through a
// link at its own name or at the name of its temporary file.
TEST_F(LoginAccounts, AccountFileIsPrivateAndNeverWrittenThroughALink) {
  const auto modeOf = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(0, ::lstat(path.c_str(), &st)) << path;
    return st.st_mode & 07777;
  };
  ASSERT_TRUE(m_login.LoadAccounts());
  // Opened at start-up: made private although nothing is rewritten.
  ASSERT_EQ(0, ::chmod(LoginFile().c_str(), 0644));
  const std::string before = ReadFileBytes(LoginFile());
  CLogin again;
  again.SetDataFolder(wxString::FromUTF8(m_data));
  ASSERT_TRUE(again.LoadAccounts());
  EXPECT_EQ(modeOf(LoginFile()), 0600u);
  EXPECT_EQ(ReadFileBytes(LoginFile()), before);
  // Written over a wider file, and over a wider leftover temporary file.
  ASSERT_EQ(0, ::chmod(LoginFile().c_str(), 0664));
  WriteFileBytes(LoginFile() + ".tmp", "left by a crash");
  ASSERT_EQ(0, ::chmod((LoginFile() + ".tmp").c_str(), 0666));
  ASSERT_TRUE(m_login.SaveAccounts());
  EXPECT_EQ(modeOf(LoginFile()), 0600u);
  EXPECT_FALSE(std::filesystem::exists(LoginFile() + ".tmp"));
  // Links at the temporary name and at the file's own name: replaced, their targets
  // untouched.
  const std::string elsewhere = m_tmp.File("elsewhere");
  WriteFileBytes(elsewhere, "not a login file");
  ASSERT_EQ(0, ::chmod(elsewhere.c_str(), 0644));
  ASSERT_EQ(0, ::symlink(elsewhere.c_str(), (LoginFile() + ".tmp").c_str()));
  ASSERT_TRUE(m_login.SaveAccounts());
  ASSERT_EQ(0, ::unlink(LoginFile().c_str()));
  ASSERT_EQ(0, ::symlink(elsewhere.c_str(), LoginFile().c_str()));
  ASSERT_TRUE(m_login.SaveAccounts());
  EXPECT_FALSE(std::filesystem::is_symlink(LoginFile()));
  EXPECT_EQ(modeOf(LoginFile()), 0600u);
  EXPECT_EQ(ReadFileBytes(elsewhere), "not a login file");
  EXPECT_EQ(modeOf(elsewhere), 0644u);
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(LoginAccounts, UnopenableFileIsReportedWithItsPathAndLeavesNoAccount) {
  const std::string folder = test::BlockedFolder(m_tmp);
  m_login.SetDataFolder(wxString::FromUTF8(folder));
  m_login.SetAccount(0, "stale", "stale", 0, 1);
  EXPECT_FALSE(m_login.LoadAccounts());
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].caption, wxString::FromUTF8(folder + "Login.dat"));
  EXPECT_FALSE(m_login.CheckCredentials("stale", "stale"));
}

TEST_F(LoginAccounts, SaveFailureKeepsTheStoredAccounts) {
  ASSERT_TRUE(m_login.LoadAccounts());
  const std::string before = ReadFileBytes(LoginFile());
  // The temporary file beside Login.dat cannot be created when a folder holds its name.
  ASSERT_EQ(0, ::mkdir(Data("Login.dat.tmp").c_str(), 0755));
  m_login.SetAccount(0, "changed", "changed", 1, 1);
  EXPECT_FALSE(m_login.SaveAccounts());
  EXPECT_EQ(ReadFileBytes(LoginFile()), before);
  EXPECT_EQ(m_messages.Messages().size(), 1u);
}

// A damaged file kept aside whose defaults cannot be written is never told as replaced:
// the message says the defaults serve this run only, and no "Login.dat" is there.
TEST_F(LoginAccounts, DefaultsThatCannotBeWrittenAreNotToldAsWritten) {
  WriteFileBytes(LoginFile(), std::string(100, '\x7F'));
  // The temporary file beside Login.dat cannot be created when a folder holds its name.
  ASSERT_EQ(0, ::mkdir(Data("Login.dat.tmp").c_str(), 0755));
  ASSERT_TRUE(m_login.LoadAccounts());
  EXPECT_TRUE(m_login.CheckCredentials("ketterwald", "ketterwald"));
  EXPECT_FALSE(std::filesystem::exists(LoginFile()));
  EXPECT_EQ(ReadFileBytes(LoginFile() + ".bad"), std::string(100, '\x7F'));
  ASSERT_EQ(m_messages.Messages().size(), 2u) << "the failed write, then the damaged file";
  const wxString text = m_messages.Messages()[1].text;
  EXPECT_NE(text.find(wxString::FromUTF8(LoginFile() + ".bad")), wxString::npos) << text;
  EXPECT_EQ(text.find("have been written"), wxString::npos) << text;
  EXPECT_NE(text.find("could not be written"), wxString::npos) << text;
}

struct CredentialCase {
  const char* name;
  const char* password;
  int expected;  // account index, or -1 for a refusal
};

TEST_F(LoginAccounts, CredentialsMatchExactly) {
  ASSERT_TRUE(m_login.LoadAccounts());
  m_login.SetAccount(2, "nopass", "", 10, 1);
  m_login.SetAccount(3, "", "orphan", 10, 1);
  m_login.SetAccount(4, "plume", "other", 10, 1);  // same name, later index
  const CredentialCase cases[] = {
      {"plume", "plume", 0},
      {"ketterwald", "ketterwald", 1},
      {"plume", "other", 4},
      {"Plume", "plume", -1},        // case matters
      {"plume", "PLUME", -1},
      {"plum", "plume", -1},         // length must match
      {"plume ", "plume", -1},
      {"nopass", "", -1},            // an empty password never logs in
      {"", "orphan", -1},            // nor an empty name
      {"ketterwald", "plume", -1},
  };
  for (const auto& c : cases) {
    m_login.m_nCurUser = 99;
    const bool ok = m_login.CheckCredentials(c.name, c.password);
    EXPECT_EQ(ok, c.expected >= 0) << c.name << "/" << c.password;
    EXPECT_EQ(m_login.m_nCurUser, c.expected >= 0 ? c.expected : 99) << c.name;
  }
}

struct RightsCase {
  const char* command;
  int rights;
  int level;
  int bit;
  int accessByte;
  bool allowed;
};

TEST_F(LoginAccounts, RightsRuleNeedsTheBitAndTheLevel) {
  // The default operation access table: every entry 00 0A 14 3F.
  uint8_t access[200];
  for (int i = 0; i < 200; ++i) access[i] = "\x00\x0A\x14\x3F"[i % 4];
  const RightsCase cases[] = {
      {"user editor", 0x01, 0, 0, 0, true},
      {"time zones", 0x01, 0, 0, 8, true},
      {"door groups", 0x01, 0, 0, 4, true},
      {"download", 0x01, 0, 0, 24, true},
      {"reader control", 0x01, 0, 0, 40, true},
      {"salary without the bit", 0x01, 63, 2, 2, false},
      {"salary below level 20", 0x04, 19, 2, 2, false},
      {"salary at level 20", 0x04, 20, 2, 2, true},
      {"daily report without bit 1", 0x01, 63, 1, 36, false},
      {"daily report", 0x02, 0, 1, 36, true},
      {"tools byte needs 63", 0x01, 62, 0, 3, false},
      {"tools byte at 63", 0x01, 63, 0, 3, true},
      {"limited cards bit", 0x80, 0, 7, 0, true},
  };
  for (const auto& c : cases) {
    m_login.SetAccount(7, "op", "op", c.level, c.rights);
    m_login.m_nCurUser = 7;
    EXPECT_EQ(m_login.IsAllowed(c.bit, c.accessByte, access), c.allowed) << c.command;
  }
  // Before any login account 0 stands for the operator.
  m_login.SetAccount(0, "visitor", "v", 0, 0x01);
  m_login.m_nCurUser = 0;
  EXPECT_TRUE(m_login.IsAllowed(kRightAccessControl, 0, access));
  EXPECT_FALSE(m_login.IsAllowed(kRightAttendance, 36, access));
}

TEST(NoLoginAccount, OnlyTheExactPrefixSkipsTheLogin) {
  EXPECT_TRUE(IsNoLoginAccount("FreeRun"));
  EXPECT_TRUE(IsNoLoginAccount("FreeRunDesk"));
  EXPECT_FALSE(IsNoLoginAccount("freerun"));
  EXPECT_FALSE(IsNoLoginAccount("FreeRu"));
  EXPECT_FALSE(IsNoLoginAccount(" FreeRun"));
}

}  // namespace
}  // namespace vigil
