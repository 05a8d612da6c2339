// The event window's previous and next commands in real windows over the test month:
// the neighbouring day opens in another window (or an open one comes to the front), the
// monthly report moves to the user chosen in the picker; and a right double click that
// takes a row out of a user-sorted event list.
#include "../../../widgets/gui_test_support.h"
#include "attendance/onduty/ui/edit_duty_day.h"
#include "attendance/onduty/ui/edit_onduty_dialog.h"
#include "eventlog/report/duty_day_record.h"
#include "eventlog/report/event_row_click.h"
#include "eventlog/report/ui/msg_view_sel.h"
#include "eventlog/report/ui/next_user_dialog.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_view_context.h"
#include "platform/profile.h"
#include "report_windows_fixture.h"
#include "shell/frame/command_ids.h"
#include "shell/login/login_accounts.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include "widgets/day_picker.h"
#include <wx/filename.h>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;
using widgets::test::WaitUntil;

constexpr int kPrevCommand = 33027;
constexpr int kNextCommand = 33028;

void Command(CMsgView& view, int id) {
  wxCommandEvent command(wxEVT_MENU, id);
  view.ProcessEvent(command);
}

std::vector<wxString> Names(const std::vector<CMsgDoc*>& docs) {
  std::vector<wxString> names;
  for (CMsgDoc* doc : docs) names.push_back(wxFileName(doc->GetFilename()).GetFullName());
  return names;
}

TEST_F(ReportWindows, PreviousAndNextDayOpenInOtherWindows) {
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_ONE_DAY));
  CMsgView* view = ViewOf(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  const size_t rows = view->Rows().Count();
  Command(*view, kPrevCommand);
  Command(*view, kNextCommand);
  // The next day is open already: its window comes to the front.
  Command(*view, kNextCommand);
  EXPECT_EQ(Names(Docs()), (std::vector<wxString>{"20260302.msg", "20260301.msg", "20260303.msg"}));
  for (CMsgDoc* doc : Docs()) EXPECT_EQ(doc->m_nViewType, 0);
  EXPECT_EQ(Docs()[2]->GetFirstView()->GetFrame(), parent->GetActiveChild());
  EXPECT_EQ(view->Rows().Count(), rows) << "the current list never changes";

  wxUpdateUIEvent update(kPrevCommand);
  view->ProcessEvent(update);
  EXPECT_TRUE(update.GetEnabled());
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_STATISTICS_REPORT));
  wxUpdateUIEvent statistics(kNextCommand);
  ViewOf(3)->ProcessEvent(statistics);
  EXPECT_FALSE(statistics.GetEnabled());
}

TEST_F(ReportWindows, NextUserOpensTheMonthOfTheChosenUser) {
  reportMode = 2;
  AppProfile().WriteProfileInt("Settings", "CardEnd", 1);
  ASSERT_NE(eventLog->CreateDocument(wxString::FromUTF8(month.folder), wxDOC_SILENT), nullptr);
  CMsgView* view = ViewOf(2);
  ASSERT_NE(view, nullptr);
  std::vector<wxString> offeredUsers;
  {
    OnEveryDialog pick([&offeredUsers](wxDialog* shown) {
      auto* list = wxDynamicCast(shown->FindWindow(CNextUser::IDC_USERS), wxChoice);
      ASSERT_NE(list, nullptr);
      for (unsigned i = 0; i < 3 && i < list->GetCount(); ++i) offeredUsers.push_back(list->GetString(i));
      static_cast<CNextUser*>(shown)->ConfirmSelection();
    });
    Command(*view, kNextCommand);
  }
  EXPECT_EQ(offeredUsers, (std::vector<wxString>{"0001:Ann", "0002:Ben", "0003:Cat"}));
  ASSERT_EQ(Docs().size(), 2u);
  EXPECT_EQ(Docs()[1]->m_nViewType, 2);
  EXPECT_EQ(Docs()[1]->m_state.options.CardStart, 2);
  EXPECT_EQ(AppProfile().GetProfileInt("Settings", "CardEnd", 0), 2) << "the range is raised to the user";
  // Back to user 1: his window is open and comes to the front.
  {
    OnEveryDialog pick([](wxDialog* shown) { static_cast<CNextUser*>(shown)->ConfirmSelection(); });
    Command(*ViewOf(2), kPrevCommand);
  }
  EXPECT_EQ(Docs().size(), 2u);
  EXPECT_EQ(Docs()[0]->GetFirstView()->GetFrame(), parent->GetActiveChild());
}

