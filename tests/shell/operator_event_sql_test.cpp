#include "datastore/client_record_store.h"
#include "platform/profile.h"
#include "scratch_db.h"
#include "shell/operator_event.h"
#include "shell/store_event_target.h"
#include "shell_fixture.h"
#include "bare_record_store.h"

#include <filesystem>

namespace vigil {
namespace {

// The test only inserts events: the store runs no start-up, so only the steps the base
// leaves to the application are given here, empty.
using EventOnlyStore = test::BareRecordStore;

class OperatorEventsInSql : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    ASSERT_TRUE(m_db.Connect(m_store.m_odbc));
    m_store.m_bDbMode = 1;
    m_login.SetEventStore(&m_target);
    m_login.SetClock([] { return wxDateTime(3, wxDateTime::Feb, 2025, 9, 5, 7); });
    m_login.SetAccount(3, wxString::FromUTF8("陳美玲"), "pw", 10, 1);
    m_login.m_nCurUser = 3;
  }

  test::ShellScratchDb m_db;
  EventOnlyStore m_store;
  RecordStoreEventTarget m_target{m_store};
};

TEST_F(OperatorEventsInSql, LoginAndDoorEventsBecomeEventlogRowsAndNoDayFile) {
  ASSERT_TRUE(m_login.WriteOperatorEvent(kEventLogin));
  ASSERT_TRUE(m_login.WriteOperatorEvent(kEventDoorOpen, 5, 2, 3, 0));
  const auto rows = m_db.Rows(
      "SELECT LOG_CODE, LOG_LEN, CTL_NODE, USER_ADDR, DATE_FORMAT(TM_EVENT, '%Y-%m-%d %H:%i:%s'),"
      " HEX(LOG_BUFFER), LOG_TYPE FROM Eventlog ORDER BY REC_INDEX");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "20");
  EXPECT_EQ(rows[0][1], "22");
  EXPECT_EQ(rows[0][2], "3");  // the operator's account index
  EXPECT_EQ(rows[0][3], "3");
  EXPECT_EQ(rows[0][4], "2025-02-03 09:05:07");
  EXPECT_EQ(rows[0][6], "0");
  // Bytes 10 to 33 of the record: the code, 0xAA and the name in UTF-16LE.
  EXPECT_TRUE(rows[0][5].StartsWith("14AA73968E7FB27300")) << rows[0][5];
  EXPECT_EQ(rows[1][0], "24");
  // Caller values at bytes 30 to 33: area, 0, node, reader.
  EXPECT_TRUE(rows[1][5].EndsWith("03000502")) << rows[1][5];
  EXPECT_FALSE(std::filesystem::exists(Events("20250203.msg")));
}

TEST_F(OperatorEventsInSql, FailedInsertIsReportedAsFailure) {
  m_db.Exec("DROP TABLE Eventlog");
  EXPECT_FALSE(m_login.WriteOperatorEvent(kEventDoorClose, 1, 1, 0, 0));
  EXPECT_FALSE(m_messages.Texts().empty());
}

}  // namespace
}  // namespace vigil
