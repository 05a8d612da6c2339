// The monthly shift editor on a private X display: pages of ten days with their
// weekday labels, edits kept across pages and shifts, the month change that stores the
// month being left, the year change, copy and paste, Save, Save as and Text, the
// operator's rights and the close event.
#include "datastore/calendar.h"
#include "attendance/monthduty/ui/month_duty_editor.h"
#include "attendance/worktime/duty_time_fields.h"
#include "attendance_editor_fixture.h"
#include "file_chooser_typing.h"
#include "gui_test_support.h"
#include "widgets/colour_static.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/stattext.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil::test {
namespace {

using Field = CDlgMonthDuty::Field;

class MonthDutyEditor : public AttendanceEditorTest {
 protected:
  void SetUp() override {
    AttendanceEditorTest::SetUp();
    for (int month = 1; month <= 12; ++month) {
      MonthlyDutyTable table{};
      ASSERT_TRUE(m_store.ReadMonthlyDuties(table, month));
      table[0].day[0].on = uint16_t(month * 10);  // tells the months apart
      table[1].flexible = 4;
      ASSERT_TRUE(m_store.WriteMonthlyDuties(table, month));
    }
  }
  CDlgMonthDuty* Open(bool canWrite = true) { return OpenEditor<CDlgMonthDuty>(canWrite); }
  DutyMonthlyRecord StoredShift(int month, int shift) {
    MonthlyDutyTable table{};
    EXPECT_TRUE(m_store.ReadMonthlyDuties(table, month));
    return table[shift];
  }
  static void SetTime(CDlgMonthDuty& editor, int row, Field field, const char* hour, const char* minute) {
    Edit(editor, CDlgMonthDuty::HourId(row, field)).ChangeValue(hour);
    Edit(editor, CDlgMonthDuty::MinuteId(row, field)).ChangeValue(minute);
  }
  static wxString Label(CDlgMonthDuty& editor, int row) { return editor.RowLabel(row)->GetLabel(); }
  static wxChoice& ChoiceOf(CDlgMonthDuty& editor, int id) { return *wxDynamicCast(editor.FindWindow(id), wxChoice); }
  static int YearIndex(CDlgMonthDuty& editor, int year) {
    return ChoiceOf(editor, CDlgMonthDuty::IDC_YEAR).FindString(wxString::Format("%04d", year));
  }
};

TEST_F(MonthDutyEditor, PagesOfTenDaysEndOnTheLastDayAndScreenshot) {
  CDlgMonthDuty* editor = Open();
  EXPECT_EQ(wxString::FromUTF8("上班時段設定"), editor->GetTitle());
  const int thisYear = wxDateTime::Now().GetYear();
  EXPECT_EQ(wxDateTime::Now().GetMonth() + 1, editor->Month());
  wxChoice& years = ChoiceOf(*editor, CDlgMonthDuty::IDC_YEAR);
  ASSERT_EQ(3u, years.GetCount());
  EXPECT_EQ(wxString::Format("%04d", thisYear), years.GetStringSelection());
  EXPECT_EQ(" 1", ChoiceOf(*editor, CDlgMonthDuty::IDC_MONTH).GetString(0));

  Choose(*editor, CDlgMonthDuty::IDC_MONTH, 0);  // January: 31 days
  wxWindow* previous = editor->FindWindow(CDlgMonthDuty::IDC_PREVIOUS_DAYS);
  wxWindow* next = editor->FindWindow(CDlgMonthDuty::IDC_NEXT_DAYS);
  EXPECT_FALSE(previous->IsEnabled());
  EXPECT_EQ("01-", Label(*editor, 0).Left(3));
  EXPECT_EQ("10-", Label(*editor, 9).Left(3));
  for (int row = 0; row < CDlgMonthDuty::kRows; ++row)
    EXPECT_EQ(wxFONTSTYLE_ITALIC, editor->RowLabel(row)->GetTextFont().GetStyle()) << row;
  for (int first : {7, 14, 21}) {
    Click(*editor, CDlgMonthDuty::IDC_NEXT_DAYS);
    EXPECT_EQ(first, editor->FirstDay());
  }
  EXPECT_EQ("31-", Label(*editor, 9).Left(3));
  EXPECT_FALSE(next->IsEnabled());
  EXPECT_TRUE(previous->IsEnabled());
  Click(*editor, CDlgMonthDuty::IDC_PREVIOUS_DAYS);
  EXPECT_EQ(14, editor->FirstDay());
  EXPECT_EQ("15-", Label(*editor, 0).Left(3));
  EXPECT_TRUE(next->IsEnabled());

  Choose(*editor, CDlgMonthDuty::IDC_MONTH, 3);  // April: the last page is days 21-30
  for (int k = 0; k < 4; ++k) Click(*editor, CDlgMonthDuty::IDC_NEXT_DAYS);
  EXPECT_EQ(20, editor->FirstDay());
  EXPECT_EQ("30-", Label(*editor, 9).Left(3));
  Screenshot(*editor, "attendance-month-duty-editor");
  ExpectIconButton(*editor, CDlgMonthDuty::IDC_COPY, 1701, "Copy to Buffer");
  ExpectIconButton(*editor, CDlgMonthDuty::IDC_PASTE, 1702, "Paste from Buffer");
  ExpectIconButton(*editor, CDlgMonthDuty::IDC_SAVE_TEXT, 1036);
  ExpectIconButton(*editor, CDlgMonthDuty::IDC_SAVE_AS, 1066);
  ExpectIconButton(*editor, wxID_CANCEL, 1050);
  ExpectIconButton(*editor, wxID_OK, 1032);
  editor->Destroy();
}

TEST_F(MonthDutyEditor, SaturdayIsGreenSundayRedAndTheYearOnlyMovesTheWeekdays) {
  CDlgMonthDuty* editor = Open();
  const int thisYear = wxDateTime::Now().GetYear();
  // A month of the offered years that begins on a Saturday.
  int year = 0, month = 0;
  for (int y = thisYear - 1; y <= thisYear + 1 && !year; ++y)
    for (int m = 1; m <= 12 && !year; ++m) {
      int mm = m, d = 1, yy = y;
      if (CCalendar::DayOfWeek(mm, d, yy) == CCalendar::kSaturday) year = y, month = m;
    }
  ASSERT_NE(0, year);
  Choose(*editor, CDlgMonthDuty::IDC_MONTH, month - 1);
  SetTime(*editor, 0, Field::kOn, "07", "15");
  Choose(*editor, CDlgMonthDuty::IDC_YEAR, YearIndex(*editor, year));
  EXPECT_EQ(year, editor->Year());
  EXPECT_EQ("01-SAT", Label(*editor, 0));
  EXPECT_EQ(wxColour(0, 200, 0), editor->RowLabel(0)->GetForegroundColor());
  EXPECT_EQ("02-SUN", Label(*editor, 1));
  EXPECT_EQ(wxColour(200, 0, 0), editor->RowLabel(1)->GetForegroundColor());
  EXPECT_EQ(*wxBLACK, editor->RowLabel(2)->GetForegroundColor());
  // The times stay: the tables have no year.
  EXPECT_EQ("07", Edit(*editor, CDlgMonthDuty::HourId(0, Field::kOn)).GetValue());
  EXPECT_EQ(7 * 60 + 15, editor->Shifts()[0].day[0].on);
  editor->Destroy();
}

TEST_F(MonthDutyEditor, EditsOfEveryPageAndShiftAreStoredAsTypedBySave) {
  CDlgMonthDuty* editor = Open();
  Choose(*editor, CDlgMonthDuty::IDC_MONTH, 0);
  SetTime(*editor, 0, Field::kOn, "09", "00");
  SetTime(*editor, 0, Field::kBreak, "08", "00");  // not put in order
  Click(*editor, CDlgMonthDuty::IDC_NEXT_DAYS);
  SetTime(*editor, 9, Field::kOvertime, "25", "75");  // day 17
  Choose(*editor, CDlgMonthDuty::IDC_SHIFT, 1);
  EXPECT_EQ("00:04", ChoiceOf(*editor, CDlgMonthDuty::IDC_FLEX).GetStringSelection());
  Choose(*editor, CDlgMonthDuty::IDC_FLEX, 9);  // 00:05
  EXPECT_EQ(10, StoredShift(1, 0).day[0].on);  // nothing stored yet
  Click(*editor, wxID_OK);
  const DutyMonthlyRecord zero = StoredShift(1, 0);
  EXPECT_EQ(9 * 60, zero.day[0].on);
  EXPECT_EQ(8 * 60, zero.day[0].breakStart);
  EXPECT_EQ(1575, zero.day[16].ovtOn);
  EXPECT_EQ(5, StoredShift(1, 1).flexible);
  EXPECT_TRUE(m_messages.Texts().empty());
  editor->Destroy();
}

// An empty month file (the month the editor opens on, and one it changes to) is read as
// holding nothing, and Save stores the month into it.
TEST_F(MonthDutyEditor, AnEmptyMonthFileOpensAndIsStoredBySave) {
  const int now = wxDateTime::Now().GetMonth() + 1;
  const int other = now == 3 ? 4 : 3;
  const auto monthFile = [this](int month) { return m_data + wxString::Format("Default.wrk%02d", month).ToStdString(); };
  for (int month : {now, other}) WriteFileBytes(monthFile(month), std::string());
  CDlgMonthDuty* editor = Open();
  EXPECT_TRUE(editor->FindWindow(wxID_OK)->IsEnabled());
  SetTime(*editor, 0, Field::kOn, "07", "05");
  Click(*editor, wxID_OK);
  EXPECT_EQ(15600u, ReadFileBytes(monthFile(now)).size());
  EXPECT_EQ(7 * 60 + 5, StoredShift(now, 0).day[0].on);

  Choose(*editor, CDlgMonthDuty::IDC_MONTH, other - 1);
  EXPECT_EQ(other, editor->Month());
  EXPECT_TRUE(editor->FindWindow(wxID_OK)->IsEnabled());
  SetTime(*editor, 0, Field::kOn, "06", "10");
  Click(*editor, wxID_OK);
  EXPECT_EQ(15600u, ReadFileBytes(monthFile(other)).size());
  EXPECT_EQ(6 * 60 + 10, StoredShift(other, 0).day[0].on);
  EXPECT_TRUE(m_messages.Texts().empty());
  editor->Destroy();
}

// The month being left is stored without asking, but only by an operator who may change
// the shifts: one whose Save button is disabled never changes what is stored.
TEST_F(MonthDutyEditor, AMonthChangeStoresTheMonthBeingLeftOnlyWithTheRightToChange) {
  const struct {
    bool canWrite;
    uint16_t shownBefore, storedAfter;
  } cases[] = {{true, 50, 6 * 60 + 1}, {false, 6 * 60 + 1, 6 * 60 + 1}};
  for (const auto& c : cases) {
    CDlgMonthDuty* editor = Open(c.canWrite);
    Choose(*editor, CDlgMonthDuty::IDC_MONTH, 4);  // May
    EXPECT_EQ(c.shownBefore, editor->Shifts()[0].day[0].on);
    EXPECT_EQ(MinuteFieldText(c.shownBefore), Edit(*editor, CDlgMonthDuty::MinuteId(0, Field::kOn)).GetValue());
    SetTime(*editor, 0, Field::kOn, "06", c.canWrite ? "01" : "02");
    Choose(*editor, CDlgMonthDuty::IDC_MONTH, 5);  // June
    EXPECT_EQ(6, editor->Month());
    EXPECT_EQ(60, editor->Shifts()[0].day[0].on);
    EXPECT_EQ(0, editor->FirstDay());
    EXPECT_EQ(c.storedAfter, StoredShift(5, 0).day[0].on) << c.canWrite;
    EXPECT_EQ(c.canWrite, editor->FindWindow(wxID_OK)->IsEnabled());
    editor->Destroy();
  }
}

// Opening reads the shown month first, then the shift names: when neither can be read,
// the store's two messages come in that order, and nothing can be saved over them.
TEST_F(MonthDutyEditor, OpeningReadsTheMonthBeforeTheShiftNames) {
  const int now = wxDateTime::Now().GetMonth() + 1;
  const std::string monthFile = m_data + wxString::Format("Default.wrk%02d", now).ToStdString();
  const std::string namesFile = m_data + "Default.wrkName";
  for (const std::string& path : {monthFile, namesFile}) {
    ASSERT_EQ(0, ::unlink(path.c_str())) << path;
    ASSERT_EQ(0, ::mkdir(path.c_str(), 0755)) << path;  // a folder in the file's place cannot be read
  }
  CDlgMonthDuty* editor = Open();
  // Each message names its file in the caption.
  const std::vector<MessageRequest>& shown = m_messages.Messages();
  ASSERT_EQ(2u, shown.size());
  EXPECT_TRUE(shown[0].caption.EndsWith(wxString::Format("Default.wrk%02d", now))) << shown[0].caption;
  EXPECT_TRUE(shown[1].caption.EndsWith("Default.wrkName")) << shown[1].caption;
  EXPECT_FALSE(editor->FindWindow(wxID_OK)->IsEnabled());
  editor->Destroy();
}

TEST_F(MonthDutyEditor, CopyCarriesAWholeShiftToAnotherShiftAndMonthAndPasteDropsUntakenEdits) {
  CDlgMonthDuty* editor = Open();
  EXPECT_EQ("Copy to Buffer", editor->FindWindow(CDlgMonthDuty::IDC_COPY)->GetToolTipText());
  EXPECT_EQ("Paste from Buffer", editor->FindWindow(CDlgMonthDuty::IDC_PASTE)->GetToolTipText());
  Choose(*editor, CDlgMonthDuty::IDC_MONTH, 1);
  SetTime(*editor, 2, Field::kOff, "19", "45");
  Click(*editor, CDlgMonthDuty::IDC_COPY);
  const DutyMonthlyRecord copied = editor->Shifts()[0];
  EXPECT_EQ(19 * 60 + 45, copied.day[2].off);
  Choose(*editor, CDlgMonthDuty::IDC_MONTH, 2);
  Choose(*editor, CDlgMonthDuty::IDC_SHIFT, 3);
  SetTime(*editor, 0, Field::kOn, "05", "00");
  Click(*editor, CDlgMonthDuty::IDC_PASTE);
  EXPECT_EQ(0, std::memcmp(&copied, &editor->Shifts()[3], sizeof copied));
  EXPECT_EQ("19", Edit(*editor, CDlgMonthDuty::HourId(2, Field::kOff)).GetValue());
  EXPECT_EQ("00", Edit(*editor, CDlgMonthDuty::HourId(0, Field::kOn)).GetValue());  // day 1 of the copy: 00:20
  EXPECT_EQ("20", Edit(*editor, CDlgMonthDuty::MinuteId(0, Field::kOn)).GetValue());
  editor->Destroy();
}

// A name typed over the shift box and then another shift chosen from the list: the
// shift being left takes the name, in the list and at the next Save.
TEST_F(MonthDutyEditor, ATypedNameRenamesTheShiftBeingLeft) {
  CDlgMonthDuty* editor = Open();
  auto& shifts = *wxDynamicCast(editor->FindWindow(CDlgMonthDuty::IDC_SHIFT), wxComboBox);
  shifts.SetValue("Night shift");
  Choose(*editor, CDlgMonthDuty::IDC_SHIFT, 2);
  EXPECT_EQ(2, editor->CurrentShift());
  EXPECT_EQ("Night shift", shifts.GetString(0));
  EXPECT_EQ("Night shift", ShiftName(editor->ShiftNames(), 0));
  Click(*editor, wxID_OK);
  DutyNames names{};
  ASSERT_TRUE(m_store.ReadDutyNames(names));
  EXPECT_EQ("Night shift", ShiftName(names, 0));
  editor->Destroy();
}

TEST_F(MonthDutyEditor, SaveAsAndTextWriteFilesNamedByTheMonth) {
  CDlgMonthDuty* editor = Open();
  Choose(*editor, CDlgMonthDuty::IDC_MONTH, 8);  // September
  wxDynamicCast(editor->FindWindow(CDlgMonthDuty::IDC_SHIFT), wxComboBox)->SetValue("Morning");
  SetTime(*editor, 0, Field::kOn, "07", "30");
  m_chosenPaths.push_back(wxString::FromUTF8(m_data + "Plant.wrk09"));
  Click(*editor, CDlgMonthDuty::IDC_SAVE_AS);
  m_chosenPaths.push_back(wxString::FromUTF8(m_data + "MonthDuty09.txt"));
  Click(*editor, CDlgMonthDuty::IDC_SAVE_TEXT);
  ASSERT_EQ(2u, m_choices.size());
  EXPECT_EQ("*.wrk09", m_choices[0].defaultName);
  EXPECT_EQ("Working Time Database(*.wrk09)|*.wrk09", m_choices[0].wildcard);
  EXPECT_EQ(widgets::TypedExtension::kReplaced, m_choices[0].typed) << "the file written has the month's extension";
  EXPECT_EQ("MonthDuty09.txt", m_choices[1].defaultName);
  EXPECT_EQ(15600u, ReadFileBytes(m_data + "Plant.wrk09").size());
  EXPECT_EQ(3200u, ReadFileBytes(m_data + "Plant.wrkName").size());
  const std::string text = ReadFileBytes(m_data + "MonthDuty09.txt");
  EXPECT_EQ(0u, text.find("Number(00):Morning  Offset:"));
  EXPECT_NE(std::string::npos, text.find("\r\n01 = 07:30 - "));
  EXPECT_EQ(90, StoredShift(9, 0).day[0].on);  // the store is not written
  EXPECT_TRUE(m_messages.Texts().empty());
  editor->Destroy();
}

// Save as over the toolkit's own file dialog: the tables are written under the month's
// extension whatever extension was typed, and the question before replacing names that
// file.
TEST_F(MonthDutyEditor, SaveAsChooserAsksOfTheMonthFileItWrites) {
  WriteFileBytes(m_data + "Plant.wrk09", "older tables");
  m_messages.QueueAnswer(IDYES);
  FileChooserTyping typing({"Plant.bak"});
  EXPECT_EQ(ChooseFileInDataFolder(nullptr, {true, "*.wrk09", "wrk09", "Working Time Database(*.wrk09)|*.wrk09",
                                             false, widgets::TypedExtension::kReplaced}),
            wxString::FromUTF8(m_data + "Plant.wrk09"));
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Plant.wrk09 already exists.\nDo you want to replace it?"});
}

TEST_F(MonthDutyEditor, OperatorBelowTheToolLevelCannotSaveExportOrRename) {
  CDlgMonthDuty* editor = Open(false);
  for (int id : {int(wxID_OK), CDlgMonthDuty::IDC_SAVE_AS, CDlgMonthDuty::IDC_SAVE_TEXT})
    EXPECT_FALSE(editor->FindWindow(id)->IsEnabled()) << id;
  EXPECT_FALSE(wxDynamicCast(editor->FindWindow(CDlgMonthDuty::IDC_SHIFT), wxComboBox)->IsEditable());
  EXPECT_TRUE(editor->FindWindow(CDlgMonthDuty::IDC_COPY)->IsEnabled());
  editor->Destroy();
}

TEST_F(MonthDutyEditor, ExitAndEscAskTheMainWindowToCloseIt) {
  CDlgMonthDuty* editor = Open();
  Click(*editor, wxID_CANCEL);
  widgets::test::DispatchPending();
  EXPECT_EQ(1, ClosesReceived());
  EXPECT_EQ(2, m_closeCode);
  PressEscape(*editor);
  widgets::test::DispatchPending();
  EXPECT_EQ(2, ClosesReceived());
  editor->Destroy();
}

}  // namespace
}  // namespace vigil::test
