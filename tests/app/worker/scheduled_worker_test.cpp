// The scheduled worker's passes on day files and real export files, driven by a clock
// of the test's own: the full run and the increments after it, the quiet minutes before
// midnight, a pass already made in its minute, the export semaphore held elsewhere, the
// card text jobs' minutes (by default those the card text format dialog shows), and a
// new day whose roll-over minutes the worker never saw because it was kept waiting.
#include "app/worker/scheduled_worker.h"

#include "platform/profile.h"
#include "punch_test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vigil {
namespace {

using test::FileLines;
using Outcome = ScheduledWorker::PassOutcome;

// A punch of user 25 on 2024-05-`day` at second `n` of the day, with its own card.
EventRecord Punch(int day, int n) {
  EventRecord r = test::ExamplePunch();
  r.day = static_cast<uint8_t>(day);
  r.hour = static_cast<uint8_t>(n / 3600);
  r.minute = static_cast<uint8_t>(n / 60 % 60);
  r.second = static_cast<uint8_t>(n % 60);
  auto* b = reinterpret_cast<uint8_t*>(&r);
  b[21] = b[56] = static_cast<uint8_t>(n >> 8);
  b[22] = b[57] = static_cast<uint8_t>(n);
  return r;
}

wxDateTime At(int day, int hour, int minute, int second = 0) {
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::May, 2024,
                    static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute),
                    static_cast<wxDateTime::wxDateTime_t>(second));
}

class ScheduledWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseTestProfile(dir);
    Profile& profile = AppProfile();
    profile.WriteProfileInt("Settings", "ATT_ITEM_SPACE", 1);
    profile.WriteProfileInt("Settings", "HHMM", 1);
    profile.WriteProfileInt("Settings", "ATT_CHK_AUTOTEXT", 1);
    profile.WriteProfileInt("Settings", "ATT_AUTOTEXT_TIME", 60);
    profile.WriteProfileInt("Settings", "ATT_CHK_AUTOTEXT_REP", 1);
    profile.WriteProfileInt("Settings", "ATT_AUTOTEXT_TIME_REP", 30);
    semaphoreName = wxString::Format("VigilWorkerTest.%d.%s", int(::getpid()),
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    NamedSemaphore::Remove(semaphoreName);
    ASSERT_TRUE(semaphore.Create(semaphoreName, 1)) << semaphore.LastError();
  }
  void TearDown() override { NamedSemaphore::Remove(semaphoreName); }

  WorkerServices Services() {
    WorkerServices services;
    services.profile = &AppProfile();
    services.semaphoreName = semaphoreName;
    services.makeLookup = [] {
      auto lookup = std::make_unique<test::FakePunchLookup>();
      lookup->users[25] = test::MakeUser("A0025");
      return lookup;
    };
    services.importCards = [this](const wxString& path) {
      imports.push_back(path.utf8_string());
      return CardJobResult{true, {}};
    };
    services.exportCards = [this](const wxString& path) {
      exports.push_back(path.utf8_string());
      return CardJobResult{true, {}};
    };
    services.report = [this](const wxString& text) {
      std::lock_guard<std::mutex> lock(reportsMutex);
      reports.push_back(text.utf8_string());
    };
    return services;
  }

  // Appends records to the day file of 2024-05-`day`.
  void AppendDay(int day, const std::vector<EventRecord>& records) {
    const std::string path = DayFile(day);
    std::string bytes = ::access(path.c_str(), F_OK) == 0 ? test::ReadFileBytes(path) : std::string();
    bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(EventRecord));
    test::WriteFileBytes(path, bytes);
  }
  std::string DayFile(int day) const { return dir.File(wxString::Format("events/202405%02d.msg", day).utf8_string()); }
  std::string ExportFile(int day) const { return dir.File(wxString::Format("data/202405%02d.txt", day).utf8_string()); }
  bool Exists(const std::string& path) const { return ::access(path.c_str(), F_OK) == 0; }

  // The export lines of punches.
  std::vector<std::string> LinesOf(const std::vector<EventRecord>& records) {
    AttendanceSettings settings;
    LoadAttendanceSettings(AppProfile(), settings);
    test::FakePunchLookup lookup;
    lookup.users[25] = test::MakeUser("A0025");
    CTimeClockExporter exporter(settings, lookup);
    std::vector<std::string> lines;
    for (const EventRecord& r : records) lines.push_back(exporter.FormatLine(r).value_or("<filtered>").utf8_string());
    return lines;
  }

  test::TempDir dir;
  wxString semaphoreName;
  NamedSemaphore semaphore;
  std::vector<std::string> imports, exports;
  std::mutex reportsMutex;
  std::vector<std::string> reports;
};

