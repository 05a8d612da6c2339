// I/O point names in the event list with the program's lookup, in file mode and in SQL
// mode on the private MariaDB server: a controller's names are read once for its many
// rows, and the rows made after the I/O point name editor saved show the saved names.
#include "bare_record_store.h"
#include "event_test_data.h"
#include "eventlog/reader/event_reader.h"
#include "eventlog/view/store_event_lookup.h"
#include "link/floorplan/points/io_point_names.h"
#include "shell/login/login_accounts.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace vigil::test {
namespace {

// The parameter: SQL mode.
class IoNamesInRows : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    OpenTestProfile(dir.Path());
    if (GetParam()) {
      ASSERT_TRUE(ConnectTo(store.m_odbc, db.Name()));
      ASSERT_TRUE(store.m_dbMariaDB.CheckAndUpgradeSchema(store.m_odbc));
      store.m_bDbMode = 1;
    }
  }
  // The name column of the row of an I/O point event of node 5 in area 1.
  std::string NameShown(int point, uint8_t state) {
    record = RecordBuilder().Code(54).Byte(11, uint8_t(point >> 8 << 5)).Byte(12, uint8_t(point & 0xFF))
                 .Byte(13, state).Build();
    CopyEventPayload(record);
    decoder.DecodeEvent(decoder.m_nRowCount, 0, false);
    return rows.Text(rows.Count() - 1, 4).utf8_string();
  }

  TempDir dir;
  ScratchDatabase db;
  BareRecordStore store;
  CLogin accounts;
  StoreEventLookup lookup{store, store.m_odbc, nullptr, accounts};
  RecordStoreIoPointNames editor{store};  // the store as the I/O point name editor saves
  EventDecoderSettings settings;
  EventDocumentState doc;
  EventRecord record{};
  EventRowTable rows;
  CEventDecoder decoder{record, rows, lookup, settings, doc};
};

TEST_P(IoNamesInRows, AControllersNamesAreReadOnceForManyRows) {
  for (int point = 0; point < 10; ++point)
    ASSERT_TRUE(editor.Set(1, 5, point, wxString::Format("Point %d", point)));
  const long before = GetParam() ? SessionStatements(store.m_odbc) : 0;
  const uint8_t states[] = {0, 1, 2, 4, 5};
  for (int n = 0; n < 500; ++n) {
    const int point = n % 10;
    ASSERT_EQ(NameShown(point, states[n % 5]), "Point " + std::to_string(point)) << n;
  }
  if (GetParam()) {
    EXPECT_LE(SessionStatements(store.m_odbc) - before, 10L) << "a read a controller, not one for each of 500 rows";
  }
}

TEST_P(IoNamesInRows, RowsAfterTheEditorSavesShowTheSavedName) {
  ASSERT_TRUE(editor.Set(1, 5, 3, "Old pump"));
  EXPECT_EQ(NameShown(3, 0), "Old pump");
  ASSERT_TRUE(editor.Set(1, 5, 3, "New pump"));
  EXPECT_EQ(NameShown(3, 1), "New pump");
  // Another controller's save leaves this one's names as they are.
  ASSERT_TRUE(editor.Set(1, 6, 3, "Elsewhere"));
  EXPECT_EQ(NameShown(3, 2), "New pump");
}

// Rows made together (a report filled, a round of today's list) read each area's door
// names and each controller's point names once; what another station stores meanwhile
// shows from the next round on, without a restart.
TEST_P(IoNamesInRows, NamesAnotherStationStoresShowInTheNextRound) {
  store.m_bHugeDoorGroupMode = 1;
  store.InitDoorNames();
  store.SetDoorName(1, 3, "Front");
  store.SetDoorName(2, 3, "Back");
  ASSERT_TRUE(editor.Set(1, 5, 3, "Pump"));
  // Another station: its own store on the same data folder or database.
  BareRecordStore other;
  other.m_bHugeDoorGroupMode = 1;
  if (GetParam()) {
    ASSERT_TRUE(ConnectTo(other.m_odbc, db.Name()));
    other.m_bDbMode = 1;
  }
  {
    const UserBatch fill(&lookup);
    EXPECT_EQ(lookup.GetDoorName(1, 3), "Front");
    EXPECT_EQ(lookup.GetDoorName(2, 3), "Back");
    EXPECT_EQ(NameShown(3, 0), "Pump");
    other.SetDoorName(1, 3, "Front hall");
    ASSERT_TRUE(other.SetIoPointName(1, 5, 3, "Pump two"));
    // Kept for the rest of the round.
    EXPECT_EQ(lookup.GetDoorName(1, 3), "Front");
    EXPECT_EQ(NameShown(3, 1), "Pump");
  }
  const UserBatch next(&lookup);
  EXPECT_EQ(lookup.GetDoorName(1, 3), "Front hall");
  EXPECT_EQ(lookup.GetDoorName(2, 3), "Back");
  EXPECT_EQ(NameShown(3, 2), "Pump two");
}

INSTANTIATE_TEST_SUITE_P(Modes, IoNamesInRows, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Sql" : "File"; });

}  // namespace
}  // namespace vigil::test
