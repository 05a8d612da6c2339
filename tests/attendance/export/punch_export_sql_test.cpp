// The manual conversion over "Eventlog" rows of the private MariaDB server gives the
// lines that the same events give from a day file.
#include "attendance/export/punch_export_drivers.h"

#include "eventlog_table.h"
#include "punch_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vigil::test {
namespace {

TEST(PunchExportSql, EventlogRowsGiveTheLinesOfTheDayFile) {
  PunchConversionScene scene("VigilPunchSqlTest");
  ASSERT_TRUE(scene.Ready()) << scene.semaphore.LastError();
  const TempDir& dir = scene.dir;
  const wxString& semaphoreName = scene.semaphoreName;
  AttendanceSettings& settings = scene.settings;
  settings.itemSpace = 1;
  settings.hhmm = 1;
  settings.recordOrder[6] = 19;  // message code
  settings.recordOrder[7] = 23;  // area
  FakePunchLookup lookup;
  lookup.users[25] = MakeUser("A0025");

  std::vector<EventRecord> records;
  for (int n = 0; n < 6; ++n) {
    EventRecord r = ExamplePunch();
    r.second = static_cast<uint8_t>(n);
    r.LOG_CODE = n == 2 ? 17 : (n == 4 ? 19 : 11);  // an alarm among the swipes
    reinterpret_cast<uint8_t*>(&r)[22] = static_cast<uint8_t>(10 + n);
    records.push_back(r);
  }
  WriteFileBytes(dir.File("events/20240510.msg"),
                 std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(EventRecord)));
  const PunchConversionResult fromFile =
      ConvertPunchRange(semaphoreName, settings, lookup, PunchEventSource{}, {2024, 5, 10}, {2024, 5, 10});
  ASSERT_EQ(fromFile.status, PunchConversionResult::Done);
  EXPECT_EQ(fromFile.written, 5u);
  const std::vector<std::string> fileLines = FileLines(dir.File("data/20240510.txt"));
  ASSERT_EQ(fileLines.size(), 5u);
  EXPECT_EQ(fileLines[3], "240510,083004,1,3,0000100014,A0025,(M)19,0");

  ScratchDatabase db;
  CreateEventlogTable(db, ByteColumns::Binary);
  for (size_t i = 0; i < records.size(); ++i) InsertEventlogRow(db, ByteColumns::Binary, records[i], i + 1);
  const PunchConversionResult fromSql = ConvertPunchRange(semaphoreName, settings, lookup,
                                                          PunchEventSource{1, &db.Conn()}, {2024, 5, 10},
                                                          {2024, 5, 10});
  ASSERT_EQ(fromSql.status, PunchConversionResult::Done);
  EXPECT_EQ(fromSql.written, 5u);
  EXPECT_EQ(FileLines(dir.File("data/20240510.txt")), fileLines);
}

