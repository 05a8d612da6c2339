// The record store's accessors when the database server has just stopped, on a MariaDB
// server of this program's own (the shared one stays up): the operator reads one
// message, the connection's own that the database is lost, and no accessor goes on to a
// second statement that fails the same way and tells it again.
#include "bare_record_store.h"
#include "datastore/record_sql.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "private_mariadb.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

namespace vigil::test {
namespace {

class RecordOutage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<PrivateMariaDb>(); }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    ASSERT_TRUE(server->Ready()) << server->LastOutput();
    m_data = m_tmp.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
    m_db = std::make_unique<ScratchDatabase>();
    m_store.m_odbc.SetTickSource([this] { return m_now; });
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db->Name())) << m_store.m_odbc.m_strLastError;
    ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(m_store.m_odbc));
    m_store.m_bDbMode = 1;
    m_store.m_bHugeDoorGroupMode = 1;
    m_store.m_nMaxUsers = 100;
  }
  void TearDown() override { server->Start(); }

  static std::unique_ptr<PrivateMariaDb> server;
  TempDir m_tmp;
  std::string m_data;
  MessageRecorder m_messages;
  std::unique_ptr<ScratchDatabase> m_db;
  BareRecordStore m_store;
  uint64_t m_now = 5000;
};

std::unique_ptr<PrivateMariaDb> RecordOutage::server;

TEST_F(RecordOutage, AnAccessorThatFindsTheServerStoppedTellsItOnce) {
  const struct {
    const char* name;
    std::function<bool()> run;  // the accessor's result: false, as it failed
  } accessors[] = {
      {"user stored",
       [this] {
         UserRecord rec;
         FillBlankUserRecord(rec);
         StoreU16Field(rec.name, "Kim");
         return m_store.WriteUserRecord(m_store.m_odbc, 3, rec);
       }},
      {"I/O point name read",
       [this] {
         wxString name;
         const int read = m_store.GetIoPointName(1, 5, 3, name);
         EXPECT_EQ(name, "");
         return read != 0;
       }},
      {"I/O point name read for today's list",
       [this] {
         wxString name;
         return m_store.KeptIoPointName(1, 5, 3, name);
       }},
      {"database looked up", [this] { return m_store.m_dbMariaDB.DatabaseExists(m_store.m_odbc, m_db->Name()) != 0; }},
  };
  for (const auto& accessor : accessors) {
    SCOPED_TRACE(accessor.name);
    ASSERT_TRUE(server->Start()) << server->LastOutput();
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db->Name())) << m_store.m_odbc.m_strLastError;
    m_messages.Clear();
    ASSERT_TRUE(server->Stop()) << server->LastOutput();
    EXPECT_FALSE(accessor.run());
    const std::vector<std::string> texts = m_messages.Texts();
    EXPECT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    if (texts.empty()) continue;
    EXPECT_NE(texts[0].find("was lost"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("What failed:"), std::string::npos) << texts[0];
  }
  // No point's name was taken from a file meanwhile: the table may hold another.
  EXPECT_FALSE(wxFileExists(wxString::FromUTF8(m_data + "IO_01_005.dat")));
}

}  // namespace
}  // namespace vigil::test
