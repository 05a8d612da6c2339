// The mail account in file mode: "Default.email" created, read, rewritten and kept
// scrambled with mode 0600.
#include "shell/mail/mail_account.h"
#include "datastore/odbc/odbc_connection.h"
#include "platform/utf16_field.h"
#include "shell/login/access_table.h"
#include "shell_fixture.h"

#include <sys/stat.h>

#include <wx/filefn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace vigil {
namespace {

// m_conn is never connected here, and the stores get 0 as their last argument where the SQL tests
// pass 1, so what a test reads back has to come from the file.
class MailAccountFile : public test::ShellFolders {
 protected:
  wxString Path() const { return wxString::FromUTF8(Data(kMailAccountFileName)); }
  std::string Bytes() const { return test::ReadFileBytes(Data(kMailAccountFileName)); }
  // Gives a new store for each call, so a Read after a Write or an Init cannot lean on members of
  // the store that wrote.
  MailAccountStore Store() { return MailAccountStore(m_conn, m_dialect, 0); }

  // ResetMailAccount comes first because it gives the fields not set here, such as nTimeout, their
  // values. The port of 2525 then tells this account from the default one, which has 25.
  static MailAccountRecord Sample() {
    MailAccountRecord rec;
    ResetMailAccount(rec);
    StoreU16Field(rec.HostName, "mail.example.test");
    StoreU16Field(rec.Password, wxString::FromUTF8("pässwörd"));
    StoreU16Field(rec.Mailto, "guard@example.test");
    rec.nHostPort = 2525;
    rec.dwOptions = 0x1000;
    return rec;
  }
  // ScrambleMailAccount works in place, so it runs on a copy of the record's bytes and rec stays
  // plain. The result is what the file must hold, byte for byte.
  static std::string Scrambled(const MailAccountRecord& rec) {
    std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
    ScrambleMailAccount(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
  }

  ZOdbcConnection m_conn;
  CVigilClientDB_MariaDB m_dialect;
};

TEST_F(MailAccountFile, FirstStartCreatesScrambledDefaultFileReadableOnlyByOwner) {
  MailAccountRecord rec;
  Store().Init(Path(), rec);
  const std::string bytes = Bytes();
  ASSERT_EQ(bytes.size(), 676u);
  struct stat st {};
  ASSERT_EQ(0, ::stat(Data(kMailAccountFileName).c_str(), &st));
  // The mask drops the file type bits that st_mode also carries and leaves the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  MailAccountRecord defaults;
  ResetMailAccount(defaults);
  EXPECT_EQ(bytes, Scrambled(defaults));
  EXPECT_EQ(rec.nHostPort, 25);
  EXPECT_EQ(rec.bAuth, 1);
  EXPECT_EQ(LoadU16Field(rec.UserName), "email_user");
  EXPECT_EQ(LoadU16Field(rec.Password), "lanterns");
  // The password does not stand in the file as plain UTF-16.
  const char16_t plain[] = u"lanterns";
  // Eight characters of two bytes make the 16, without the terminator. The length must be given:
  // each of these characters has a zero byte, at which a string built from the pointer alone would
  // end.
  EXPECT_EQ(bytes.find(std::string(reinterpret_cast<const char*>(plain), 16)), std::string::npos);
  EXPECT_TRUE(m_messages.Texts().empty());
}

// Only a file of exactly 676 bytes is read. One of another length is kept aside (a copy
// only its owner reads) and named before the default account takes its place, at the
// start and at a read alike; the next read takes the reset file in silence.
TEST_F(MailAccountFile, OnlyAFileOfExactly676BytesIsKept) {
  const std::string sample = Scrambled(Sample());
  const std::string copy = Data(kMailAccountFileName) + ".bad";
  MailAccountRecord defaults;
  ResetMailAccount(defaults);
  struct Case {
    std::string content;
    bool kept;
  };
  // The lengths are 675, 677, 676 and 0 bytes: one short, one over, exact and empty.
  for (const Case& c : {Case{sample.substr(0, 675), false}, Case{sample + "x", false},
                        Case{sample, true}, Case{std::string(), false}}) {
    for (const bool atStart : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.content.size() << " " << atStart);
      // The pass before may have left its copy and its message. Both go first, so the checks below
      // see this pass alone.
      std::remove(copy.c_str());
      m_messages.Clear();
      test::WriteFileBytes(Data(kMailAccountFileName), c.content);
      MailAccountRecord rec;
      if (atStart)
        Store().Init(Path(), rec);
      else
        Store().Read(Path(), rec);
      EXPECT_EQ(Bytes(), c.kept ? sample : Scrambled(defaults));
      EXPECT_EQ(rec.nHostPort, c.kept ? 2525 : 25);
      EXPECT_EQ(LoadU16Field(rec.HostName), c.kept ? "mail.example.test" : kDefaultMailHost);
      if (c.kept) {
        EXPECT_TRUE(m_messages.Texts().empty());
        EXPECT_FALSE(wxFileExists(wxString::FromUTF8(copy)));
        continue;
      }
      EXPECT_TRUE(test::ReadFileBytes(copy) == c.content);
      struct stat st {};
      ASSERT_EQ(0, ::stat(copy.c_str(), &st));
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      ASSERT_EQ(m_messages.Texts().size(), 1u);
      EXPECT_EQ(m_messages.Texts()[0], Data(kMailAccountFileName) + ": " + std::to_string(c.content.size()) +
                                           " bytes is no length this file can have. It is kept aside as " + copy +
                                           "; the default mail account takes its place.");
      m_messages.Clear();
      // The file now holds the 676 bytes of the default account, so this read finds nothing to set
      // aside.
      Store().Read(Path(), rec);
      EXPECT_TRUE(m_messages.Texts().empty());
      EXPECT_FALSE(wxFileExists(wxString::FromUTF8(copy + "2")));
    }
  }
}

TEST_F(MailAccountFile, WrittenAccountReadsBackWhole) {
  ASSERT_TRUE(Store().Write(Path(), Sample()));
  MailAccountRecord rec;
  Store().Read(Path(), rec);
  const MailAccountRecord expected = Sample();
  // Compares the raw records, including what stands behind the texts' terminators, so it holds
  // only while the file keeps the whole record and not just its visible texts.
  EXPECT_EQ(0, std::memcmp(&rec, &expected, sizeof rec));
  EXPECT_EQ(LoadU16Field(rec.Password), wxString::FromUTF8("pässwörd"));
}

TEST_F(MailAccountFile, FileThatCannotBeCreatedIsReportedAndDefaultsStay) {
  const wxString path = wxString::FromUTF8(test::BlockedFolder(m_tmp)) + kMailAccountFileName;
  MailAccountRecord rec;
  // The defaults reach rec even though they cannot be written: the port below is 25 although no
  // file exists.
  Store().Init(path, rec);
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_EQ(m_messages.Texts()[0], "Cannot create [" + path.utf8_string() + "] file !");
  EXPECT_EQ(rec.nHostPort, 25);
  m_messages.Clear();
  EXPECT_FALSE(Store().Write(path, Sample()));
  EXPECT_EQ(m_messages.Texts().size(), 1u);
}

TEST_F(MailAccountFile, PasswordCipherRoundTripsAndCutsTheThirtiethCharacter) {
  MailAccountRecord rec = Sample();
  for (auto& c : rec.Password) c = u'x';  // a full field with no terminator
  uint8_t cipher[64];
  EncipherMailPassword(rec, cipher);
  // This record starts with the default password, so the 29 characters below can only have come
  // out of the cipher.
  MailAccountRecord back;
  ResetMailAccount(back);
  DecipherMailPassword(cipher, back);
  EXPECT_EQ(LoadU16Field(back.Password), wxString(29, 'x'));
}

TEST_F(MailAccountFile, EditedTextsAreBoundedByTheirFields) {
  MailAccountRecord rec = Sample();
  MailAccountFields fields = MailFieldsOf(rec);
  EXPECT_EQ(fields.host, "mail.example.test");
  EXPECT_EQ(fields.port, 2525u);
  fields.host = wxString(100, 'h');
  fields.password = wxString(40, 'p');
  fields.copyTo = wxString(100, 'c');
  // Long texts are cut on the way back into the record: 100 characters become 59 in the host and
  // the copy address, and 40 become 29 in the password.
  StoreMailFields(fields, rec);
  EXPECT_EQ(LoadU16Field(rec.HostName), wxString(59, 'h'));
  EXPECT_EQ(LoadU16Field(rec.Password), wxString(29, 'p'));
  EXPECT_EQ(LoadU16Field(rec.Ccto), wxString(59, 'c'));
  // The fields after the texts are untouched by the long copies.
  EXPECT_EQ(rec.nHostPort, 2525);
  EXPECT_EQ(rec.dwOptions, 0x1000u);
  // Neither Sample nor the edit sets nTimeout; 20 is what ResetMailAccount gave it.
  EXPECT_EQ(rec.nTimeout, 20);
}

}  // namespace
}  // namespace vigil
