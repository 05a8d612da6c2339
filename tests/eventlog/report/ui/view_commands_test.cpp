// The event window's further commands in real windows over the test month: the
// recalculation of the daily report's day, the availability of the commands per view
// type as the main window's bars see it (through the document area of the frame), and
// the status bar's clock while an event window is active.
#include "../../../widgets/gui_test_support.h"
#include "eventlog/report/duty_day_record.h"
#include "eventlog/ui/event_view_context.h"
#include "platform/profile.h"
#include "report_windows_fixture.h"
#include "shell/frame/command_ids.h"

#include <wx/regex.h>

#include <cstring>

namespace vigil::test {
namespace {

using widgets::test::DispatchPending;
using widgets::test::WaitUntil;

std::string Bytes(const DutyDayRecord& rec) { return std::string(reinterpret_cast<const char*>(&rec), sizeof rec); }

DutyDayRecord RecordOf(const std::string& file, int user) {
  DutyDayRecord rec{};
  std::memcpy(&rec, file.data() + size_t(user) * sizeof rec, sizeof rec);
  return rec;
}

// Whether the main window's bars would show `command` enabled: the update goes to the
// frame, which hands it to the active window first.
bool EnabledOnTheBars(wxWindow& frame, int command) {
  wxUpdateUIEvent update(command);
  update.SetEventObject(&frame);
  frame.ProcessWindowEvent(update);
  return !update.GetSetEnabled() || update.GetEnabled();
}

TEST_F(ReportWindows, RecalculationRecomputesTheDayOnlyThroughItsCommand) {
  // Monday the 2nd: Ann's computed record says one minute of work, Ben's is locked with
  // 77 minutes late; neither is what their punches give.
  const std::string path = dir.File("20260302.dut");
  const auto rewrite = [&path](int user, const DutyDayRecord& rec) {
    std::string file = ReadFileBytes(path);
    file.replace(size_t(user) * sizeof rec, sizeof rec, Bytes(rec));
    WriteFileBytes(path, file);
  };
  DutyDayRecord ann = RecordOf(ReadFileBytes(path), 1);
  ann.work = 1;
  rewrite(1, ann);
  DutyDayRecord ben = RecordOf(ReadFileBytes(path), 2);
  ben.flags |= kDutyLocked;
  ben.late = 77;
  rewrite(2, ben);

  CMsgView* view = OpenFilled(ID_FILE_DAILY_REPORT, 1, "20260302.dut");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Bytes(RecordOf(ReadFileBytes(path), 1)), Bytes(ann)) << "opening leaves a computed record";

  // The tool bar's command reaches the active report.
  wxCommandEvent recalculate(wxEVT_MENU, ID_REPORT_RECALCULATE);
  ASSERT_TRUE(parent->ProcessWindowEvent(recalculate));
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  EXPECT_EQ(view->m_bRecalculate, 0);
  const DutyDayRecord recomputed = RecordOf(ReadFileBytes(path), 1);
  EXPECT_NE(recomputed.work, 1);
  EXPECT_EQ(Bytes(RecordOf(ReadFileBytes(path), 2)), Bytes(ben)) << "a locked record keeps its values";
  EXPECT_EQ(view->Rows().Text(0, 0), "0001");

  // Another stale value: a plain refill keeps it, the recalculation gives the same
  // record as before, computed from the punches alone.
  ann.work = 2;
  rewrite(1, ann);
  manager->CloseDocuments(true);
  DispatchPending();
  view = OpenFilled(ID_FILE_DAILY_REPORT, 1, "20260302.dut");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(RecordOf(ReadFileBytes(path), 1).work, 2);
  view->ProcessEvent(recalculate);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  EXPECT_EQ(Bytes(RecordOf(ReadFileBytes(path), 1)), Bytes(recomputed));
}

// Every fill reads the report options anew: the recalculation of a daily report lists
// the users that the options name by then.
TEST_F(ReportWindows, ARefillTakesTheReportOptionsAsTheyAreThen) {
  CMsgView* view = OpenFilled(ID_FILE_DAILY_REPORT, 1, "20260302.dut");
  ASSERT_NE(view, nullptr);
  ASSERT_GT(view->Rows().Count(), 1u);
  ASSERT_EQ(view->Rows().Text(0, 0), "0001");
  AppProfile().WriteProfileInt("Settings", "CardEnd", 1);
  wxCommandEvent recalculate(wxEVT_MENU, ID_REPORT_RECALCULATE);
  view->ProcessEvent(recalculate);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  EXPECT_EQ(view->Rows().Count(), 1u);
  EXPECT_EQ(view->Document()->m_state.options.CardEnd, 1);
  EXPECT_EQ(view->Document()->m_nDay, 2) << "the report keeps its day";
}

TEST_F(ReportWindows, EachCommandIsAvailableInTheViewTypesItServes) {
  struct Case {
    int command;
    int mode;
    const char* chosen;
    bool recalculate;
    // For an operator whose level reaches the view's commands: the door report's set-up
    // and the time-clock conversion.
    bool oneDayCommands;
  };
  const Case cases[] = {
      {ID_FILE_ONE_DAY, 0, "20260302.msg", false, true},
      {ID_FILE_DAILY_REPORT, 1, "20260302.dut", true, false},
      {ID_FILE_MONTHLY_REPORT, 2, "MonRep.xlsx", false, false},
      {ID_FILE_STATISTICS_REPORT, 3, "", false, false},
      {ID_FILE_MULTI_DAY, 4, "", false, false},
      {ID_FILE_SEARCH_REPORT, 5, "", false, true},
      {ID_FILE_SUPERVISION_REPORT, 6, "20260302.msg", false, false},
      {ID_FILE_INSURANCE_REPORT, 7, "", false, false},
  };
  bool levelReached = true;
  EventViewContext context = GetEventViewContext();
  context.operatorHasLevel = [&levelReached](int accessByte) { return accessByte != 28 || levelReached; };
  SetEventViewContext(context);
  // Without an event window the frame's own clock stands.
  wxUpdateUIEvent noClock(ID_INDICATOR_CLOCK);
  parent->ProcessWindowEvent(noClock);
  EXPECT_FALSE(noClock.GetSetText());

  const wxRegEx clockText("^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_NE(OpenFilled(c.command, c.mode, c.chosen), nullptr);
    for (const bool level : {true, false}) {
      levelReached = level;
      EXPECT_EQ(EnabledOnTheBars(*parent, ID_REPORT_RECALCULATE), c.recalculate) << level;
      EXPECT_EQ(EnabledOnTheBars(*parent, ID_SET_MONITOR_FORMAT), c.oneDayCommands && level) << level;
      EXPECT_EQ(EnabledOnTheBars(*parent, ID_TIME_CLOCK_CONVERT), c.oneDayCommands && level) << level;
      EXPECT_FALSE(EnabledOnTheBars(*parent, ID_SET_PARKING_TIME)) << level;
    }
    wxUpdateUIEvent clock(ID_INDICATOR_CLOCK);
    parent->ProcessWindowEvent(clock);
    ASSERT_TRUE(clock.GetSetText());
    EXPECT_TRUE(clockText.Matches(clock.GetText())) << clock.GetText();
    EXPECT_TRUE(EnabledOnTheBars(*parent, ID_INDICATOR_CLOCK));
    manager->CloseDocuments(true);
    DispatchPending();
  }
}

}  // namespace
}  // namespace vigil::test
