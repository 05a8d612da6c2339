// The mail account in SQL mode: the one-time migration of "Default.email" into row 0 of
// "Email_Account", the legacy password column, and account texts with quotes and
// backslashes stored through parameters.
#include "datastore/schema/db_dialect.h"
#include "platform/utf16_field.h"
#include "scratch_db.h"
#include "shell/mail/mail_account.h"
#include "shell_fixture.h"

#include <filesystem>

namespace vigil {
namespace {

class MailAccountInSql : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    ASSERT_TRUE(m_db.Connect(m_conn));
    ASSERT_EQ(m_dialect.CheckAndUpgradeSchema(m_conn), 1);
  }

  wxString Path() const { return wxString::FromUTF8(Data(kMailAccountFileName)); }
  MailAccountStore Store() { return MailAccountStore(m_conn, m_dialect, 1); }
  std::vector<std::vector<wxString>> AccountRows() {
    return m_db.Rows(
        "SELECT fid, HostName, Mailto, nHostPort, dwOptions, Password, HEX(xPWD) "
        "FROM Email_Account");
  }

  static MailAccountRecord Sample() {
    MailAccountRecord rec;
    ResetMailAccount(rec);
    StoreU16Field(rec.HostName, "relay.example.test");
    StoreU16Field(rec.Password, "s3cret");
    StoreU16Field(rec.Mailto, "guard@example.test");
    rec.nHostPort = 2525;
    rec.dwOptions = 0x1000;
    return rec;
  }
  void WriteFile(const MailAccountRecord& rec) {
    std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
    ScrambleMailAccount(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    test::WriteFileBytes(Data(kMailAccountFileName), bytes);
  }

  test::ShellScratchDb m_db;
  ZOdbcConnection m_conn;
  CVigilClientDB_MariaDB m_dialect;
};

TEST_F(MailAccountInSql, FileIsMigratedOnceAndSetAside) {
  WriteFile(Sample());
  MailAccountRecord rec;
  Store().Init(Path(), rec);
  auto rows = AccountRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "0");
  EXPECT_EQ(rows[0][1], "relay.example.test");
  EXPECT_EQ(rows[0][2], "guard@example.test");
  EXPECT_EQ(rows[0][3], "2525");  // the file's port, not the column default
  EXPECT_EQ(rows[0][4], "4096");
  EXPECT_EQ(rows[0][5], "");
  EXPECT_FALSE(std::filesystem::exists(Data(kMailAccountFileName)));
  EXPECT_TRUE(std::filesystem::exists(Data("Default.email_prev")));

  MailAccountRecord read;
  Store().Read(Path(), read);
  EXPECT_EQ(LoadU16Field(read.Password), "s3cret");
  EXPECT_EQ(read.nHostPort, 2525);
  EXPECT_EQ(read.dwOptions, 0x1000u);
  EXPECT_EQ(LoadU16Field(read.HostName), "relay.example.test");

  // The next start finds no file and leaves the row alone, even with a new file.
  MailAccountRecord other = Sample();
  StoreU16Field(other.HostName, "other.example.test");
  WriteFile(other);
  Store().Init(Path(), rec);
  rows = AccountRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "relay.example.test");
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(MailAccountInSql, LegacyPasswordColumnIsReadAndReplacedByTheCipherOnSave) {
  MailAccountRecord rec;
  Store().Init(Path(), rec);
  // The legacy column holds the password's character k XOR byte k of the scrambling
  // table, which scrambling zero bytes yields.
  std::string table(93, '\0');
  ScrambleMailAccount(reinterpret_cast<uint8_t*>(table.data()), table.size());
  wxString legacy;
  const char plain[] = "pw42";
  for (int k = 0; k < 4; ++k)
    legacy += wxUniChar(static_cast<unsigned char>(plain[k]) ^ static_cast<uint8_t>(table[k]));
  m_db.Exec("UPDATE Email_Account SET xPWD = NULL, Password = '" + legacy + "' WHERE fid = 0");

  MailAccountRecord read;
  Store().Read(Path(), read);
  EXPECT_EQ(LoadU16Field(read.Password), "pw42");

  ASSERT_TRUE(Store().Write(Path(), read));
  const auto rows = AccountRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][5], "");
  EXPECT_EQ(rows[0][6].length(), 200u);
  MailAccountRecord again;
  Store().Read(Path(), again);
  EXPECT_EQ(LoadU16Field(again.Password), "pw42");
}

