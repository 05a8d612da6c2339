// When the scheduled punch export runs over a whole day, minute by minute: the daily
// time, the repeat period, a program started late, and repeat periods that would divide
// by zero.
#include "app/worker/punch_schedule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vigil {
namespace {

// The runs of one day from `firstMinute` on: minute -> 'F' full or 'I' incremental.
std::map<int, char> RunsOfDay(int daily, int repeatOn, int period, int firstMinute = 0) {
  AttendanceSettings settings;
  settings.checkAutoText = 1;
  settings.autoTextTime = daily;
  settings.checkAutoTextRep = repeatOn;
  settings.autoTextTimeRep = period;
  PunchRepeatState state;
  std::map<int, char> runs;
  for (int minute = firstMinute; minute < 1436; ++minute) {
    const PunchRun run = DecidePunchRun(settings, minute, state);
    if (run != PunchRun::None) runs[minute] = run == PunchRun::Full ? 'F' : 'I';
  }
  return runs;
}

std::map<int, char> Expected(std::initializer_list<std::pair<const int, char>> head, int from, int step, int to) {
  std::map<int, char> runs(head);
  for (int minute = from; minute < to; minute += step) runs[minute] = 'I';
  return runs;
}

TEST(PunchScheduleTest, RunsOfADay) {
  struct Case {
    std::string name;
    int daily, repeatOn, period, firstMinute;
    std::map<int, char> runs;
  };
  const Case cases[] = {
      {"daily at 01:00, every 30 minutes after", 60, 1, 30, 0, Expected({{60, 'F'}}, 90, 30, 1436)},
      {"started at 10:17: a full run at once", 60, 1, 30, 617, Expected({{617, 'F'}}, 630, 30, 1436)},
      {"no repeat", 60, 0, 30, 0, {{60, 'F'}}},
      {"repeat period 0 means no repeat", 60, 1, 0, 0, {{60, 'F'}}},
      {"negative repeat period means no repeat", 60, 1, -5, 0, {{60, 'F'}}},
      {"daily time in the quiet minutes never comes", 1437, 1, 30, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunsOfDay(c.daily, c.repeatOn, c.period, c.firstMinute), c.runs);
  }
}

TEST(PunchScheduleTest, NothingWithoutTheAutomaticExport) {
  AttendanceSettings settings;
  settings.checkAutoText = 0;
  settings.autoTextTime = 60;
  settings.checkAutoTextRep = 1;
  PunchRepeatState state;
  for (int minute = 0; minute < 1440; ++minute) EXPECT_EQ(DecidePunchRun(settings, minute, state), PunchRun::None);
}

}  // namespace
}  // namespace vigil
