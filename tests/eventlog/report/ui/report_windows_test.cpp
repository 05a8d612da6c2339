// The report windows opened by their File-menu commands in real windows (a private
// Xvfb) over the test month: each command opens its kind of window, which fills with
// its rows (a screenshot of each); an open window of the same report is brought to the
// front instead of opening a second; the daily report closes the monthly, statistics
// and insurance windows first. The swipe check dialog of the event view and the
// choice of the users' access-door report.
#include "report_windows_fixture.h"
#include "../../../widgets/gui_test_support.h"
#include "datastore/client_record_store.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "eventlog/view/column_widths.h"
#include "eventlog/report/report_fill.h"
#include "eventlog/report/ui/report_commands.h"
#include "eventlog/report/ui/swipe_check_dialog.h"
#include "eventlog/report/ui/user_access_door_dialog.h"
#include "fake_program.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"
#include "platform/workbook.h"
#include "report_month.h"
#include "resources/string_table.h"
#include "shell/frame/command_ids.h"
#include "test_support.h"
#include "widgets/bitmap_button.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>
#include <wx/regex.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;
using widgets::test::WaitUntil;

TEST_F(ReportWindows, EachCommandOpensItsReportFilled) {
  struct Case {
    int command;
    int mode;
    const char* chosen;  // the file the dialog answers; none for the reports of a period
    const char* screenshot;
    wxString firstItem;  // column 0 of the first row
  };
  const Case cases[] = {
      {ID_FILE_ONE_DAY, 0, "20260302.msg", "report-one-day", "0001"},
      {ID_FILE_DAILY_REPORT, 1, "20260302.dut", "report-daily", "0001"},
      // Alice's window, the last of the monthly workbook's; opening a day's file made its
      // day the start of the period.
      {ID_FILE_MONTHLY_REPORT, 2, "MonRep.xlsx", "report-monthly", wxString::FromUTF8("03/02 (一)")},
      {ID_FILE_STATISTICS_REPORT, 3, "", "report-statistics", "0001"},
      {ID_FILE_MULTI_DAY, 4, "", "report-several-days", "2026"},
      {ID_FILE_SEARCH_REPORT, 5, "", "report-search", "2026/03/05"},
      {ID_FILE_SUPERVISION_REPORT, 6, "20260302.msg", "report-supervision", "00012 (00000:00000)"},
      {ID_FILE_INSURANCE_REPORT, 7, "", "report-insurance", "0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenshot);
    offered.clear();
    ASSERT_TRUE(RunReportCommand(Commands(c.chosen), c.command));
    ASSERT_TRUE(WaitUntil([] { return !MonthWorkbookUnderWay(); }));
    EXPECT_EQ(reportMode, c.mode);
    EXPECT_EQ(offered.size(), *c.chosen ? 1u : 0u) << "a file is chosen for the reports of one file and the workbook";
    CMsgView* view = ViewOf(c.mode);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
    ASSERT_GT(view->Rows().Count(), 0u);
    EXPECT_EQ(view->Rows().Text(0, 0), c.firstItem);
    ASSERT_TRUE(WaitForPaint({view->List()}));
    SaveScreenshot(CaptureWindow(parent), c.screenshot);
    manager->CloseDocuments(true);
    DispatchPending();
  }
}

TEST_F(ReportWindows, AnOpenReportIsBroughtToTheFrontInsteadOfOpenedAgain) {
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_SUPERVISION_REPORT));
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_SUPERVISION_REPORT));
  EXPECT_EQ(Docs().size(), 1u);
  // Another day is another window; a report of a period has one window.
  ASSERT_TRUE(RunReportCommand(Commands("20260304.msg"), ID_FILE_SUPERVISION_REPORT));
  EXPECT_EQ(Docs().size(), 2u);
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_STATISTICS_REPORT));
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_STATISTICS_REPORT));
  EXPECT_EQ(Docs().size(), 3u);
  EXPECT_EQ(Docs().back()->GetFirstView()->GetFrame(), parent->GetActiveChild());
}