TEST_F(ReportWindows, RightDoubleClickTakesARowOutOfAUserSortedList) {
  for (int sorted : {0, 1}) {
    SCOPED_TRACE(sorted);
    AppProfile().WriteProfileInt("Settings", "CardOnly", 1);
    AppProfile().WriteProfileInt("Settings", "CardSort", sorted);
    ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_ONE_DAY));
    CMsgView* view = ViewOf(0);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
    const size_t rows = view->Rows().Count();
    ASSERT_GE(rows, 3u);
    const wxString last = view->Rows().Text(rows - 1, 1);
    // The last row is selected: it stays so when a row above it goes.
    view->List()->SetItemState(long(rows - 1), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxRect second;
    ASSERT_TRUE(view->List()->GetItemRect(1, second));
    wxMouseEvent click(wxEVT_RIGHT_DCLICK);
    click.SetPosition(wxPoint(second.x + second.width / 2, second.y + second.height / 2));
    click.SetEventObject(view->List());
    view->List()->ProcessWindowEvent(click);
    const size_t expected = sorted ? rows - 1 : rows;
    EXPECT_EQ(view->Rows().Count(), expected);
    EXPECT_EQ(size_t(view->List()->GetItemCount()), expected);
    EXPECT_EQ(view->Rows().Text(expected - 1, 1), last);
    EXPECT_EQ(view->List()->GetSelectedItemCount(), 1);
    EXPECT_EQ(view->List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), long(expected - 1));
    manager->CloseDocuments(true);
    DispatchPending();
  }
}

TEST_F(ReportWindows, DoubleClickOnADailyRowOpensTheAttendanceRecordEditor) {
  EventViewContext context = GetEventViewContext();
  context.editDutyDay = &EditDutyDay;
  // The server's duty type 1: the editor offers all six punch times.
  context.serverDutyType = [] { return 1; };
  SetEventViewContext(context);
  ASSERT_TRUE(RunReportCommand(Commands("20260302.dut"), ID_FILE_DAILY_REPORT));
  CMsgView* view = ViewOf(1);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  const std::string before = ReadFileBytes(dir.File("20260302.dut"));
  // The operator may open the record (byte 37 of the access table); only from byte 38
  // on may he change its punch times.
  store.m_accessLevels[37] = 3;
  store.m_accessLevels[38] = 5;
  for (const int level : {4, 5}) {
    SCOPED_TRACE(level);
    g_login.SetAccount(0, "desk", "desk", level, 0xFF);
    g_login.m_nCurUser = 0;
    std::vector<std::string> opened;
    std::vector<bool> punchesEnabled, lateEnabled;
    OnEveryDialog cancel([&](wxDialog* shown) {
      opened.push_back(dynamic_cast<CEditOnduty*>(shown) ? "attendance record" : "other");
      for (const CEditOnduty::TimeControl* time : {&CEditOnduty::kOnDuty, &CEditOnduty::kOffDuty,
                                                   &CEditOnduty::kGoingOut, &CEditOnduty::kReturning,
                                                   &CEditOnduty::kOvertimeOn, &CEditOnduty::kOvertimeOff})
        for (const int id : {time->hourId, time->minuteId}) punchesEnabled.push_back(shown->FindWindow(id)->IsEnabled());
      lateEnabled.push_back(shown->FindWindow(CEditOnduty::kLate.hourId)->IsEnabled());
      shown->EndModal(wxID_CANCEL);
    });
    wxRect first;
    ASSERT_TRUE(view->List()->GetItemRect(0, first));
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition(wxPoint(first.x + 10, first.y + first.height / 2));
    click.SetEventObject(view->List());
    view->List()->ProcessWindowEvent(click);
    EXPECT_EQ(opened, std::vector<std::string>{"attendance record"});
    EXPECT_EQ(punchesEnabled, std::vector<bool>(12, level >= 5)) << "the twelve lists of the six punch times";
    EXPECT_EQ(lateEnabled, std::vector<bool>{true});
    EXPECT_EQ(ReadFileBytes(dir.File("20260302.dut")), before) << "Exit writes nothing";
  }
  g_login.ClearAccounts();
}

