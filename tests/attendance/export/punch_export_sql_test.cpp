// The manual conversion over "Eventlog" rows of the private MariaDB server gives the
// lines that the same events give from a day file.
#include "attendance/export/punch_export_drivers.h"

#include "eventlog_table.h"
#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "punch_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vigil::test {
namespace {

TEST(PunchExportSql, EventlogRowsGiveTheLinesOfTheDayFile) {
  TempDir dir;
  UseTestProfile(dir);
  const wxString semaphoreName = wxString::Format("VigilPunchSqlTest.%d", int(::getpid()));
  NamedSemaphore semaphore;
  ASSERT_TRUE(semaphore.Create(semaphoreName, 1)) << semaphore.LastError();
  AttendanceSettings settings;
  LoadAttendanceSettings(AppProfile(), settings);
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
  NamedSemaphore::Remove(semaphoreName);
}

}  // namespace
}  // namespace vigil::test