// The supervision window is titled with the report title of the settings, then "  :  "
// and the name of its day file; opening it takes its day from the file and leaves the
// start date of the options as it was (the one-day list makes its day the start).
TEST_F(ReportWindows, TheSupervisionWindowNamesItsDayFileAndLeavesTheStartDate) {
  Profile& p = AppProfile();
  p.WriteProfileString("Settings", "TitleString", "Doors");
  CMsgView* view = OpenFilled(ID_FILE_SUPERVISION_REPORT, 6, "20260302.msg");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Document()->GetTitle(), "DOORS  :  20260302");
  EXPECT_EQ(view->GetFrame()->GetLabel(), "DOORS  :  20260302");
  // Alice's passages of the 2nd.
  ASSERT_GT(view->Rows().Count(), 0u);
  EXPECT_EQ(view->Rows().Text(0, 0), "00012 (00000:00000)");
  EXPECT_EQ(p.GetProfileInt("Settings", "DayStr", 0), 1);
  view = OpenFilled(ID_FILE_ONE_DAY, 0, "20260302.msg");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(p.GetProfileInt("Settings", "DayStr", 0), 2);
}

// Fifty stored zeros (what an empty list stored before) open the daily list with its own
// default widths, every column seen; a filled list closed stores the widths it shows,
// and an empty one closed stores nothing, so the next list opens as the filled one left.
TEST_F(ReportWindows, ADailyListOpensWithEveryColumnSeenAfterAnEmptyOneClosed) {
  Profile& p = AppProfile();
  p.WriteProfileString("ColumnWidth", "Daily", FormatColumnWidths(ColumnWidths{}));
  const ColumnWidths defaults = DefaultColumnWidths("Daily");
  auto expectDefaults = [&](CMsgView* view) {
    ASSERT_EQ(view->GetColumnCount(), 19);
    for (int c = 0; c < view->GetColumnCount(); ++c)
      EXPECT_EQ(view->List()->GetColumnWidth(c), defaults[size_t(c)]) << "column " << c;
  };
  CMsgView* view = OpenFilled(ID_FILE_DAILY_REPORT, 1, "20260302.dut");
  ASSERT_NE(view, nullptr);
  ASSERT_GT(view->List()->GetItemCount(), 0);
  expectDefaults(view);
  ASSERT_TRUE(WaitForPaint({view->List()}));
  SaveScreenshot(CaptureWindow(parent), "report-daily-every-column-after-zeros");
  manager->CloseDocuments(true);
  DispatchPending();
  const wxString filledWidths = p.GetProfileString("ColumnWidth", "Daily");
  const wxArrayString stored = wxSplit(filledWidths, ',');
  ASSERT_GE(stored.size(), 19u);
  for (size_t c = 0; c < 19; ++c) EXPECT_EQ(stored[c], wxString::Format("%d", defaults[c])) << "column " << c;

  // Only late users, of a day without attendance: an empty list.
  WriteFileBytes(dir.File("20260309.dut"), "");
  p.WriteProfileInt("Settings", "DelayOnly", 1);
  view = OpenFilled(ID_FILE_DAILY_REPORT, 1, "20260309.dut");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->List()->GetItemCount(), 0);
  expectDefaults(view);
  manager->CloseDocuments(true);
  DispatchPending();
  p.WriteProfileInt("Settings", "DelayOnly", 0);
  EXPECT_EQ(p.GetProfileString("ColumnWidth", "Daily"), filledWidths) << "an empty list stores nothing";

  view = OpenFilled(ID_FILE_DAILY_REPORT, 1, "20260302.dut");
  ASSERT_NE(view, nullptr);
  expectDefaults(view);
}

TEST_F(ReportWindows, TheDailyReportClosesThePeriodReportsEvenWhenCancelled) {
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_STATISTICS_REPORT));
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_INSURANCE_REPORT));
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_MULTI_DAY));
  ASSERT_EQ(Docs().size(), 3u);
  ASSERT_TRUE(RunReportCommand(Commands(""), ID_FILE_DAILY_REPORT));
  DispatchPending();
  ASSERT_EQ(Docs().size(), 1u);
  EXPECT_EQ(Docs()[0]->m_nViewType, 4);
  EXPECT_EQ(offered, std::vector<std::string>{"dut"});
}