// A record recomputed from its daily row takes the overtime setting as it is set at
// that moment, not as it was when the report opened.
TEST_F(ReportWindows, ARecordRecomputedFromItsRowTakesTheSettingsAsSetNow) {
  std::vector<int> overtime;
  EventViewContext context = GetEventViewContext();
  context.editDutyDay = [&overtime](const DutyDayEditContext& edit, int, int, int, int address) {
    DutyDayRecord rec = NewDutyDayRecord();
    rec.flags = 0;
    rec.leaveType1 = 0;
    rec.clockIn = 480;
    rec.clockOut = 1190;
    edit.recompute(address, rec);
    overtime.push_back(rec.overtime);
    return false;
  };
  SetEventViewContext(context);
  AppProfile().WriteProfileInt("Settings", "OvertimeBase", 30);
  ASSERT_TRUE(RunReportCommand(Commands("20260302.dut"), ID_FILE_DAILY_REPORT));
  CMsgView* view = ViewOf(1);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  g_login.SetAccount(0, "desk", "desk", 5, 0xFF);
  g_login.m_nCurUser = 0;
  const auto doubleClick = [view] {
    wxRect first;
    ASSERT_TRUE(view->List()->GetItemRect(0, first));
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition(wxPoint(first.x + 10, first.y + first.height / 2));
    click.SetEventObject(view->List());
    view->List()->ProcessWindowEvent(click);
  };
  doubleClick();
  AppProfile().WriteProfileInt("Settings", "OvertimeBase", 60);
  doubleClick();
  AppProfile().WriteProfileInt("Settings", "OvertimeBase", 30);
  g_login.ClearAccounts();
  ASSERT_EQ(overtime.size(), 2u);
  EXPECT_GT(overtime[0], 0);
  EXPECT_EQ(overtime[0] % 30, 0);
  EXPECT_EQ(overtime[1], overtime[0] - overtime[0] % 60) << "rounded to the new base";
  EXPECT_NE(overtime[1], overtime[0]);
}

// Each daily row shows the status image of its user's record: computed from the
// punches, stored by the record editor, with leave, with leave and stored by the editor,
// locked; a row edited from the list shows the refreshed image until the list is filled
// again.
TEST_F(ReportWindows, DailyRowsShowTheStatusImageOfTheirRecord) {
  EventViewContext context = GetEventViewContext();
  context.editDutyDay = &EditDutyDay;
  SetEventViewContext(context);
  const std::string path = dir.File("20260302.dut");
  std::string file = ReadFileBytes(path);
  const uint8_t flags[] = {kDutyComputed, kDutyComputed | kDutyEdited, kDutyComputed | kDutyLeaveEntered,
                           kDutyComputed | kDutyLeaveEntered | kDutyEdited, kDutyComputed | kDutyLocked | kDutyEdited};
  constexpr size_t kFlagsByte = 25;
  // The month's file holds users 0 to 3; users 4 to 6 get records of their own here.
  file.resize(std::max(file.size(), 7 * sizeof(DutyDayRecord)), '\0');
  for (size_t user = 1; user <= std::size(flags); ++user)
    file[user * sizeof(DutyDayRecord) + kFlagsByte] = char(flags[user - 1]);
  WriteFileBytes(path, file);
  ASSERT_TRUE(RunReportCommand(Commands("20260302.dut"), ID_FILE_DAILY_REPORT));
  CMsgView* view = ViewOf(1);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  ASSERT_GE(view->Rows().Count(), 6u);
  ASSERT_NE(view->List()->GetImageList(wxIMAGE_LIST_SMALL), nullptr);
  EXPECT_EQ(view->List()->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount(), 6);
  const auto imageOf = [view](long row) {
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    return view->List()->GetItem(item) ? item.GetImage() : -2;
  };
  const std::vector<int> expected = {0, 1, 3, 4, 5};
  std::vector<int> shown;
  for (long row = 0; row < long(expected.size()); ++row) shown.push_back(imageOf(row));
  EXPECT_EQ(shown, expected);

  // User 6's record, stored from the editor with OK.
  ASSERT_EQ(view->Rows().Text(5, 0), "0006");
  OnEveryDialog ok([](wxDialog* shown) { ClickOk(shown); });
  wxRect sixth;
  ASSERT_TRUE(view->List()->GetItemRect(5, sixth));
  // The point that the list's hit test gives as the sixth row (the header's height lies
  // between the item rectangle and the hit test's coordinates).
  wxPoint at(sixth.x + 10, sixth.y - 2 * sixth.height);
  int hitFlags = 0;
  while (at.y < sixth.GetBottom() + 2 * sixth.height && view->List()->HitTest(at, hitFlags) != 5) ++at.y;
  ASSERT_EQ(view->List()->HitTest(at, hitFlags), 5);
  wxMouseEvent click(wxEVT_LEFT_DCLICK);
  click.SetPosition(at);
  click.SetEventObject(view->List());
  view->List()->ProcessWindowEvent(click);
  EXPECT_EQ(imageOf(5), 2);
  EXPECT_EQ(view->Rows().Text(5, 0), "0006");
  ASSERT_TRUE(WaitForPaint({view->List()}));
  SaveScreenshot(CaptureWindow(parent), "report-daily-status-images");

  // The other lists show no images.
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_ONE_DAY));
  CMsgView* day = ViewOf(0);
  ASSERT_NE(day, nullptr);
  ASSERT_TRUE(WaitUntil([day] { return day->m_bFilled == 1; }));
  EXPECT_EQ(day->List()->GetImageList(wxIMAGE_LIST_SMALL), nullptr);
}