TEST_F(ScheduledWorkerTest, FullRunThenIncrements) {
  const std::vector<EventRecord> yesterday = {Punch(9, 8 * 3600), Punch(9, 17 * 3600)};
  AppendDay(9, yesterday);
  std::vector<EventRecord> today = {Punch(10, 10), Punch(10, 20 * 60)};
  AppendDay(10, today);
  ScheduledWorker worker(Services());

  // Nothing is due before 01:00.
  EXPECT_EQ(worker.Pass(At(10, 0, 59)), Outcome::Ran);
  EXPECT_FALSE(Exists(ExportFile(9)));
  EXPECT_FALSE(Exists(ExportFile(10)));

  // 01:00: yesterday once more, and today so far.
  EXPECT_EQ(worker.Pass(At(10, 1, 0)), Outcome::Ran);
  EXPECT_EQ(FileLines(ExportFile(9)), LinesOf(yesterday));
  EXPECT_EQ(FileLines(ExportFile(10)), LinesOf(today));
  // A second pass in the same minute does nothing.
  AppendDay(10, {Punch(10, 3600 + 5)});
  today.push_back(Punch(10, 3600 + 5));
  EXPECT_EQ(worker.Pass(At(10, 1, 0, 40)), Outcome::Waiting);
  EXPECT_EQ(FileLines(ExportFile(10)).size(), 2u);

  // 01:15 is no repeat minute.
  EXPECT_EQ(worker.Pass(At(10, 1, 15)), Outcome::Ran);
  EXPECT_EQ(FileLines(ExportFile(10)).size(), 2u);

  // 01:30 and 02:00: only what came after the last punch exported, even one of the
  // same second as it.
  AppendDay(10, {Punch(10, 3600 + 5)});
  today.push_back(Punch(10, 3600 + 5));
  EXPECT_EQ(worker.Pass(At(10, 1, 30)), Outcome::Ran);
  EXPECT_EQ(FileLines(ExportFile(10)), LinesOf(today));
  const std::vector<EventRecord> later = {Punch(10, 3600 + 40 * 60), Punch(10, 3600 + 50 * 60)};
  AppendDay(10, later);
  today.insert(today.end(), later.begin(), later.end());
  EXPECT_EQ(worker.Pass(At(10, 2, 0)), Outcome::Ran);
  EXPECT_EQ(FileLines(ExportFile(10)), LinesOf(today));
  // Yesterday's file was written once.
  EXPECT_EQ(FileLines(ExportFile(9)), LinesOf(yesterday));
  EXPECT_TRUE(reports.empty());
}

// With "ATT_CHK_SORTUSER" the full run's export of yesterday keeps each user's first and
// last punch; today's file goes on taking every punch.
TEST_F(ScheduledWorkerTest, FullRunSortsYesterdayWhenTheSettingsSort) {
  AppProfile().WriteProfileInt("Settings", "ATT_CHK_SORTUSER", 1);
  const std::vector<EventRecord> yesterday = {Punch(9, 8 * 3600), Punch(9, 12 * 3600), Punch(9, 17 * 3600)};
  AppendDay(9, yesterday);
  const std::vector<EventRecord> today = {Punch(10, 10), Punch(10, 20 * 60), Punch(10, 40 * 60)};
  AppendDay(10, today);
  ScheduledWorker worker(Services());
  EXPECT_EQ(worker.Pass(At(10, 1, 0)), Outcome::Ran);
  EXPECT_EQ(FileLines(ExportFile(9)), LinesOf({yesterday[0], yesterday[2]}));
  EXPECT_EQ(FileLines(ExportFile(10)), LinesOf(today));
  EXPECT_TRUE(reports.empty());
}