TEST_F(ReportWindows, TheMonthlyCommandWritesEveryUsersMonthIntoAWorkbook) {
  for (int user = 20; user <= 31; ++user)
    month.lookup.AddUser(user, wxString::Format("User%d", user), wxString::Format("E%03d", user), 3, 0);
  month.lookup.AddUser(32, "null user", "E032", 3, 0);
  StoreU16Field(month.lookup.users[2].name, wxString("Ben \t "));
  AppProfile().WriteProfileInt("Settings", "CardEnd", 32);
  wxString suggested;
  ReportCommandContext commands = Commands("MonRep.xlsx");
  commands.chooseFile = [this, &suggested](wxWindow*, const ReportFileChoice& choice) {
    EXPECT_TRUE(choice.save);
    suggested = choice.name;
    return wxString::FromUTF8(dir.File("MonRep.xlsx"));
  };
  ASSERT_TRUE(RunReportCommand(commands, ID_FILE_MONTHLY_REPORT));
  ASSERT_TRUE(WaitUntil([] { return !MonthWorkbookUnderWay(); }));
  EXPECT_EQ(suggested, "MonRep260301_00001_00032.xlsx");
  // Ann, Ben, Cat, Dan, Alice and the twelve users from 20; "null user" is left out.
  // Ten monthly windows stay open.
  EXPECT_EQ(Docs().size(), 10u);
  EXPECT_EQ(AppProfile().GetProfileInt("Settings", "CardStart", 0), 1);
  Workbook book;
  ASSERT_EQ(book.Load(wxString::FromUTF8(dir.File("MonRep.xlsx"))), Workbook::LoadResult::Loaded);
  ASSERT_EQ(book.SheetCount(), 17);
  EXPECT_EQ(book.GetSheet(1)->Name(), "Ben-E002");
  EXPECT_EQ(book.GetSheet(16)->Name(), "User31-E031");
  WorkbookSheet* ann = book.GetSheet(0);
  EXPECT_EQ(ann->Name(), "Ann-E001");
  EXPECT_EQ(ann->Cell(0, 0).text, wxString::FromUTF8("部門 1"));
  EXPECT_EQ(ann->Cell(0, 1).text, wxString::FromUTF8("名稱"));
  EXPECT_EQ(ann->Cell(1, 1).text, "Ann[E001]");
  EXPECT_EQ(ann->Cell(0, 2).text, wxString::FromUTF8("日期"));
  EXPECT_EQ(ann->Cell(1, 2).text, wxString::FromUTF8("03/01 (日)"));
  EXPECT_EQ(ann->Cell(2, 5).text, "02:30");
  EXPECT_EQ(ann->Cell(2, 3).type, WorkbookCell::Type::Empty);
  // The sheet's column titles are the monthly window's, its leave types' included.
  CMsgView* monthly = ViewOf(kViewMonthly);
  ASSERT_NE(monthly, nullptr);
  ASSERT_GT(monthly->GetColumnCount(), 2);
  for (int c = 0; c < monthly->GetColumnCount(); ++c) {
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(monthly->List()->GetColumn(c, title));
    EXPECT_EQ(ann->Cell(0, 2 + c).text, title.GetText()) << "column " << c;
  }
  EXPECT_EQ(ann->Cell(0, 2 + monthly->GetColumnCount()).type, WorkbookCell::Type::Empty);

  // A second run closes the first run's windows.
  ASSERT_TRUE(RunReportCommand(commands, ID_FILE_MONTHLY_REPORT));
  ASSERT_TRUE(WaitUntil([] { return !MonthWorkbookUnderWay(); }));
  EXPECT_EQ(Docs().size(), 10u);
}

// Users of the same name and employee number each get a sheet, under a name the
// workbook takes, and the operator is told nothing about any of them; the months are
// computed without a window per user: only the first ten users' windows open.
TEST_F(ReportWindows, EveryUserOfTheRangeGetsASheetWithoutAWindowEach) {
  for (int user = 20; user <= 34; ++user) month.lookup.AddUser(user, "Same", "E7", 3, 0);
  AppProfile().WriteProfileInt("Settings", "CardStart", 20);
  AppProfile().WriteProfileInt("Settings", "CardEnd", 34);
  int modesSet = 0;
  ReportCommandContext commands = Commands("MonRep.xlsx");
  commands.setReportMode = [this, &modesSet](int mode) {
    reportMode = mode;
    ++modesSet;
  };
  MessageRecorder messages;
  ASSERT_TRUE(RunReportCommand(commands, ID_FILE_MONTHLY_REPORT));
  ASSERT_TRUE(WaitUntil([] { return !MonthWorkbookUnderWay(); }));
  // The test's store tells of the tables it lacks; no box is about a sheet.
  for (const std::string& text : messages.Texts()) EXPECT_EQ(text.find("Same-E7"), std::string::npos) << text;
  // Once for the command, once for each of the ten windows.
  EXPECT_EQ(modesSet, 11);
  EXPECT_EQ(Docs().size(), 10u);
  Workbook book;
  ASSERT_EQ(book.Load(wxString::FromUTF8(dir.File("MonRep.xlsx"))), Workbook::LoadResult::Loaded);
  ASSERT_EQ(book.SheetCount(), 15);
  EXPECT_EQ(book.GetSheet(0)->Name(), "Same-E7");
  for (int i = 1; i < 15; ++i) EXPECT_EQ(book.GetSheet(i)->Name(), wxString::Format("Same-E7 (%d)", i + 1));
  EXPECT_EQ(book.GetSheet(14)->Cell(1, 1).text, "Same[E7]");
  EXPECT_EQ(book.GetSheet(14)->Cell(1, 2).text, wxString::FromUTF8("03/01 (日)"));
}

