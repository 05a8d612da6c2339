// The holiday editor on a private X display: the month laid out on its weekdays, ticks
// kept over a month change and dropped by a year change, the stores, the text listing,
// the attendance holidays with their day files, the operator's rights and the close event.
#include "access/holiday/holiday_editor.h"
#include "editor_fixture.h"
#include "gui_test_support.h"
#include "platform/profile.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/tglbtn.h>

#include <sys/stat.h>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// The tests work the editor from outside: a helper changes a control and sends the matching event
// by hand, and the result is read from the editor's table, the record store or the files on disk.
// SetUp stores the access holidays before a test opens the editor, so they are there to be loaded.
// Each test thus starts from 1 January and 25 December, and the expected lists hold these two
// pairs besides the days a test ticks.
class HolidayEditor : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The slash at the end is needed because the tests append day file names straight to this
    // path.
    m_server = m_tmp.File("server") + "/";
    ASSERT_EQ(0, ::mkdir(m_server.c_str(), 0755));
    AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(m_server));
    // Five users fix the size of a new attendance day file: one 48-byte record per user, so 240
    // bytes.
    m_store.m_nMaxUsers = 5;
    // Month and day pairs. The bytes not given here are zero, and the zero after 12, 25 ends the
    // list.
    HolidayList stored{1, 1, 12, 25};
    ASSERT_TRUE(m_store.WriteHolidays(stored));
  }
  CHolidayEdit* Open(bool canWrite = true) { return OpenEditor<CHolidayEdit>(canWrite); }
  static void Select(CHolidayEdit& editor, int id, int index) {
    auto* list = wxDynamicCast(editor.FindWindow(id), wxChoice);
    // SetSelection sends no event in wxWidgets, so the choice event is built and processed by
    // hand; without it the editor would not learn of the new selection.
    list->SetSelection(index);
    wxCommandEvent select(wxEVT_CHOICE, id);
    select.SetEventObject(list);
    select.SetInt(index);
    list->GetEventHandler()->ProcessEvent(select);
  }
  static void ShowMonthOf(CHolidayEdit& editor, int year, int month) {
    auto* years = wxDynamicCast(editor.FindWindow(CHolidayEdit::IDC_YEAR), wxChoice);
    // The year must be one of the ten offered, from seven years back to two ahead, since
    // FindString gives wxNOT_FOUND for another. The year is chosen before the month, so a tick
    // made earlier and not yet carried over by a month change would be lost here.
    Select(editor, CHolidayEdit::IDC_YEAR, years->FindString(wxString::Format("%04d", year)));
    Select(editor, CHolidayEdit::IDC_MONTH, month - 1);
  }
  // Ticks day `day` of the shown month as the operator would.
  static void Tick(CHolidayEdit& editor, int day, bool on = true) {
    for (int i = 0; i < CHolidayEdit::kDayCells; ++i) {
      wxToggleButton* cell = editor.DayCell(i);
      // Cells are found by label, padded to two characters, so day 4 is looked up as " 4". Hidden
      // cells are passed over because they belong to no day of the shown month.
      if (!cell->IsShown() || cell->GetLabel() != wxString::Format("%2d", day)) continue;
      cell->SetValue(on);
      // SetValue changes the button silently, as SetSelection does for a choice, so the toggle
      // event has to follow.
      wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, cell->GetId());
      toggled.SetEventObject(cell);
      cell->GetEventHandler()->ProcessEvent(toggled);
      return;
    }
    ADD_FAILURE() << "no cell for day " << day;
  }
  // The first `n` bytes of the stored access holidays.
  std::vector<uint8_t> StoredHolidays(size_t n = 7) {
    // Reading through the store shows what was saved, whatever the open editor holds. The default
    // of seven bytes covers three pairs and the zero that ends them.
    HolidayList list{};
    EXPECT_TRUE(m_store.ReadHolidays(list));
    return std::vector<uint8_t>(list, list + n);
  }

  std::string m_server;
};