TEST_F(ReportWindows, DoubleClickOnAUserEventSelectsItsUser) {
  std::vector<int> shownUsers;
  EventViewContext context = GetEventViewContext();
  context.showUser = [&shownUsers](int address) { shownUsers.push_back(address); };
  SetEventViewContext(context);
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_ONE_DAY));
  CMsgView* view = ViewOf(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  // Every event of the day is a card event of user 12.
  const EventRowTable& rows = view->Rows();
  ASSERT_GE(rows.Count(), 1u);
  const std::optional<int> v = EventTextValue(rows.Text(0, 8));
  ASSERT_TRUE(v && IsUserEventValue(*v));
  long expected = 0;
  ASSERT_TRUE(rows.Text(0, 3).ToLong(&expected));
  wxRect first, last;
  ASSERT_TRUE(view->List()->GetItemRect(0, first));
  ASSERT_TRUE(view->List()->GetItemRect(long(rows.Count()) - 1, last));
  // On the first row, then below the last one, where no row is hit.
  for (const wxPoint& at : {wxPoint(first.x + 10, first.y + first.height / 2), wxPoint(last.x + 10, last.GetBottom() + 5)}) {
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition(at);
    click.SetEventObject(view->List());
    view->List()->ProcessWindowEvent(click);
  }
  EXPECT_EQ(shownUsers, std::vector<int>{int(expected)});
}

TEST_F(ReportWindows, OptionsCloseThePeriodReportsAndRefillTheOthers) {
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_STATISTICS_REPORT));
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_MULTI_DAY));
  CMsgView* days = ViewOf(4);
  ASSERT_NE(days, nullptr);
  ASSERT_TRUE(WaitUntil([days] { return days->m_bFilled == 1; }));
  const size_t before = days->Rows().Count();
  ASSERT_GT(before, 0u);
  {
    // Only user 1 now: Alice's events (user 12) leave the list.
    OnEveryDialog confirm([](wxDialog* shown) {
      wxDynamicCast(shown->FindWindow(CMsgViewSel::IDC_CARD_END), wxTextCtrl)->ChangeValue("1");
      wxDynamicCast(shown->FindWindow(kViewSelSwitches[0].controlId), wxCheckBox)->SetValue(true);
      wxCommandEvent click(wxEVT_BUTTON, CMsgViewSel::IDC_CONFIRM);
      shown->FindWindow(CMsgViewSel::IDC_CONFIRM)->ProcessWindowEvent(click);
    });
    Command(*days, 33026);
  }
  DispatchPending();
  ASSERT_EQ(Docs().size(), 1u);
  EXPECT_EQ(Docs()[0]->m_nViewType, 4);
  ASSERT_TRUE(WaitUntil([days] { return days->m_bFilled == 1; }));
  EXPECT_EQ(days->Document()->m_state.options.CardEnd, 1);
  EXPECT_LT(days->Rows().Count(), before);
}

// The options command marks the users that match a newly chosen search text before it
// refills the list: Alice's events of the 2nd stay for "Alice" and leave for "Ann".
TEST_F(ReportWindows, OptionsMarkTheUsersOfTheNewSearchText) {
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_ONE_DAY));
  CMsgView* view = ViewOf(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  const size_t rows = view->Rows().Count();
  ASSERT_GT(rows, 0u);
  constexpr int kSimilarCheck = 1929;
  const struct {
    const char* text;
    size_t rows;
  } searches[] = {{"Alice", rows}, {"Ann", 0}};
  for (const auto& search : searches) {
    SCOPED_TRACE(search.text);
    OnEveryDialog confirm([&search](wxDialog* shown) {
      wxDynamicCast(shown->FindWindow(kSimilarCheck), wxCheckBox)->SetValue(true);
      wxDynamicCast(shown->FindWindow(CMsgViewSel::IDC_SIMILAR_STRING), wxTextCtrl)->ChangeValue(search.text);
      wxCommandEvent click(wxEVT_BUTTON, CMsgViewSel::IDC_CONFIRM);
      shown->FindWindow(CMsgViewSel::IDC_CONFIRM)->ProcessWindowEvent(click);
    });
    Command(*view, 33026);
    ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
    EXPECT_EQ(view->Rows().Count(), search.rows);
  }
}