// A range or options that select nobody write no workbook, and the operator is told
// why: the default range of user 0 alone, users without names, a department that none
// of them is in, a range that ends before it starts.
TEST_F(ReportWindows, AMonthlyWorkbookThatSelectsNobodySaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> settings;
    std::string says;
  };
  const Case cases[] = {
      {"user 0 alone", {{"CardStart", 0}, {"CardEnd", 0}},
       "No monthly report was written: no user from 00000 to 00000 was selected: 1 without a name."},
      {"unnamed users", {{"CardStart", 4}, {"CardEnd", 10}},
       "No monthly report was written: no user from 00004 to 00010 was selected: 7 without a name."},
      {"another department", {{"CardStart", 1}, {"CardEnd", 4}, {"Department", 1}, {"DepSel", 7}},
       "No monthly report was written: no user from 00001 to 00004 was selected: 1 without a name, 3 not of "
       "the chosen department (department 1 = 7)."},
      {"a range backwards", {{"CardStart", 9}, {"CardEnd", 2}, {"Department", 0}},
       "No monthly report was written: the user range 00009 to 00002 holds no user."},
  };
  MessageRecorder messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [key, value] : c.settings) AppProfile().WriteProfileInt("Settings", key, value);
    messages.Clear();
    offered.clear();
    ASSERT_TRUE(RunReportCommand(Commands("MonRep.xlsx"), ID_FILE_MONTHLY_REPORT));
    ASSERT_TRUE(WaitUntil([] { return !MonthWorkbookUnderWay(); }));
    EXPECT_EQ(offered, std::vector<std::string>{"xlsx"});
    EXPECT_TRUE(Docs().empty());
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir.File("MonRep.xlsx"))));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.BeforeFirst('\n').utf8_string(), c.says);
  }
}

// The monthly window of a user with a salary record: the day rows, the month's hours and
// counts, and the salary rows down to the net pay; nothing to tell the operator.
TEST_F(ReportWindows, TheMonthlyWindowShowsTheMonthAndItsSalary) {
  AppProfile().WriteProfileInt("Settings", "CardStart", 1);
  AppProfile().WriteProfileInt("Settings", "CardEnd", 1);
  AppProfile().WriteProfileInt("Settings", "MonRepShowSalary", 1);
  AppProfile().WriteProfileInt("Settings", "MonRepShowInsurance", 1);
  MessageRecorder messages;
  ASSERT_TRUE(RunReportCommand(Commands("MonRep.xlsx"), ID_FILE_MONTHLY_REPORT));
  ASSERT_TRUE(WaitUntil([] { return !MonthWorkbookUnderWay(); }));
  for (const std::string& text : messages.Texts()) EXPECT_EQ(text.find("No monthly report"), std::string::npos);
  CMsgView* view = ViewOf(2);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  const EventRowTable& rows = view->Rows();
  ASSERT_GT(rows.Count(), 10u);
  EXPECT_EQ(rows.Text(0, 0), wxString::FromUTF8("03/01 (日)"));
  std::vector<wxString> titles;
  for (size_t r = 0; r < rows.Count(); ++r) titles.push_back(rows.Text(r, 0));
  for (int id : {10273, 10274, 10249, 10246, 10255, 10348, 10350})
    EXPECT_NE(std::find(titles.begin(), titles.end(), LoadResString(id)), titles.end()) << id;
  EXPECT_EQ(titles.back(), LoadResString(10317)) << "the net pay comes last";
  EXPECT_TRUE(wxFileExists(wxString::FromUTF8(dir.File("MonRep.xlsx"))));
  ASSERT_TRUE(WaitForPaint({view->List()}));
  SaveScreenshot(CaptureWindow(parent), "report-monthly-salary");
}