// The sorted export over "Eventlog" rows picks the same punches as over the day file:
// first and last per user as in/out lines, and the earliest punch of each window. Rows
// come in time order and a datetime column holds no hour 24, so the day file here holds
// the day's punches of real moments in time order too.
TEST(PunchExportSql, SortedExportOfEventlogRowsGivesTheLinesOfTheDayFile) {
  PunchConversionScene scene("VigilSortedPunchSqlTest");
  ASSERT_TRUE(scene.Ready()) << scene.semaphore.LastError();
  const TempDir& dir = scene.dir;
  const wxString& semaphoreName = scene.semaphoreName;
  AttendanceSettings& settings = scene.settings;
  settings.itemSpace = 1;
  settings.hhmm = 2;
  FakePunchLookup lookup;
  lookup.users[25] = MakeUser("A0025");
  lookup.users[26] = MakeUser("A0026");
  std::vector<EventRecord> records = SortingDay();
  std::erase_if(records, [](const EventRecord& r) { return r.hour > 23; });
  std::stable_sort(records.begin(), records.end(), [](const EventRecord& a, const EventRecord& b) {
    return a.hour * 60 + a.minute < b.hour * 60 + b.minute;
  });
  WriteFileBytes(dir.File("events/20240510.msg"),
                 std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(EventRecord)));
  ScratchDatabase db;
  CreateEventlogTable(db, ByteColumns::Binary);
  for (size_t i = 0; i < records.size(); ++i) InsertEventlogRow(db, ByteColumns::Binary, records[i], i + 1);

  const struct {
    int sortUser, zoneRange;
    int orderOfSlot2, orderOfSlot3;  // slots 1..3 hold employee number and these two
    std::vector<std::string> lines;
  } cases[] = {
      {1, 0, 21, 1, {"A0025,A,07:00,18:30", "A0026,A,06:30,21:00"}},
      {0, 1, 1, 21,
       {"A0025,07:00,A", "A0025,08:10,?", "A0025,11:30,B", "A0025,17:45,C", "A0026,06:30,A", "A0026,21:00,D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    settings.checkSortUser = c.sortUser;
    settings.checkZoneRange = c.zoneRange;
    const int layout[10] = {5, c.orderOfSlot2, c.orderOfSlot3, 6, 6, 6, 6, 6, 6, 6};
    std::copy(std::begin(layout), std::end(layout), settings.recordOrder);
    const PunchConversionResult fromFile =
        ConvertPunchRange(semaphoreName, settings, lookup, PunchEventSource{}, {2024, 5, 10}, {2024, 5, 10});
    ASSERT_EQ(fromFile.status, PunchConversionResult::Done);
    EXPECT_EQ(FileLines(dir.File("data/20240510.txt")), c.lines);
    const PunchConversionResult fromSql = ConvertPunchRange(
        semaphoreName, settings, lookup, PunchEventSource{1, &db.Conn()}, {2024, 5, 10}, {2024, 5, 10});
    ASSERT_EQ(fromSql.status, PunchConversionResult::Done);
    EXPECT_EQ(fromSql.written, c.lines.size());
    EXPECT_EQ(FileLines(dir.File("data/20240510.txt")), c.lines);
  }
}

// Without "Eventlog" no day can be read: each day's reading ends, every day of the range
// is tried and named.
TEST(PunchExportSql, EveryDayThatCannotBeReadIsTriedAndNamed) {
  PunchConversionScene scene("VigilUnreadPunchSqlTest");
  ASSERT_TRUE(scene.Ready()) << scene.semaphore.LastError();
  FakePunchLookup lookup;
  ScratchDatabase db;
  const PunchConversionResult result = ConvertPunchRange(scene.semaphoreName, scene.settings, lookup,
                                                         PunchEventSource{1, &db.Conn()}, {2024, 5, 10},
                                                         {2024, 5, 12});
  ASSERT_EQ(result.status, PunchConversionResult::Done);
  EXPECT_EQ(result.written, 0u);
  ASSERT_EQ(result.unreadDays.size(), 3u);
  const wxString message = PunchConversionMessage(result);
  for (const char* day : {"2024-05-10", "2024-05-11", "2024-05-12"})
    EXPECT_TRUE(message.Contains(wxString("The events of ") + day + " could not all be read from the database:"))
        << message;
  EXPECT_TRUE(message.Contains("Eventlog")) << message;
  EXPECT_TRUE(message.Contains("missing from their export: 2024-05-10 2024-05-11 2024-05-12")) << message;
}

// A day whose rows the server cannot give (here a column of "Eventlog" that fails to
// compute for the rows of May 11) ends that day's reading only: the days before and
// after it are converted, and the operator is told which day lacks punches.
TEST(PunchExportSql, ADayThatCannotBeReadEndsThatDayOnlyAndIsNamed) {
  PunchConversionScene scene("VigilOneUnreadDayTest");
  ASSERT_TRUE(scene.Ready()) << scene.semaphore.LastError();
  const TempDir& dir = scene.dir;
  FakePunchLookup lookup;
  lookup.users[25] = MakeUser("A0025");
  ScratchDatabase db;
  CreateEventlogTable(db, ByteColumns::Binary);
  for (int day = 10; day <= 12; ++day) {
    EventRecord r = ExamplePunch();
    r.day = static_cast<uint8_t>(day);
    InsertEventlogRow(db, ByteColumns::Binary, r, uint64_t(day));
  }
  db.Exec("RENAME TABLE Eventlog TO EventlogRows;");
  db.Exec("CREATE VIEW Eventlog AS SELECT REC_INDEX, TM_EVENT, TM_REC, CTL_TYPE, CTL_NODE, SUB_NODE, DOORNO,"
          " LOG_CODE, LOG_SUBCODE, LOG_SUBFUNC, LOG_EXTCODE, LOG_LEVEL, LOG_NUMBER, USER_ADDR, TAG_UID, TAG_PAY,"
          " TAG_BALANCE, LOG_LEN, LOG_BUFFER, LOG_TYPE, LOG_IMAGE, LOG_FLAG,"
          " CASE WHEN DAY(TM_EVENT) = 11 THEN CAST(DAY(TM_EVENT) AS UNSIGNED) - 12 ELSE AREA_CODE END AS AREA_CODE"
          " FROM EventlogRows;");

  const PunchConversionResult result = ConvertPunchRange(scene.semaphoreName, scene.settings, lookup,
                                                         PunchEventSource{1, &db.Conn()}, {2024, 5, 10},
                                                         {2024, 5, 12});
  ASSERT_EQ(result.status, PunchConversionResult::Done);
  EXPECT_EQ(result.written, 2u);
  EXPECT_EQ(FileLines(dir.File("data/20240510.txt")).size(), 1u);
  const std::string unread = dir.File("data/20240511.txt");
  EXPECT_TRUE(!std::filesystem::exists(unread) || FileLines(unread).empty());
  EXPECT_EQ(FileLines(dir.File("data/20240512.txt")).size(), 1u);
  ASSERT_EQ(result.unreadDays.size(), 1u);
  EXPECT_EQ(result.unreadDays[0].day, 11);
  const wxString message = PunchConversionMessage(result);
  EXPECT_TRUE(message.Contains("The events of 2024-05-11 could not all be read from the database:")) << message;
  EXPECT_TRUE(message.Contains("missing from their export: 2024-05-11\n")) << message;
  EXPECT_FALSE(message.Contains("2024-05-10")) << message;
  EXPECT_FALSE(message.Contains("2024-05-12")) << message;
}

}  // namespace
}  // namespace vigil::test
