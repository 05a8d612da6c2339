// The event view converting the test month's days to text, and the dialog that asks for
// the range (with a screenshot).
#include "../../../../widgets/gui_test_support.h"
#include "eventlog/report/convert/ui/text_convert_dialog.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "platform/profile.h"
#include "report_windows_fixture.h"
#include "shell/frame/command_ids.h"
#include "test_support.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <map>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Adds two looks into the data folder to the fixture: the names of the text files a conversion
// wrote, and the bytes of the day files for a comparison before and after.
class TextConvertWindows : public ReportWindows {
 protected:
  // The text files the conversion wrote into the data folder.
  std::vector<std::string> Converted() const {
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(dir.Path()), &files, "*.TXT", wxDIR_FILES);
    std::vector<std::string> names;
    for (const wxString& f : files) names.push_back(wxFileName(f).GetFullName().utf8_string());
    // wxDir promises no order, so the names are sorted to compare with a written-out list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Every day file of the month with its bytes.
  std::map<std::string, std::string> DayFiles(const char* pattern) const {
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(dir.Path()), &files, pattern, wxDIR_FILES);
    std::map<std::string, std::string> bytes;
    // Keyed by path, so a file added, removed or changed makes two snapshots differ.
    for (const wxString& f : files) bytes[f.utf8_string()] = ReadFileBytes(f.utf8_string());
    return bytes;
  }
};

// Counts occurrences that do not overlap. The part must not be empty, since the search moves on by
// its length.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(TextConvertWindows, OneDayViewConvertsEachDayWithAFileAndShowsTheLast) {
  CMsgView* view = OpenFilled(ID_FILE_ONE_DAY, 0, "20260302.msg");
  ASSERT_NE(view, nullptr);
  // Taken before the conversion, to be compared with the folder afterwards.
  const auto events = DayFiles("*.msg");
  ASSERT_TRUE(view->ConvertDaysToText({2026, 3, 1}, {2026, 3, 10}));
  // Of the ten days asked for, the 2nd, 4th and 5th have an event file; the others are passed over
  // and the conversion still succeeds.
  EXPECT_EQ(Converted(), (std::vector<std::string>{"MSG20260302.TXT", "MSG20260304.TXT", "MSG20260305.TXT"}));
  // The view shows the last day converted, and its file holds each of its rows.
  EXPECT_EQ(wxFileName(view->Document()->GetFilename()).GetFullName(), "20260305.msg");
  EXPECT_EQ(view->Document()->m_nDay, 5);
  const std::string last = ReadFileBytes(dir.File("MSG20260305.TXT"));
  // Needed for the read of row 0 below, and so that an empty file cannot match an empty list.
  ASSERT_GT(view->Rows().Count(), 0u);
  // Each record is followed by an empty line, so the doubled line ends count the records.
  EXPECT_EQ(Count(last, "\r\n\r\n"), view->Rows().Count());
  // The first cell, filled up with spaces to five characters, opens the file.
  EXPECT_EQ(last.substr(0, 5), (view->Rows().Text(0, 0) + wxString(' ', 5)).Left(5).utf8_string());
  EXPECT_EQ(DayFiles("*.msg"), events) << "a conversion writes no day file";
}

TEST_F(TextConvertWindows, DailyViewConvertsItsAttendanceFilesOnly) {
  CMsgView* view = OpenFilled(ID_FILE_DAILY_REPORT, 1, "20260302.dut");
  ASSERT_NE(view, nullptr);
  const auto events = DayFiles("*.msg");
  ASSERT_TRUE(view->ConvertDaysToText({2026, 3, 1}, {2026, 3, 10}));
  // The 4th and 5th have event files but no attendance file, so they must not appear.
  EXPECT_EQ(Converted(), (std::vector<std::string>{"DUT20260302.TXT", "DUT20260303.TXT", "DUT20260307.TXT",
                                                   "DUT20260309.TXT"}));
  EXPECT_EQ(wxFileName(view->Document()->GetFilename()).GetFullName(), "20260309.dut");
  const std::string last = ReadFileBytes(dir.File("DUT20260309.TXT"));
  EXPECT_EQ(Count(last, "\r\n\r\n"), view->Rows().Count());
  // Lines of the daily form begin with a comma, unlike those of the event view.
  EXPECT_EQ(last.substr(0, 1), ",");
  EXPECT_EQ(DayFiles("*.msg"), events) << "the daily view never writes into a day event file";
}

// The several-days and search lists keep the command, but have no text form: a
// conversion there writes nothing and says so; the period reports have no command.
TEST_F(TextConvertWindows, OtherViewsHaveNoConversion) {
  const struct {
    int command, viewType;
    bool enabled;
  } views[] = {
      {ID_FILE_MULTI_DAY, 4, true},
      {ID_FILE_SEARCH_REPORT, 5, true},
      {ID_FILE_STATISTICS_REPORT, 3, false},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.viewType);
    CMsgView* view = OpenFilled(v.command, v.viewType, "");
    ASSERT_NE(view, nullptr);
    wxUpdateUIEvent update(33034);
    view->ProcessEvent(update);
    EXPECT_EQ(update.GetEnabled(), v.enabled);
    // Where the command is disabled there is no conversion to try.
    if (!v.enabled) continue;
    MessageRecorder messages;
    // Presses OK in a dialog the command opens, so that it gets past asking for the range.
    OnEveryDialog start([](wxDialog* shown) { ClickOk(shown); });
    wxCommandEvent convert(wxEVT_MENU, 33034);
    view->ProcessEvent(convert);
    EXPECT_EQ(Converted(), std::vector<std::string>{});
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("nothing was written"), std::string::npos) << messages.Texts()[0];
  }
}

TEST_F(TextConvertWindows, DialogOpensOnTheStoredRangeAndRefusesAnEndBeforeTheStart) {
  Profile& p = AppProfile();
  // The range is read from the profile when the dialog is constructed, so the changed settings
  // below are checked with a new dialog.
  CTextConvert stored(parent, p);
  EXPECT_EQ(stored.Start().day, 1);
  EXPECT_EQ(stored.End().day, 10);
  EXPECT_EQ(stored.End().month, 3);
  // Day 31 of a 30-day month is no date: that picker opens at today.
  p.WriteProfileInt("Settings", "MonthEnd", 4);
  p.WriteProfileInt("Settings", "DayEnd", 31);
  CTextConvert impossible(parent, p);
  const wxDateTime today = wxDateTime::Today();
  EXPECT_EQ(impossible.End().year, today.GetYear());
  EXPECT_EQ(impossible.End().day, today.GetDay());

  CTextConvert dialog(parent, p);
  dialog.SetRange({2026, 3, 10}, {2026, 3, 1});
  bool stayed = false;
  // Must be in place before ShowModal, which returns only once the dialog closes. The script
  // presses OK on the reversed range, notes whether the dialog is still up, then sets a valid
  // range and presses OK again.
  OnEveryDialog script([&stayed](wxDialog* shown) {
    ASSERT_TRUE(WaitForPaint({shown}));
    SaveScreenshot(CaptureWindow(shown), "report-text-convert");
    ClickOk(shown);
    stayed = shown->IsShown();
    static_cast<CTextConvert*>(shown)->SetRange({2026, 3, 1}, {2026, 3, 10});
    ClickOk(shown);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_TRUE(stayed) << "an end before the start keeps the dialog open";
  EXPECT_EQ(dialog.End().day, 10);
}

}  // namespace
}  // namespace vigil::test