// The several-days window is titled with the range it shows, the end raised to the
// start as the list reads it; after the options change the range and the list is
// refilled, the title and the window's caption name the new range.
TEST_F(ReportWindows, TheSeveralDaysTitleNamesTheRangeShownAlsoAfterARefill) {
  Profile& p = AppProfile();
  p.WriteProfileInt("Settings", "DayStr", 2);
  p.WriteProfileInt("Settings", "YearEnd", 1990);
  p.WriteProfileInt("Settings", "MonthEnd", 1);
  p.WriteProfileInt("Settings", "DayEnd", 1);
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_MULTI_DAY));
  CMsgView* days = ViewOf(4);
  ASSERT_NE(days, nullptr);
  ASSERT_TRUE(WaitUntil([days] { return days->m_bFilled == 1; }));
  const wxString before = wxString::FromUTF8("記錄檔 2026/03/02 -- 2026/03/02");
  EXPECT_EQ(days->Document()->GetTitle(), before);
  EXPECT_EQ(days->GetFrame()->GetLabel(), before);
  {
    OnEveryDialog confirm([](wxDialog* shown) {
      dynamic_cast<widgets::DayPicker*>(shown->FindWindow(CMsgViewSel::IDC_START_DATE))
          ->SetValue(wxDateTime(4, wxDateTime::Mar, 2026));
      dynamic_cast<widgets::DayPicker*>(shown->FindWindow(CMsgViewSel::IDC_END_DATE))
          ->SetValue(wxDateTime(5, wxDateTime::Mar, 2026));
      wxCommandEvent click(wxEVT_BUTTON, CMsgViewSel::IDC_CONFIRM);
      shown->FindWindow(CMsgViewSel::IDC_CONFIRM)->ProcessWindowEvent(click);
    });
    Command(*days, 33026);
  }
  DispatchPending();
  ASSERT_TRUE(WaitUntil([days] { return days->m_bFilled == 1; }));
  const wxString after = wxString::FromUTF8("記錄檔 2026/03/04 -- 2026/03/05");
  EXPECT_EQ(days->Document()->GetTitle(), after);
  EXPECT_EQ(days->GetFrame()->GetLabel(), after);
  // The list shows the days of its title: the 4th's date row first.
  ASSERT_GT(days->Rows().Count(), 0u);
  EXPECT_EQ(days->Rows().Text(0, 1), "  03/04");
  ASSERT_TRUE(WaitForPaint({days->List()}));
  SaveScreenshot(CaptureWindow(parent), "report-several-days-refilled");
}

TEST_F(ReportWindows, OptionsShowTheDayAndUsersOfTheirOwnWindow) {
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_ONE_DAY));
  CMsgView* first = ViewOf(0);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(WaitUntil([first] { return first->m_bFilled == 1; }));
  // A range of several days, as the options left it when the window opened.
  first->Document()->m_range.end = ReportDate{2026, 3, 9};
  // The next day's window writes its own day (and a user range) into the profile; this
  // window's report is its own day again, start and end.
  Command(*first, kNextCommand);
  ASSERT_EQ(Docs().size(), 2u);
  AppProfile().WriteProfileInt("Settings", "CardStart", 7);
  AppProfile().WriteProfileInt("Settings", "CardEnd", 9);
  wxDateTime shownStart, shownEnd;
  wxString shownFirstUser;
  {
    OnEveryDialog look([&shownStart, &shownEnd, &shownFirstUser](wxDialog* shown) {
      shownStart = dynamic_cast<widgets::DayPicker*>(shown->FindWindow(CMsgViewSel::IDC_START_DATE))->GetValue();
      shownEnd = dynamic_cast<widgets::DayPicker*>(shown->FindWindow(CMsgViewSel::IDC_END_DATE))->GetValue();
      shownFirstUser = wxDynamicCast(shown->FindWindow(CMsgViewSel::IDC_CARD_START), wxTextCtrl)->GetValue();
      wxCommandEvent click(wxEVT_BUTTON, CMsgViewSel::IDC_CONFIRM);
      shown->FindWindow(CMsgViewSel::IDC_CONFIRM)->ProcessWindowEvent(click);
    });
    Command(*first, 33026);
  }
  ASSERT_TRUE(shownStart.IsValid());
  EXPECT_EQ(shownStart.Format("%Y%m%d"), "20260302");
  EXPECT_EQ(shownEnd.Format("%Y%m%d"), "20260302");
  EXPECT_EQ(shownFirstUser, "1");
  // Confirmed unchanged, the window stays on its own day.
  EXPECT_EQ(wxFileName(first->Document()->GetFilename()).GetFullName(), "20260302.msg");
}

}  // namespace
}  // namespace vigil::test