TEST_F(MailAccountInSql, TypedTextsWithQuotesAndBackslashesAreStoredAsTyped) {
  MailAccountRecord rec;
  Store().Init(Path(), rec);
  MailAccountRecord typed = Sample();
  const wxString host = "o'neil\\relay.example.test-1234567890abcd";  // 40 characters
  ASSERT_EQ(host.length(), 40u);
  StoreU16Field(typed.HostName, host);
  StoreU16Field(typed.Mailto, "x'); DROP TABLE Email_Account; --");
  StoreU16Field(typed.Ccto, wxString(59, 'c'));  // longer than the 50-character column
  ASSERT_TRUE(Store().Write(Path(), typed));
  MailAccountRecord read;
  Store().Read(Path(), read);
  EXPECT_EQ(LoadU16Field(read.HostName), host);
  EXPECT_EQ(LoadU16Field(read.Mailto), "x'); DROP TABLE Email_Account; --");
  EXPECT_EQ(LoadU16Field(read.Ccto), wxString(50, 'c'));
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(MailAccountInSql, SaveWithoutTheRowCreatesIt) {
  // The start-up could not create the row (its insert failed): the first save does.
  ASSERT_TRUE(Store().Write(Path(), Sample()));
  const auto rows = AccountRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "0");
  EXPECT_EQ(rows[0][1], "relay.example.test");
  MailAccountRecord read;
  Store().Read(Path(), read);
  EXPECT_EQ(LoadU16Field(read.Password), "s3cret");
}

// A table without row 0 reads as an account with no flag, port, time-out, options or
// password; its texts are the defaults.
TEST_F(MailAccountInSql, NoRowReadsAsZerosAndAnEmptyPassword) {
  MailAccountRecord read;
  Store().Read(Path(), read);
  EXPECT_EQ(read.bAuth, 0);
  EXPECT_EQ(read.nHostPort, 0);
  EXPECT_EQ(read.nTimeout, 0);
  EXPECT_EQ(read.dwOptions, 0u);
  EXPECT_EQ(LoadU16Field(read.Password), "");
  EXPECT_EQ(LoadU16Field(read.HostName), kDefaultMailHost);
  EXPECT_EQ(LoadU16Field(read.UserName), "email_user");
  EXPECT_EQ(LoadU16Field(read.MailFrom), "my_email");
  EXPECT_TRUE(m_messages.Texts().empty());
}

// Blanks around a stored text are cut on both ends when it is read; a cell of blanks
// reads as empty.
TEST_F(MailAccountInSql, TextsAreReadWithoutTheirBlanks) {
  MailAccountRecord typed = Sample();
  StoreU16Field(typed.HostName, "  relay.example.test ");
  StoreU16Field(typed.UserName, " clerk");
  StoreU16Field(typed.MailFrom, "desk@example.test   ");
  StoreU16Field(typed.Mailto, "   ");
  StoreU16Field(typed.Ccto, " boss@example.test ");
  ASSERT_TRUE(Store().Write(Path(), typed));
  ASSERT_EQ(AccountRows().at(0).at(1), "  relay.example.test ");
  MailAccountRecord read;
  Store().Read(Path(), read);
  EXPECT_EQ(LoadU16Field(read.HostName), "relay.example.test");
  EXPECT_EQ(LoadU16Field(read.UserName), "clerk");
  EXPECT_EQ(LoadU16Field(read.MailFrom), "desk@example.test");
  EXPECT_EQ(LoadU16Field(read.Mailto), "");
  EXPECT_EQ(LoadU16Field(read.Ccto), "boss@example.test");
}

TEST_F(MailAccountInSql, FailedSaveIsReported) {
  MailAccountRecord rec;
  Store().Init(Path(), rec);
  m_db.Exec("DROP TABLE Email_Account");
  EXPECT_FALSE(Store().Write(Path(), Sample()));
  EXPECT_EQ(m_messages.Texts().size(), 1u);
}

TEST_F(MailAccountInSql, MissingTableIsReportedAndTheFileStays) {
  m_db.Exec("DROP TABLE Email_Account");
  WriteFile(Sample());
  MailAccountRecord rec;
  EXPECT_FALSE(Store().Init(Path(), rec));
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(Data(kMailAccountFileName)));
  // The start-up's read right after gives the defaults without a second box.
  MailAccountRecord quiet;
  Store().Read(Path(), quiet, /*reportFailure=*/false);
  EXPECT_EQ(LoadU16Field(quiet.HostName), kDefaultMailHost);
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  // Reading later (the access dialog) gives the defaults and says why.
  MailAccountRecord read;
  Store().Read(Path(), read);
  EXPECT_EQ(LoadU16Field(read.HostName), kDefaultMailHost);
  EXPECT_EQ(m_messages.Texts().size(), 2u);
}

}  // namespace
}  // namespace vigil
