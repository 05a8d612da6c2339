#include "shell/frame/main_timer_logic.h"
#include "shell/single_instance.h"
#include "beep_recorder.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace vigil {
namespace {

wxDateTime At(int y, int mo, int d, int h, int mi, int s) {
  return wxDateTime(wxDateTime::wxDateTime_t(d), wxDateTime::Month(mo - 1), y,
                    wxDateTime::wxDateTime_t(h), wxDateTime::wxDateTime_t(mi),
                    wxDateTime::wxDateTime_t(s));
}

TEST(MainTimer, RollsOverOnceOnTheFirstTickOfANewDay) {
  MainTimerLogic timer(At(2025, 2, 3, 10, 0, 0));
  EXPECT_FALSE(timer.OnTick(At(2025, 2, 3, 23, 59, 59)).rollOver);
  const auto first = timer.OnTick(At(2025, 2, 4, 0, 0, 0));
  EXPECT_TRUE(first.rollOver);
  EXPECT_EQ(first.dayFile, "20250204.msg");
  EXPECT_FALSE(timer.OnTick(At(2025, 2, 4, 0, 0, 1)).rollOver);
  EXPECT_FALSE(timer.OnTick(At(2025, 2, 4, 0, 0, 57)).rollOver);
}

TEST(MainTimer, BusyFirstMinuteDoesNotMissTheRollOver) {
  MainTimerLogic timer(At(2025, 2, 3, 23, 59, 0));
  // The UI thread was busy from before midnight until 00:03:10.
  const auto late = timer.OnTick(At(2025, 2, 4, 0, 3, 10));
  EXPECT_TRUE(late.rollOver);
  EXPECT_EQ(late.dayFile, "20250204.msg");
  // A program started after midnight does not roll over to the day it started on.
  MainTimerLogic fresh(At(2025, 2, 4, 0, 0, 30));
  EXPECT_FALSE(fresh.OnTick(At(2025, 2, 4, 0, 0, 31)).rollOver);
}

TEST(MainTimer, FloorPlansRepaintEvery121SecondsBeforeAndAfterMidnight) {
  wxDateTime now = At(2025, 2, 3, 23, 50, 0);
  MainTimerLogic timer(now);
  std::vector<wxDateTime> repaints;
  for (int tick = 0; tick < 20 * 60; ++tick) {
    if (timer.OnTick(now).redrawPlans) repaints.push_back(now);
    now += wxTimeSpan::Second();
  }
  ASSERT_GT(repaints.size(), 8u);
  int beforeMidnight = 0, afterMidnight = 0;
  for (size_t i = 1; i < repaints.size(); ++i) {
    const auto gap = (repaints[i] - repaints[i - 1]).GetSeconds().ToLong();
    if (repaints[i].GetDay() == 3) {
      EXPECT_EQ(gap, 121) << repaints[i].FormatISOCombined().utf8_string();
      ++beforeMidnight;
    } else if (repaints[i - 1].GetDay() == 4) {
      EXPECT_EQ(gap, 121) << repaints[i].FormatISOCombined().utf8_string();
      ++afterMidnight;
    }
  }
  EXPECT_GT(beforeMidnight, 2);
  EXPECT_GT(afterMidnight, 2);
  // The first tick after midnight that passes the reset due second repaints at once.
  const auto firstAfter = std::find_if(repaints.begin(), repaints.end(),
                                       [](const wxDateTime& t) { return t.GetDay() == 4; });
  ASSERT_NE(firstAfter, repaints.end());
  EXPECT_EQ(firstAfter->GetHour() * 3600 + firstAfter->GetMinute() * 60 + firstAfter->GetSecond(), 1);
}

TEST(MainTimer, EachTickIsSetForJustAfterTheNextWholeSecond) {
  const int margin = MainTimerLogic::kTickAfterSecondMs;
  const struct {
    long long nowMs;
    int wait;
  } cases[] = {
      {1'700'000'000'000LL, margin},                    // on the second: the tick due for it
      {1'700'000'000'000LL + margin, 1000},            // a tick on time: the next second's
      {1'700'000'000'000LL + margin + 40, 960},        // a tick late by 40 ms
      {1'700'000'000'000LL + 999, 1 + margin},         // just before a second
      {1'700'000'000'000LL + 500, 500 + margin},
  };
  for (const auto& c : cases) EXPECT_EQ(MainTimerLogic::MillisecondsToNextTick(c.nowMs), c.wait) << c.nowMs;
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  test::TempDir dir;
  const wxString path = wxString::FromUTF8(dir.File("profile.conf.lock"));
  SingleInstanceLock first;
  ASSERT_EQ(first.Acquire(path), SingleInstanceLock::Result::kAcquired);

  // Another process finds it held.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstanceLock other;
    _exit(other.Acquire(path) == SingleInstanceLock::Result::kHeldByOther ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  SingleInstanceLock second;
  EXPECT_EQ(second.Acquire(path), SingleInstanceLock::Result::kHeldByOther);
  first.Release();
  EXPECT_EQ(second.Acquire(path), SingleInstanceLock::Result::kAcquired);
}

// A second start is refused with a long tone, heard out before the refusal is told; the
// start that gets the lock is silent.
TEST(SingleInstance, RefusedStartSoundsItsTone) {
  test::TempDir dir;
  test::BeepRecorder beeps;
  const wxString profile = wxString::FromUTF8(dir.File("VigilClient.conf"));
  SingleInstanceLock first;
  ASSERT_EQ(AcquireProgramLock(first, profile), "");
  EXPECT_TRUE(beeps.Sounds().empty());
  SingleInstanceLock second;
  EXPECT_EQ(AcquireProgramLock(second, profile), "The other VigilClient is Running !");
  EXPECT_EQ(beeps.Sounds(), (std::vector<std::string>{"Beep(2500, 3000)", "Wait"}));
  first.Release();
  EXPECT_EQ(AcquireProgramLock(second, profile), "");
  EXPECT_EQ(beeps.Sounds().size(), 2u);
}

// Only a running client refuses the start as running. A lock file that cannot be opened
// (its folder is missing, or a folder holds its name) ends the start with the file and
// the system's reason, and no tone: no other client is there.
TEST(SingleInstance, LockFileThatCannotBeOpenedIsNamedNotTakenForARunningClient) {
  test::TempDir dir;
  test::BeepRecorder beeps;
  ASSERT_EQ(0, ::mkdir(dir.File("taken.conf.lock").c_str(), 0755));
  const struct {
    std::string profile;
    const char* reason;
  } cases[] = {{dir.File("missing/VigilClient.conf"), "No such file or directory"},
               {dir.File("taken.conf"), "Is a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    SingleInstanceLock lock;
    const std::string said = AcquireProgramLock(lock, wxString::FromUTF8(c.profile)).utf8_string();
    EXPECT_EQ(said, "Cannot open or lock the file [" + c.profile + ".lock] that keeps a second VigilClient "
                    "from starting: " + c.reason);
    EXPECT_FALSE(lock.Held());
  }
  EXPECT_TRUE(beeps.Sounds().empty());
}

TEST(SingleInstance, LockFileThatCannotBeMadeIsAnError) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("file"), "x");
  SingleInstanceLock lock;
  EXPECT_EQ(lock.Acquire(wxString::FromUTF8(dir.File("file") + "/x.lock")),
            SingleInstanceLock::Result::kError);
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace vigil