TEST_F(HolidayEditor, ShowsTheCurrentMonthAndSavesScreenshot) {
  CHolidayEdit* editor = Open();
  const wxDateTime today = wxDateTime::Today();
  EXPECT_EQ(wxString::FromUTF8("假日設定"), editor->GetTitle());
  EXPECT_EQ(today.GetYear(), editor->Year());
  EXPECT_EQ(int(today.GetMonth()) + 1, editor->Month());
  auto* years = wxDynamicCast(editor->FindWindow(CHolidayEdit::IDC_YEAR), wxChoice);
  ASSERT_EQ(10u, years->GetCount());
  // The years run from seven back to two ahead, which puts the current one at index 7: in 2026 the
  // list is 2019 to 2028.
  EXPECT_EQ(wxString::Format("%04d", today.GetYear() - 7), years->GetString(0));
  EXPECT_EQ(7, years->GetSelection());
  ShowMonthOf(*editor, today.GetYear(), 12);
  Tick(*editor, 24);
  ASSERT_TRUE(WaitForPaint({editor}));
  const wxBitmap picture = CaptureWindow(editor);
  SaveScreenshot(picture, "access-holiday-editor");
  // A window that was not painted would show hardly any colours, so the count tells that the
  // picture has content.
  EXPECT_GT(CountColours(picture), 4u);
  const std::pair<int, int> icons[] = {{CHolidayEdit::IDC_SAVE, 1065},      {CHolidayEdit::IDC_SAVE_TEXT, 1036},
                                       {CHolidayEdit::IDC_SAVE_AS, 1066},   {wxID_CANCEL, 1050},
                                       {CHolidayEdit::IDC_LOAD_DUTY, 1071}, {CHolidayEdit::IDC_SAVE_DUTY, 1073}};
  for (const auto& [id, icon] : icons) EXPECT_TRUE(ShowsIcon(*editor, id, icon)) << id;
  // The editor was made with new and is a wxWidgets window, so it is ended with Destroy, which
  // lets the toolkit delete it when its events are done with.
  editor->Destroy();
}

// The access holidays' writing buttons follow the operator's right of the moment (a
// logout or the access table changes it while the editor is open); the attendance
// holidays' buttons stay enabled.
TEST_F(HolidayEditor, TheWritingButtonsFollowTheOperatorsRightOfTheMoment) {
  CHolidayEdit* editor = Open();
  const int writing[] = {CHolidayEdit::IDC_SAVE, CHolidayEdit::IDC_SAVE_TEXT, CHolidayEdit::IDC_SAVE_AS};
  // The editor opens with the right granted, so false comes first: the buttons must go off and
  // then come on again in the same open window.
  for (const bool right : {false, true}) {
    // The context's canWrite reads this member at each call, so changing it here reaches the
    // editor without reopening it.
    m_canWrite = right;
    // The buttons are checked after an idle pass, which is run by hand because no event loop is
    // turning in the test.
    wxTheApp->ProcessIdle();
    for (const int id : writing) EXPECT_EQ(right, editor->FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(editor->FindWindow(CHolidayEdit::IDC_SAVE_DUTY)->IsEnabled());
  }
  editor->Destroy();
}

TEST_F(HolidayEditor, EveryMonthStartsUnderItsWeekdayWithItsLength) {
  CHolidayEdit* editor = Open();
  const int thisYear = wxDateTime::Today().GetYear();
  // These are the ten years the choice offers, so leap years and every weekday layout among them
  // are covered.
  for (int year = thisYear - 7; year <= thisYear + 2; ++year) {
    for (int month = 1; month <= 12; ++month) {
      SCOPED_TRACE(wxString::Format("%04d-%02d", year, month).ToStdString());
      ShowMonthOf(*editor, year, month);
      const wxDateTime firstDay(1, wxDateTime::Month(month - 1), year);
      // With Sunday as 0, the weekday of the first is also the index of its cell. 1 January 2026
      // is a Thursday, so first is 4, cells 4 to 34 are shown and cell 4 reads " 1".
      const int first = int(firstDay.GetWeekDay());  // 0 Sunday
      const int days = int(wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year));
      for (int i = 0; i < CHolidayEdit::kDayCells; ++i) {
        const bool inMonth = i >= first && i < first + days;
        ASSERT_EQ(inMonth, editor->DayCell(i)->IsShown()) << i;
        ASSERT_EQ(inMonth, editor->DayCell(i)->IsEnabled()) << i;
        if (inMonth) {
          ASSERT_EQ(wxString::Format("%2d", i - first + 1), editor->DayCell(i)->GetLabel());
        }
      }
    }
  }
  editor->Destroy();
}

