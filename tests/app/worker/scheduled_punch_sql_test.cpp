// The scheduled punch export over "Eventlog" rows of the private MariaDB server: the full
// run at the daily time exports yesterday and today, the repeat after it appends only
// the rows stored since.
#include "app/worker/scheduled_worker.h"

#include "eventlog_table.h"
#include "platform/profile.h"
#include "punch_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vigil::test {
namespace {

// Starts from the shared example punch and changes only the day, the time and the card's low byte;
// month and year stay as the example has them.
EventRecord PunchAt(int day, int hour, int minute) {
  EventRecord r = ExamplePunch();
  r.day = static_cast<uint8_t>(day);
  r.hour = static_cast<uint8_t>(hour);
  r.minute = static_cast<uint8_t>(minute);
  // The card's low byte travels in byte 22; readers copy it to byte 57.
  auto* b = reinterpret_cast<uint8_t*>(&r);
  // The cast keeps the minute of the day modulo 256, so the fixture's four rows get distinct
  // bytes: 17:00 is 1020 and becomes 252, while 00:10, 00:20 and 01:10 give 10, 20 and 70.
  b[22] = b[57] = static_cast<uint8_t>(hour * 60 + minute);
  return r;
}

class ScheduledPunchSql : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestProfile(dir);
    Profile& profile = AppProfile();
    // Daily run at minute 60 (01:00), repeated every 30 minutes, so passes at 01:30 and 02:00 are
    // repeats. The profile must be filled before the settings are loaded from it below.
    profile.WriteProfileInt("Settings", "ATT_CHK_AUTOTEXT", 1);
    profile.WriteProfileInt("Settings", "ATT_AUTOTEXT_TIME", 60);
    profile.WriteProfileInt("Settings", "ATT_CHK_AUTOTEXT_REP", 1);
    profile.WriteProfileInt("Settings", "ATT_AUTOTEXT_TIME_REP", 30);
    ASSERT_TRUE(semaphore.Create(semaphoreName, 1)) << semaphore.LastError();
    CreateEventlogTable(db, ByteColumns::Binary);
    // Only the first three rows are stored here; the tests insert rows[3] themselves, with the
    // next number, 4, to play a punch that arrives after the full run.
    for (size_t i = 0; i < 3; ++i) InsertEventlogRow(db, ByteColumns::Binary, rows[i], i + 1);

    WorkerServices services;
    services.profile = &profile;
    services.semaphoreName = semaphoreName;
    services.events = PunchEventSource{1, &db.Conn()};
    services.makeLookup = [] {
      auto lookup = std::make_unique<FakePunchLookup>();
      lookup->users[25] = MakeUser("A0025");
      return lookup;
    };
    services.report = [this](const wxString& text) { reports.push_back(text.utf8_string()); };
    worker = std::make_unique<ScheduledWorker>(std::move(services));
    LoadAttendanceSettings(profile, settings);
    lookup.users[25] = MakeUser("A0025");
  }
  void TearDown() override { NamedSemaphore::Remove(semaphoreName); }
  // Expected lines come from the exporter itself, with the same profile settings and the same user
  // as the worker's lookup, so the tests check which rows land in which file and in what order,
  // not the line format.
  std::string Line(const EventRecord& r) {
    CTimeClockExporter exporter(settings, lookup);
    return exporter.FormatLine(r).value_or("<filtered>").utf8_string();
  }
  // The date is fixed at 10 May 2024, which makes rows[0] yesterday's punch and the others
  // today's.
  ScheduledWorker::PassOutcome PassAt(int hour, int minute) {
    return worker->Pass(wxDateTime(10, wxDateTime::May, 2024, wxDateTime::wxDateTime_t(hour),
                                   wxDateTime::wxDateTime_t(minute)));
  }

  TempDir dir;
  const wxString semaphoreName = wxString::Format("VigilWorkerSqlTest.%d", int(::getpid()));
  NamedSemaphore semaphore;
  ScratchDatabase db;
  const std::vector<EventRecord> rows = {PunchAt(9, 17, 0), PunchAt(10, 0, 10), PunchAt(10, 0, 20),
                                         PunchAt(10, 1, 10)};
  std::vector<std::string> reports;
  // Declared after `db` and `reports`, which it reaches through a pointer and a callback, so it is
  // destroyed before them.
  std::unique_ptr<ScheduledWorker> worker;
  AttendanceSettings settings;
  FakePunchLookup lookup;
};

TEST_F(ScheduledPunchSql, FullRunThenTheRowsStoredSince) {
  EXPECT_EQ(PassAt(1, 0), ScheduledWorker::PassOutcome::Ran);
  EXPECT_EQ(FileLines(dir.File("data/20240509.txt")), std::vector<std::string>{Line(rows[0])});
  EXPECT_EQ(FileLines(dir.File("data/20240510.txt")), (std::vector<std::string>{Line(rows[1]), Line(rows[2])}));

  InsertEventlogRow(db, ByteColumns::Binary, rows[3], 4);
  EXPECT_EQ(PassAt(1, 30), ScheduledWorker::PassOutcome::Ran);
  // Each earlier line must appear once: a repeat that exported the whole day again would duplicate
  // them.
  EXPECT_EQ(FileLines(dir.File("data/20240510.txt")),
            (std::vector<std::string>{Line(rows[1]), Line(rows[2]), Line(rows[3])}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ScheduledPunchSql, ARunThatCannotReadTheEventsSaysSoAndTheNextGoesOnAfterTheLastPunch) {
  EXPECT_EQ(PassAt(1, 0), ScheduledWorker::PassOutcome::Ran);
  ASSERT_TRUE(reports.empty());
  // Renaming makes the read fail but keeps the rows for the later pass.
  db.Exec("RENAME TABLE Eventlog TO Eventlog_away;");
  PassAt(1, 30);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("The events of 2024-05-10 could not all be read from the database:"), std::string::npos)
      << reports[0];
  db.Exec("RENAME TABLE Eventlog_away TO Eventlog;");
  InsertEventlogRow(db, ByteColumns::Binary, rows[3], 4);
  EXPECT_EQ(PassAt(2, 0), ScheduledWorker::PassOutcome::Ran);
  // The 01:10 punch was stored after the failed 01:30 run, yet the 02:00 run must still pick it
  // up.
  EXPECT_EQ(FileLines(dir.File("data/20240510.txt")),
            (std::vector<std::string>{Line(rows[1]), Line(rows[2]), Line(rows[3])}));
  EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace vigil::test
