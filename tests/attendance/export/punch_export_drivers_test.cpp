// The manual conversion and the immediate export on day files: a range of days, the
// semaphore missing or held, a disk that fills, and two drivers at once, which must
// neither lose nor double a line.
#include "attendance/export/punch_export_drivers.h"

#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "file_size_limit.h"
#include "punch_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace vigil {
namespace {

using test::ExamplePunch;
using test::FileLines;

// A punch of user 25 at second `n` of the day (from 08:00:00), with its own card.
EventRecord NumberedPunch(int n, int day = 10) {
  EventRecord r = ExamplePunch();
  r.day = static_cast<uint8_t>(day);
  r.hour = static_cast<uint8_t>(8 + n / 3600);
  r.minute = static_cast<uint8_t>(n / 60 % 60);
  r.second = static_cast<uint8_t>(n % 60);
  auto* b = reinterpret_cast<uint8_t*>(&r);
  // The card's low word travels in bytes 21-22; readers copy it to bytes 56-57.
  b[21] = b[56] = static_cast<uint8_t>(n >> 8);
  b[22] = b[57] = static_cast<uint8_t>(n);
  return r;
}

class PunchDriversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseTestProfile(dir);
    LoadAttendanceSettings(AppProfile(), settings);
    settings.itemSpace = 1;
    settings.hhmm = 1;
    lookup.users[25] = test::MakeUser("A0025");
    semaphoreName = wxString::Format("VigilPunchTest.%d.%s", int(::getpid()),
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(semaphore.Create(semaphoreName, 1)) << semaphore.LastError();
  }
  void TearDown() override { NamedSemaphore::Remove(semaphoreName); }

  void WriteDay(int day, const std::vector<EventRecord>& records, const std::string& tail = {}) {
    std::string bytes(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(EventRecord));
    test::WriteFileBytes(dir.File(wxString::Format("events/202405%02d.msg", day).utf8_string()), bytes + tail);
  }

  // The line the exporter writes for a record, for comparisons.
  std::string LineOf(const EventRecord& record) {
    CTimeClockExporter exporter(settings, lookup);
    return exporter.FormatLine(record).value_or("<filtered>").utf8_string();
  }

  PunchConversionResult Convert(PunchDay start, PunchDay end) {
    return ConvertPunchRange(semaphoreName, settings, lookup, PunchEventSource{}, start, end);
  }

  test::TempDir dir;
  AttendanceSettings settings;
  test::FakePunchLookup lookup;
  wxString semaphoreName;
  NamedSemaphore semaphore;
};

TEST_F(PunchDriversTest, RangeOfDaysConverted) {
  EventRecord alarm = NumberedPunch(5);
  alarm.LOG_CODE = 17;
  WriteDay(10, {NumberedPunch(1), alarm, NumberedPunch(2)});
  // The 11th ends in a record the server is still writing: it is not exported.
  const EventRecord halfWritten = NumberedPunch(9, 11);
  WriteDay(11, {NumberedPunch(3, 11)}, std::string(reinterpret_cast<const char*>(&halfWritten), 60));

  const PunchConversionResult result = Convert({2024, 5, 10}, {2024, 5, 11});
  ASSERT_EQ(result.status, PunchConversionResult::Done);
  EXPECT_EQ(result.written, 3u);
  EXPECT_EQ(result.failed, 0u);
  EXPECT_EQ(PunchConversionMessage(result), "");
  EXPECT_EQ(FileLines(dir.File("data/20240510.txt")),
            (std::vector<std::string>{LineOf(NumberedPunch(1)), LineOf(NumberedPunch(2))}));
  EXPECT_EQ(FileLines(dir.File("data/20240511.txt")), std::vector<std::string>{LineOf(NumberedPunch(3, 11))});

  // An end before the start still converts the start day, from an empty file.
  const PunchConversionResult again = Convert({2024, 5, 10}, {2024, 4, 1});
  EXPECT_EQ(again.written, 2u);
  EXPECT_EQ(FileLines(dir.File("data/20240510.txt")).size(), 2u);
}

TEST_F(PunchDriversTest, SemaphoreMissingOrHeld) {
  WriteDay(10, {NumberedPunch(1)});
  ASSERT_TRUE(semaphore.Wait(std::chrono::milliseconds(0)));
  const PunchConversionResult busy = Convert({2024, 5, 10}, {2024, 5, 10});
  EXPECT_EQ(busy.status, PunchConversionResult::Busy);
  EXPECT_EQ(PunchConversionMessage(busy), "Duty transfer is busy, try again later !");
  wxString error;
  EXPECT_EQ(ExportLivePunch(semaphoreName, settings, lookup, NumberedPunch(1), {2024, 5, 10}, error),
            LiveExportResult::Skipped);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(::access(dir.File("data/20240510.txt").c_str(), F_OK), -1);
  semaphore.Release();

  NamedSemaphore::Remove(semaphoreName);
  const PunchConversionResult missing = Convert({2024, 5, 10}, {2024, 5, 10});
  EXPECT_EQ(missing.status, PunchConversionResult::NoSemaphore);
  EXPECT_EQ(PunchConversionMessage(missing), "VigilClient duty transfer is filed, try restart system !");
}