// A month change carries the shown ticks into the holidays being edited, while a year change drops
// ticks made since. The 10th passes through a month change before the year changes and is saved;
// the 11th does not and is lost.
TEST_F(HolidayEditor, TicksSurviveAMonthChangeButNotAYearChange) {
  CHolidayEdit* editor = Open();
  const int thisYear = wxDateTime::Today().GetYear();
  ShowMonthOf(*editor, thisYear, 3);
  Tick(*editor, 10);
  Select(*editor, CHolidayEdit::IDC_MONTH, 3);  // April
  Select(*editor, CHolidayEdit::IDC_MONTH, 2);  // back to March
  // The table counts months and days from 0, so [2][9] is 10 March.
  EXPECT_TRUE(editor->Table()[2][9]);
  Tick(*editor, 11);
  // Index 0 is seven years back, so this is a real change of year.
  Select(*editor, CHolidayEdit::IDC_YEAR, 0);
  EXPECT_FALSE(editor->Table()[2][10]);
  Click(*editor, CHolidayEdit::IDC_SAVE);
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 3, 10, 12, 25, 0}), StoredHolidays());
  editor->Destroy();
}

// The listing is made from the stored list, so a new tick appears in the text file after a Save
// and not before.
TEST_F(HolidayEditor, TextFileHoldsTheStoredListNotTheNewTicks) {
  CHolidayEdit* editor = Open();
  ShowMonthOf(*editor, wxDateTime::Today().GetYear(), 7);
  Tick(*editor, 4);
  // The chooser answers from a queue, so a path is pushed before each click that asks for one.
  m_chosenPaths.push_back(wxString::FromUTF8(File("Holiday.txt")));
  Click(*editor, CHolidayEdit::IDC_SAVE_TEXT);
  EXPECT_EQ("01-01\r\n12-25\r\n", ReadFileBytes(File("Holiday.txt")));
  Click(*editor, CHolidayEdit::IDC_SAVE);
  m_chosenPaths.push_back(wxString::FromUTF8(File("Holiday.txt")));
  Click(*editor, CHolidayEdit::IDC_SAVE_TEXT);
  EXPECT_EQ("01-01\r\n07-04\r\n12-25\r\n", ReadFileBytes(File("Holiday.txt")));
  EXPECT_TRUE(m_messages.Texts().empty());
  editor->Destroy();
}

TEST_F(HolidayEditor, AttendanceHolidaysCreateOnlyMissingDayFiles) {
  CHolidayEdit* editor = Open(false);  // attendance holidays need no level
  const int year = wxDateTime::Today().GetYear();
  // 1 January is in the loaded list, so its day file is among those the save looks for; content
  // that is no real record shows whether the file was replaced.
  const std::string kept = m_server + wxString::Format("%d0101.dut", year).ToStdString();
  WriteFileBytes(kept, "kept");
  ShowMonthOf(*editor, year, 5);
  Tick(*editor, 1);
  Click(*editor, CHolidayEdit::IDC_SAVE_DUTY);
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ("kept", ReadFileBytes(kept));
  EXPECT_EQ(5u * 48u, ReadFileBytes(m_server + wxString::Format("%d0501.dut", year).ToStdString()).size());
  HolidayList duty{};
  ASSERT_TRUE(m_store.ReadHolidayDuty(duty, year));
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 5, 1, 12, 25, 0}), std::vector<uint8_t>(duty, duty + 7));
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 12, 25, 0}), StoredHolidays(5));  // access holidays untouched

  // The untick is not saved, so loading the attendance holidays must bring 1 May back from the
  // store.
  Tick(*editor, 1, false);
  Click(*editor, CHolidayEdit::IDC_LOAD_DUTY);
  EXPECT_TRUE(editor->Table()[4][0]);
  editor->Destroy();
}