// The swipe check's settings (list kind, address range, 2026-03-02) and sources over
// the month's users, with these users active and the user file in the test folder.
class SwipeCheckWindow : public ReportWindows {
 protected:
  SwipeCheckSources Sources(int eventSel, int cardStart, int cardEnd, std::initializer_list<int> active) {
    const std::pair<const char*, int> settings[] = {{"EventSel", eventSel}, {"CardStart", cardStart},
                                                    {"CardEnd", cardEnd},   {"YearStr", 2026},
                                                    {"MonthStr", 3},        {"DayStr", 2}};
    for (const auto& [key, value] : settings) AppProfile().WriteProfileInt("UserEvent", key, value);
    for (int user : active) month.lookup.users[user].accMode = 0x40;
    SwipeCheckSources sources;
    sources.conn = &unused;
    sources.lookup = &month.lookup;
    sources.depNames = month.state.depNames;
    sources.dep2Names = month.state.dep2Names;
    sources.dataFolder = wxString::FromUTF8(dir.Path() + "/");
    sources.userFile = wxString::FromUTF8(dir.File("Default.usr"));
    return sources;
  }
  ZOdbcConnection unused;
};

TEST_F(SwipeCheckWindow, SwipeCheckWritesTheDaysListAndOpensIt) {
  Profile& p = AppProfile();
  SwipeCheckSources sources = Sources(1, 0, 15000, {1, 2, 3, 12});
  std::vector<wxString> shown;
  sources.showFile = [&shown](const wxString& path) { shown.push_back(path); };
  std::vector<MessageRequest> messages;
  const MessageSink previous = SetMessageSink([&messages](const MessageRequest& request) {
    messages.push_back(request);
    return IDOK;
  });
  DlgUserEvent dialog(parent, p, sources);
  OnEveryDialog script([this, &messages](wxDialog* shownDialog) {
    ASSERT_TRUE(WaitForPaint({shownDialog}));
    SaveScreenshot(CaptureWindow(shownDialog), "report-swipe-check");
    // The limit time shows hours and minutes.
    wxWindow* limit = shownDialog->FindWindow(DlgUserEvent::IDC_TIME_LIMIT);
    ASSERT_NE(limit, nullptr);
    const std::vector<wxTextCtrl*> time = TextControls(limit);
    ASSERT_EQ(time.size(), 1u);
    EXPECT_TRUE(wxRegEx("^[0-2][0-9]:[0-5][0-9]$").Matches(time[0]->GetValue())) << time[0]->GetValue();
    // 15000 is beyond the users that can be listed: refused, the dialog stays.
    ClickOk(shownDialog);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(shownDialog->IsShown());
    const std::vector<wxTextCtrl*> edits = TextControls(shownDialog);
    ASSERT_EQ(edits.size(), 2u);
    edits[1]->SetValue("20");
    // Without the user file the check stops there, the dialog stays.
    ClickOk(shownDialog);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(shownDialog->IsModal());
    WriteFileBytes(dir.File("Default.usr"), std::string());
    ClickOk(shownDialog);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  SetMessageSink(previous);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "Please enter an integer between 0 and 14999.");
  EXPECT_EQ(messages[1].text.BeforeFirst('\n'), "Cann't Open User Data File: " + wxString::FromUTF8(dir.File("Default.usr")));
  EXPECT_EQ(messages[1].caption, "File Open Error");
  const std::string output = dir.File("20260302Event.txt");
  EXPECT_EQ(shown, std::vector<wxString>{wxString::FromUTF8(output)});
  // Alice passed four times, last through the back door at 17:30; Ann, Ben and Cat
  // did not swipe.
  EXPECT_EQ(ReadFileBytes(output),
            "00012:Alice           E012         Sales            Team B           17:30:Back          4\r\n");
  EXPECT_EQ(p.GetProfileInt("UserEvent", "CardEnd", 0), 20);
}

// The caption says that the check works on the files of the traditional file mode; the
// controls carry their ids; the list written opens in the operator's text editor.
TEST_F(SwipeCheckWindow, SwipeCheckNamesTheFileModeAndOpensTheListInTheTextEditor) {
  const SwipeCheckSources sources = Sources(0, 1, 3, {1, 2, 3});
  WriteFileBytes(dir.File("Default.usr"), std::string());
  widgets::test::FakeProgram editor("editor");
  widgets::test::FakeProgram desktop("xdg-open");
  setenv("VISUAL", editor.Path().c_str(), 1);
  DlgUserEvent dialog(parent, AppProfile(), sources);
  EXPECT_NE(dialog.GetTitle().Find(LoadResString(40021)), wxNOT_FOUND) << dialog.GetTitle();
  EXPECT_EQ(dialog.GetId(), DlgUserEvent::IDD);
  auto* start = wxDynamicCast(dialog.FindWindow(DlgUserEvent::IDC_CARD_START), wxTextCtrl);
  auto* end = wxDynamicCast(dialog.FindWindow(DlgUserEvent::IDC_CARD_END), wxTextCtrl);
  ASSERT_TRUE(start && end);
  EXPECT_EQ(start->GetValue(), "1");
  EXPECT_EQ(end->GetValue(), "3");
  EXPECT_EQ(dialog.FindWindow(DlgUserEvent::IDC_DAY)->GetLabel(), "20260302.msg");
  for (int id : {DlgUserEvent::IDC_EVENT_SEL, DlgUserEvent::IDC_RANGE, DlgUserEvent::IDC_CHECK_TIME_LIMIT,
                 DlgUserEvent::IDC_CHECK_DEP, DlgUserEvent::IDC_CHECK_SUB_DEP})
    EXPECT_NE(dialog.FindWindow(id), nullptr) << id;
  for (int id : DlgUserEvent::kDepIds) EXPECT_NE(wxDynamicCast(dialog.FindWindow(id), wxChoice), nullptr) << id;
  for (int id : DlgUserEvent::kSubDepIds) EXPECT_NE(wxDynamicCast(dialog.FindWindow(id), wxChoice), nullptr) << id;
  OnEveryDialog script([](wxDialog* shownDialog) { ClickOk(shownDialog); });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(editor.WaitForArguments(), dir.File("20260302Event.txt") + "\n");
  unsetenv("VISUAL");
}

// An editor that cannot start is told once, by the system's text of the error with the
// command line tried as the caption; the dialog closes as after a list shown.
TEST_F(SwipeCheckWindow, AnEditorThatCannotStartIsToldWithTheCommandLine) {
  const SwipeCheckSources sources = Sources(0, 1, 3, {1, 2, 3});
  WriteFileBytes(dir.File("Default.usr"), std::string());
  TempDir noPrograms;
  widgets::test::PathOverride path(noPrograms.Path());
  const std::string editor = noPrograms.File("no-such-editor");
  setenv("VISUAL", editor.c_str(), 1);
  MessageRecorder messages;
  DlgUserEvent dialog(parent, AppProfile(), sources);
  OnEveryDialog script([](wxDialog* shownDialog) { ClickOk(shownDialog); });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  unsetenv("VISUAL");
  const wxString list = wxString::FromUTF8(dir.File("20260302Event.txt"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, SystemErrorText(ENOENT));
  EXPECT_EQ(messages.Messages()[0].caption, wxString::FromUTF8(editor) + " \"" + list + "\"");
  EXPECT_EQ(messages.Messages()[0].style & MB_ICON_MASK, unsigned(MB_ICONERROR));
}

TEST_F(ReportWindows, TheEventViewOpensTheSwipeCheck) {
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_ONE_DAY));
  CMsgView* view = ViewOf(0);
  ASSERT_NE(view, nullptr);
  std::vector<std::string> opened;
  OnEveryDialog endAtOnce([&opened](wxDialog* dialog) {
    opened.push_back(dynamic_cast<DlgUserEvent*>(dialog) ? "swipe check" : "other");
    dialog->EndModal(wxID_CANCEL);
  });
  wxCommandEvent command(wxEVT_MENU, 33096);
  view->ProcessEvent(command);
  EXPECT_EQ(opened, std::vector<std::string>{"swipe check"});
}