TEST_F(PunchDriversTest, FailedLinesAreReportedNotCounted) {
  WriteDay(10, {NumberedPunch(1), NumberedPunch(2)});
  // The temporary folder is a file: no working copy can be made.
  AppProfile().WriteProfileString("Files", "PathTmp", wxString::FromUTF8(dir.File("blocked/")));
  test::WriteFileBytes(dir.File("blocked"), "a file");
  const PunchConversionResult result = Convert({2024, 5, 10}, {2024, 5, 10});
  EXPECT_EQ(result.status, PunchConversionResult::Done);
  EXPECT_EQ(result.written, 0u);
  EXPECT_EQ(result.failed, 2u);
  EXPECT_NE(PunchConversionMessage(result).Find("could not be written"), wxNOT_FOUND);
  wxString error;
  EXPECT_EQ(ExportLivePunch(semaphoreName, settings, lookup, NumberedPunch(3), {2024, 5, 10}, error),
            LiveExportResult::Failed);
  EXPECT_NE(error.Find("blocked"), wxNOT_FOUND) << error;
}

// A disk that fills part way through a conversion: the lines that fit are written and
// counted, every later line is counted as failed, and the published file ends in a whole
// line.
TEST_F(PunchDriversTest, FullDiskPartWayThroughAConversion) {
  std::vector<EventRecord> day;
  for (int n = 0; n < 3000; ++n) day.push_back(NumberedPunch(n));
  WriteDay(10, day);
  size_t fitting = 0;
  for (int n = 0; n < 100; ++n) fitting += LineOf(NumberedPunch(n)).size() + 2;
  PunchConversionResult result;
  {
    test::FileSizeLimit limit(fitting + 20);
    ASSERT_TRUE(limit.IsSet());
    result = Convert({2024, 5, 10}, {2024, 5, 10});
  }
  EXPECT_EQ(result.written, 100u);
  EXPECT_EQ(result.failed, 2900u);
  EXPECT_NE(PunchConversionMessage(result).Find("could not be written"), wxNOT_FOUND);
  const std::vector<std::string> lines = FileLines(dir.File("data/20240510.txt"));
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.back(), LineOf(NumberedPunch(99)));
  EXPECT_EQ(test::ReadFileBytes(dir.File("data/20240510.txt")).size(), fitting);
}

// Two threads export live punches into the same day file at once: every punch is in the
// file exactly once.
TEST_F(PunchDriversTest, TwoLiveExportersLoseAndDoubleNothing) {
  constexpr int kEach = 150;
  std::atomic<int> failures{0};
  auto run = [&](int first) {
    for (int n = first; n < first + kEach; ++n) {
      wxString error;
      if (ExportLivePunch(semaphoreName, settings, lookup, NumberedPunch(n), {2024, 5, 10}, error) !=
          LiveExportResult::Written)
        ++failures;
    }
  };
  std::thread a(run, 0), b(run, kEach);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  std::vector<std::string> lines = FileLines(dir.File("data/20240510.txt"));
  std::vector<std::string> expected;
  for (int n = 0; n < 2 * kEach; ++n) expected.push_back(LineOf(NumberedPunch(n)));
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
}

// Two manual conversions of the same day at once: the second waits for the first or
// says that the export is busy; either way the file holds every punch once.
TEST_F(PunchDriversTest, TwoConversionsSerialise) {
  std::vector<EventRecord> day;
  for (int n = 0; n < 5000; ++n) day.push_back(NumberedPunch(n));
  WriteDay(10, day);
  PunchConversionResult results[2];
  std::thread a([&] { results[0] = Convert({2024, 5, 10}, {2024, 5, 10}); });
  std::thread b([&] { results[1] = Convert({2024, 5, 10}, {2024, 5, 10}); });
  a.join();
  b.join();
  int done = 0;
  for (const PunchConversionResult& r : results) {
    if (r.status == PunchConversionResult::Done) {
      ++done;
      EXPECT_EQ(r.written, 5000u);
    } else {
      EXPECT_EQ(r.status, PunchConversionResult::Busy);
    }
  }
  EXPECT_GE(done, 1);
  const std::vector<std::string> lines = FileLines(dir.File("data/20240510.txt"));
  ASSERT_EQ(lines.size(), 5000u);
  for (int n = 0; n < 5000; n += 499) EXPECT_EQ(lines[static_cast<size_t>(n)], LineOf(NumberedPunch(n)));
}

}  // namespace
}  // namespace vigil