// A read that fails is told by the record store and never stands in for what it should
// have read: a failed read of the attendance holidays leaves the grid and the list as
// they were, so Save keeps the stored access holidays; access holidays that cannot be
// read at opening are neither saved over nor written out as the list loaded.
TEST_F(HolidayEditor, AFailedReadLeavesTheGridAndNeverStandsInForTheStoredList) {
  const int year = wxDateTime::Today().GetYear();
  const std::string duty = m_data + wxString::Format("%04dDuty.wth", year).ToStdString();
  ASSERT_EQ(0, ::mkdir(duty.c_str(), 0755));  // a folder at its name cannot be read
  CHolidayEdit* editor = Open();
  Click(*editor, CHolidayEdit::IDC_LOAD_DUTY);
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_TRUE(editor->Table()[0][0]);
  EXPECT_TRUE(editor->Table()[11][24]);
  Click(*editor, CHolidayEdit::IDC_SAVE);
  // Had the failed read emptied the list, this Save would have wiped both stored pairs.
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 12, 25, 0}), StoredHolidays(5));
  m_chosenPaths.push_back(wxString::FromUTF8(File("Holiday.txt")));
  Click(*editor, CHolidayEdit::IDC_SAVE_TEXT);
  EXPECT_EQ("01-01\r\n12-25\r\n", ReadFileBytes(File("Holiday.txt")));
  editor->Destroy();

  const std::string access = m_data + "Default.hol";
  // The file must go first, since mkdir fails on a name that exists.
  ASSERT_EQ(0, ::unlink(access.c_str()));
  ASSERT_EQ(0, ::mkdir(access.c_str(), 0755));
  // Clearing makes the count below cover the second opening alone.
  m_messages.Clear();
  editor = Open();
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  // The operator has the right here, so it is the failed read that disables these two buttons.
  EXPECT_FALSE(editor->FindWindow(CHolidayEdit::IDC_SAVE)->IsEnabled());
  EXPECT_FALSE(editor->FindWindow(CHolidayEdit::IDC_SAVE_TEXT)->IsEnabled());
  EXPECT_TRUE(editor->FindWindow(CHolidayEdit::IDC_SAVE_AS)->IsEnabled());
  EXPECT_TRUE(editor->FindWindow(CHolidayEdit::IDC_LOAD_DUTY)->IsEnabled());
  editor->Destroy();
}

TEST_F(HolidayEditor, OperatorBelowTheToolLevelKeepsOnlyTheAttendanceButtons) {
  CHolidayEdit* editor = Open(false);
  for (int id : {CHolidayEdit::IDC_SAVE, CHolidayEdit::IDC_SAVE_AS, CHolidayEdit::IDC_SAVE_TEXT})
    EXPECT_FALSE(editor->FindWindow(id)->IsEnabled()) << id;
  for (int id : {CHolidayEdit::IDC_LOAD_DUTY, CHolidayEdit::IDC_SAVE_DUTY})
    EXPECT_TRUE(editor->FindWindow(id)->IsEnabled()) << id;
  editor->Destroy();
}

TEST_F(HolidayEditor, SaveAsWritesTheListCopyAndExitAndEscapeAskTheMainWindowToClose) {
  CHolidayEdit* editor = Open();
  m_chosenPaths.push_back(wxString::FromUTF8(File("Copy.hol")));
  Click(*editor, CHolidayEdit::IDC_SAVE_AS);
  const std::string copy = ReadFileBytes(File("Copy.hol"));
  // The copy is the whole list, 120 pairs of two bytes, including the unused zeros.
  ASSERT_EQ(240u, copy.size());
  // The length 5 is given because the expected bytes end in a zero, which would otherwise cut the
  // string short.
  EXPECT_EQ(std::string("\x01\x01\x0C\x19\x00", 5), copy.substr(0, 5));
  Click(*editor, wxID_CANCEL);
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  editor->GetEventHandler()->ProcessEvent(escape);
  // The close events are posted, not handled at once, so they are counted after the pending events
  // have run: one for the Exit button and one for Escape.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(2, ClosesReceived());
  EXPECT_EQ(2, m_closeCode);
  editor->Destroy();
}

}  // namespace
}  // namespace vigil::test