// Field kind 21 prints the letter the worker's exporter was last given: the class of the
// last punch of yesterday's sorted export, on today's lines of that run and of every later
// run of the worker.
TEST_F(ScheduledWorkerTest, TheClassLetterLastSetStaysForLaterRuns) {
  Profile& profile = AppProfile();
  profile.WriteProfileInt("Settings", "ATT_CHK_SORTUSER", 1);
  const int layout[10] = {5, 1, 21, 6, 6, 6, 6, 6, 6, 6};
  for (int slot = 0; slot < 10; ++slot)
    profile.WriteProfileInt("Settings", wxString::Format("ATT_REC_ORDER%d", slot + 1), layout[slot]);
  AppendDay(9, {Punch(9, 8 * 3600), Punch(9, 17 * 3600)});  // classes '?' and 'C'
  AppendDay(10, {Punch(10, 10)});
  ScheduledWorker worker(Services());
  EXPECT_EQ(worker.Pass(At(10, 1, 0)), Outcome::Ran);
  EXPECT_EQ(FileLines(ExportFile(9)), (std::vector<std::string>{"A0025,080000,?", "A0025,170000,C"}));
  EXPECT_EQ(FileLines(ExportFile(10)), std::vector<std::string>{"A0025,000010,C"});
  AppendDay(10, {Punch(10, 3600 + 20 * 60)});
  EXPECT_EQ(worker.Pass(At(10, 1, 30)), Outcome::Ran);
  EXPECT_EQ(FileLines(ExportFile(10)), (std::vector<std::string>{"A0025,000010,C", "A0025,012000,C"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ScheduledWorkerTest, NothingInTheQuietMinutesBeforeMidnight) {
  Profile& profile = AppProfile();
  profile.WriteProfileInt("Settings", "ATT_CHK_AUTOTEXT_REP", 0);
  profile.WriteProfileInt("Settings", "CARD_CHK_AUTOIMPORT", 1);
  profile.WriteProfileInt("Settings", "CARD_CHK_AUTOEXPORT", 1);
  profile.WriteProfileString("Settings", "CARD_TEXT_PathName", wxString::FromUTF8(dir.File("data/")));
  profile.WriteProfileString("Settings", "CARD_TEXT_FileName", "UserCard.TXT");
  test::WriteFileBytes(dir.File("data/UserCard.TXT"), "header\r\n");
  AppendDay(10, {Punch(10, 10)});
  ScheduledWorker worker(Services());
  for (int minute = 1436; minute < 1440; ++minute) {
    SCOPED_TRACE(minute);
    profile.WriteProfileInt("Settings", "ATT_AUTOTEXT_TIME", minute);
    profile.WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT", minute);
    profile.WriteProfileInt("Settings", "CARD_TIME_AUTOEXPORT3", minute);
    EXPECT_EQ(worker.Pass(At(10, minute / 60, minute % 60)), Outcome::Waiting);
  }
  EXPECT_FALSE(Exists(ExportFile(10)));
  EXPECT_TRUE(imports.empty());
  EXPECT_TRUE(exports.empty());

  // The same jobs one minute earlier run, each once.
  profile.WriteProfileInt("Settings", "ATT_AUTOTEXT_TIME", 1435);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT", 1435);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT2nd", 1435);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOEXPORT3", 1435);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOEXPORT5", 1435);
  EXPECT_EQ(worker.Pass(At(11, 23, 55)), Outcome::Ran);
  EXPECT_EQ(worker.Pass(At(11, 23, 55, 30)), Outcome::Waiting);
  EXPECT_TRUE(Exists(ExportFile(10)));
  EXPECT_EQ(imports, std::vector<std::string>{dir.File("data/UserCard.TXT")});
  EXPECT_EQ(exports, std::vector<std::string>{dir.File("data/UserCard.TXT")});
}

// With only the check box stored, the import runs when and where the card text format
// dialog shows it would: at 07:30 and 13:00, the file "UserCard.TXT" of the data folder.
// Two import times of one minute import once in it.
TEST_F(ScheduledWorkerTest, CardImportRunsAsTheFormatDialogShowsItsDefaults) {
  AppProfile().WriteProfileInt("Settings", "ATT_CHK_AUTOTEXT", 0);
  AppProfile().WriteProfileInt("Settings", "CARD_CHK_AUTOIMPORT", 1);
  const std::string file = dir.File("data/UserCard.TXT");
  test::WriteFileBytes(file, "header\r\n");
  const struct {
    const char* what;
    int first, second;  // stored import times; -1 none stored
    std::vector<int> minutes;
  } cases[] = {{"defaults", -1, -1, {450, 780}}, {"both at 07:30", 450, 450, {450}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.first >= 0) AppProfile().WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT", c.first);
    if (c.second >= 0) AppProfile().WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT2nd", c.second);
    std::vector<int> minutes;
    int minute = 0;
    WorkerServices services = Services();
    // Each import fails, so the file stays for the next.
    services.importCards = [&](const wxString& path) {
      EXPECT_EQ(path.utf8_string(), file);
      minutes.push_back(minute);
      return CardJobResult{false, "kept"};
    };
    ScheduledWorker worker(std::move(services));
    for (minute = 0; minute < 1436; ++minute) worker.Pass(At(10, minute / 60, minute % 60));
    EXPECT_EQ(minutes, c.minutes);
  }
}

// The card jobs may wait for an operator's dialog on the main thread: they run with the
// export semaphore let go, so that no punch export waits for them.
TEST_F(ScheduledWorkerTest, CardJobsRunWithTheExportSemaphoreFree) {
  AppProfile().WriteProfileInt("Settings", "CARD_CHK_AUTOIMPORT", 1);
  test::WriteFileBytes(dir.File("data/UserCard.TXT"), "header\r\n");
  WorkerServices services = Services();
  int imports = 0;
  services.importCards = [&](const wxString&) {
    ++imports;
    const bool free = semaphore.Wait(std::chrono::milliseconds(0));
    if (free) semaphore.Release();
    EXPECT_TRUE(free) << "the card import ran holding the export semaphore";
    return CardJobResult{true, {}};
  };
  ScheduledWorker worker(std::move(services));
  EXPECT_EQ(worker.Pass(At(10, 7, 30)), Outcome::Ran);
  EXPECT_EQ(imports, 1);
}

TEST_F(ScheduledWorkerTest, ZeroRepeatTimeRunsTheDailyExportOnly) {
  AppProfile().WriteProfileInt("Settings", "ATT_AUTOTEXT_TIME_REP", 0);
  AppendDay(10, {Punch(10, 10)});
  ScheduledWorker worker(Services());
  for (int minute = 0; minute < 1436; ++minute) worker.Pass(At(10, minute / 60, minute % 60));
  EXPECT_EQ(worker.RepeatState().lastRepeatMinute, 60);
  EXPECT_EQ(FileLines(ExportFile(10)), LinesOf({Punch(10, 10)}));
}

TEST_F(ScheduledWorkerTest, SemaphoreHeldElsewhereSkipsThePass) {
  AppendDay(10, {Punch(10, 10)});
  ScheduledWorker worker(Services());
  ASSERT_TRUE(semaphore.Wait(std::chrono::milliseconds(0)));
  EXPECT_EQ(worker.Pass(At(10, 1, 0)), Outcome::Busy);
  EXPECT_FALSE(Exists(ExportFile(10)));
  semaphore.Release();
  // The same minute is tried again, and runs.
  EXPECT_EQ(worker.Pass(At(10, 1, 0, 1)), Outcome::Ran);
  EXPECT_TRUE(Exists(ExportFile(10)));

  NamedSemaphore::Remove(semaphoreName);
  ScheduledWorker orphan(Services());
  EXPECT_EQ(orphan.Pass(At(10, 1, 30)), Outcome::Waiting);
  EXPECT_EQ(orphan.Pass(At(10, 1, 31)), Outcome::Waiting);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("try restart system"), std::string::npos);
}