// The swipe check offers the departments as they are stored when it opens: names
// changed after the list opened show.
TEST_F(ReportWindows, TheSwipeCheckOffersTheDepartmentsAsStoredNow) {
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_ONE_DAY));
  CMsgView* view = ViewOf(0);
  ASSERT_NE(view, nullptr);
  DepartmentNames first{}, second{};
  StoreU16Field(first[1], "Renamed 1");
  StoreU16Field(second[2], "Renamed 2");
  ASSERT_TRUE(store.WriteDepartments(first));
  ASSERT_TRUE(store.WriteSecondDepartments(second));
  std::vector<wxString> shown;
  OnEveryDialog look([&shown](wxDialog* dialog) {
    auto* dep = wxDynamicCast(dialog->FindWindow(DlgUserEvent::kDepIds[0]), wxChoice);
    auto* subDep = wxDynamicCast(dialog->FindWindow(DlgUserEvent::kSubDepIds[0]), wxChoice);
    if (dep && subDep && dep->GetCount() > 2 && subDep->GetCount() > 2) {
      shown.push_back(dep->GetString(1));
      shown.push_back(subDep->GetString(2));
      dep->SetSelection(1);
      subDep->SetSelection(2);
      EXPECT_TRUE(WaitForPaint({dialog}));
      SaveScreenshot(CaptureWindow(dialog), "report-swipe-check-departments");
    }
    dialog->EndModal(wxID_CANCEL);
  });
  wxCommandEvent command(wxEVT_MENU, 33096);
  view->ProcessEvent(command);
  EXPECT_EQ(shown, (std::vector<wxString>{"Renamed 1", "Renamed 2"}));
}

