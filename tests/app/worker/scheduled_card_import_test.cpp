// The scheduled card import with the real importer over the record store, in file mode
// and in SQL mode: the file goes after a good import and stays after a failed one; an
// empty file is left alone.
#include "access/cardtext/card_text_export.h"
#include "access_store_fixture.h"
#include "app/worker/card_text_schedule.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vigil::test {
namespace {

constexpr int kUserCount = 200;
constexpr int kAddress = 7;

class ScheduledCardImportTest : public AccessStoreTest {
 protected:
  void SetUp() override {
    AccessStoreTest::SetUp();
    if (HasFatalFailure()) return;
    m_store.m_nMaxUsers = kUserCount;
    ASSERT_TRUE(m_store.InitUserFile());
    ASSERT_TRUE(m_store.InitDoorMap(Conn()));
    m_layout = LoadCardTextLayout(AppProfile());
    m_layout.exportFirst = m_layout.exportLast = kAddress;
    m_path = wxString::FromUTF8(Data("UserCard.TXT"));
  }

  CardNameTables Names() { return {m_departments, m_second, m_duties}; }

  // The card text file of one named user, whose record is then emptied.
  void MakeCardFile() {
    UserRecord rec{};
    FillBlankUserRecord(rec);
    rec.tag0 = 4321;
    rec.accMode = 0x40;
    StoreU16Field(rec.name, "Imported Name");
    ASSERT_TRUE(m_store.WriteUserRecord(Conn(), kAddress, rec));
    wxString error;
    ASSERT_TRUE(ExportUserText(m_store, Conn(), m_layout, Names(), m_path, -1, error)) << error;
    FillBlankUserRecord(rec);
    ASSERT_TRUE(m_store.WriteUserRecord(Conn(), kAddress, rec));
  }

  CardTextJob Importer() {
    return [this](const wxString& path) {
      CardNameTables names = Names();
      ++m_imports;
      return CardImportJobResult(ImportUserText({m_store, Conn(), m_layout, names, kUserCount, {}, 50}, path));
    };
  }

  wxString StoredName() {
    UserRecord rec{};
    EXPECT_TRUE(m_store.ReadUserRecord(Conn(), kAddress, rec));
    return LoadU16Field(rec.name);
  }

  bool Exists() const { return ::access(m_path.utf8_str(), F_OK) == 0; }

  DepartmentNames m_departments = {};
  DepartmentNames m_second = {};
  DutyNames m_duties = {};
  CardTextLayout m_layout;
  wxString m_path;
  int m_imports = 0;
};

TEST_P(ScheduledCardImportTest, FileRemovedOnlyAfterAGoodImport) {
  // A good import: the user is stored and the file goes.
  MakeCardFile();
  wxString message;
  EXPECT_EQ(RunScheduledCardImport(m_path, Importer(), message), CardImportOutcome::Imported) << message;
  EXPECT_EQ(StoredName(), "Imported Name");
  EXPECT_FALSE(Exists());

  // A store that cannot take the user: the import fails and the file stays as it was.
  MakeCardFile();
  const std::string bytes = ReadFileBytes(m_path.utf8_string());
  if (SqlMode()) {
    m_db->Exec("DROP TABLE Tbl_users_profile;");
  } else {
    const std::string userFile = Data("Default.usr");
    ASSERT_EQ(::unlink(userFile.c_str()), 0);
    ASSERT_EQ(::mkdir(userFile.c_str(), 0755), 0);
  }
  message.clear();
  EXPECT_EQ(RunScheduledCardImport(m_path, Importer(), message), CardImportOutcome::Failed);
  EXPECT_NE(message.Find("the file is kept"), wxNOT_FOUND) << message;
  ASSERT_TRUE(Exists());
  EXPECT_EQ(ReadFileBytes(m_path.utf8_string()), bytes);
  EXPECT_EQ(m_imports, 2);
}

TEST_P(ScheduledCardImportTest, MissingOrEmptyFileIsNotImported) {
  wxString message;
  EXPECT_EQ(RunScheduledCardImport(m_path, Importer(), message), CardImportOutcome::NoFile);
  WriteFileBytes(m_path.utf8_string(), "");
  EXPECT_EQ(RunScheduledCardImport(m_path, Importer(), message), CardImportOutcome::NoFile);
  EXPECT_TRUE(Exists());
  EXPECT_EQ(m_imports, 0);
  EXPECT_TRUE(message.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ScheduledCardImportTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql),
                         ModeName);

}  // namespace
}  // namespace vigil::test