// The worker's thread on a clock of the test's own. A card import at 23:50 waits on the
// UI thread, which stays busy until 01:30 of the next day, so the worker sees none of
// the minutes before midnight. Its first pass of the new day must start the day
// afresh: a full run with every punch of the new day, not an increment after the last
// punch of the day before.
TEST_F(ScheduledWorkerTest, NewDayStartsAfreshWhenTheLastMinutesWereMissed) {
  Profile& profile = AppProfile();
  profile.WriteProfileInt("Settings", "CARD_CHK_AUTOIMPORT", 1);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT", 23 * 60 + 50);
  profile.WriteProfileString("Settings", "CARD_TEXT_PathName", wxString::FromUTF8(dir.File("data/")));
  profile.WriteProfileString("Settings", "CARD_TEXT_FileName", "UserCard.TXT");
  test::WriteFileBytes(dir.File("data/UserCard.TXT"), "header\r\n");
  // Day 10 ends with a punch at 23:40; day 11 has punches at 00:10 and 01:20.
  AppendDay(10, {Punch(10, 10), Punch(10, 23 * 3600 + 40 * 60)});
  const std::vector<EventRecord> day11 = {Punch(11, 10 * 60), Punch(11, 3600 + 20 * 60)};
  AppendDay(11, day11);

  std::mutex mutex;
  std::condition_variable changed;
  wxDateTime now = At(10, 23, 50);
  bool uiBusy = false, uiReleased = false;
  int workerNice = 0;
  WorkerServices services = Services();
  services.importCards = [&](const wxString&) {
    std::unique_lock<std::mutex> lock(mutex);
    workerNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    uiBusy = true;
    changed.notify_all();
    changed.wait(lock, [&] { return uiReleased; });
    return CardJobResult{true, {}};
  };
  ScheduledWorker worker(std::move(services));
  // Day 10's export at 01:00 leaves the repeat after the 23:40 punch.
  EXPECT_EQ(worker.Pass(At(10, 1, 0)), Outcome::Ran);
  EXPECT_EQ(worker.RepeatState().lastSecond, 23 * 3600 + 40 * 60);

  worker.Start([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return now;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  {
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(changed.wait_until(lock, deadline, [&] { return uiBusy; })) << "the import never started";
    now = At(11, 1, 30);
    uiReleased = true;
  }
  changed.notify_all();
  while (!Exists(ExportFile(11)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  worker.Stop();
  EXPECT_EQ(FileLines(ExportFile(11)), LinesOf(day11));
  EXPECT_TRUE(reports.empty());
  // The worker's thread runs at the lowest priority.
  EXPECT_EQ(workerNice, 19);
}

}  // namespace
}  // namespace vigil