TEST_F(ReportWindows, UserAccessDoorChoice) {
  month.lookup.areas[2] = "Annex";
  std::vector<wxString> messages;
  const MessageSink previous = SetMessageSink([&messages](const MessageRequest& request) {
    messages.push_back(request.text);
    return IDOK;
  });
  CDlgUserAccessDoor dialog(parent, month.lookup, true, month.state.depNames);
  // Opens on "department", addresses 0 to 100, doors 0 to 31 and the first named door.
  EXPECT_EQ(dialog.Choice().condition, UserAccessDoorChoice::kDepartment);
  EXPECT_EQ(dialog.Choice().area, 1);
  EXPECT_EQ(dialog.Choice().door, 3);
  EXPECT_EQ(dialog.Choice().doorName, "Front");
  OnEveryDialog script([&messages](wxDialog* shown) {
    ASSERT_TRUE(WaitForPaint({shown}));
    SaveScreenshot(CaptureWindow(shown), "report-user-access-door");
    // OK and Cancel are bitmap buttons with their icons.
    for (int id : {wxID_OK, wxID_CANCEL}) {
      auto* button = dynamic_cast<widgets::COXBitmapButton*>(shown->FindWindow(id));
      ASSERT_NE(button, nullptr) << id;
      EXPECT_FALSE(button->GetImageList().empty()) << id;
    }
    const std::vector<wxTextCtrl*> edits = TextControls(shown);
    ASSERT_EQ(edits.size(), 4u);
    // Refused: an address of 50000, then a door of 256; the dialog stays.
    edits[0]->SetValue("50000");
    ClickOk(shown);
    edits[0]->SetValue("500");
    edits[3]->SetValue("256");
    ClickOk(shown);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(shown->IsShown());
    edits[1]->SetValue("20");
    edits[3]->SetValue("40");
    // The users of an area: area 2 in the area list, the third list.
    for (wxWindow* child : shown->GetChildren())
      if (auto* conditions = wxDynamicCast(child, wxRadioBox)) conditions->SetSelection(3);
    int lists = 0;
    for (wxWindow* child : shown->GetChildren())
      if (auto* list = wxDynamicCast(child, wxChoice); list && ++lists == 3) list->SetSelection(2);
    ClickOk(shown);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  SetMessageSink(previous);
  EXPECT_EQ(messages, (std::vector<wxString>{"Please enter an integer between 0 and 49999.",
                                             "Please enter an integer between 0 and 255."}));
  const UserAccessDoorChoice& choice = dialog.Choice();
  // From 500 to 20 becomes 20 to 20.
  EXPECT_EQ(choice.addressFrom, 20);
  EXPECT_EQ(choice.addressTo, 20);
  EXPECT_EQ(choice.lastDoor, 40);
  EXPECT_EQ(choice.condition, UserAccessDoorChoice::kArea);
  EXPECT_EQ(choice.area, 2);
}

}  // namespace
}  // namespace vigil::test
