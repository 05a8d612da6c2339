// The weekly shift editor on a private X display: the shift it shows, the order of a
// day's stored times, edits kept across shift changes, renaming by typing, Save, Save
// as and Text, the operator's rights and the close event.
#include "attendance/worktime/duty_time_fields.h"
#include "attendance/worktime/ui/work_time_editor.h"
#include "attendance_editor_fixture.h"
#include "gui_test_support.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <wx/app.h>

namespace vigil::test {
namespace {

constexpr uint16_t HM(int hour, int minute) { return uint16_t(hour * 60 + minute); }

// Writes known shifts and names to the store before a test opens the editor, then lets the tests
// drive the window's controls. Stored() and StoredName() read the store again on each call, so
// they show what was saved, while the editor's Shifts() and ShiftNames() show edits still in
// memory.
class WorkTimeEditor : public AttendanceEditorTest {
 protected:
  void SetUp() override {
    AttendanceEditorTest::SetUp();
    WeeklyDutyTable shifts{};
    ASSERT_TRUE(m_store.ReadWeeklyDuties(shifts));
    shifts[0].flexible = 0;
    shifts[1].flexible = 1;
    shifts[2].flexible = 7;  // not in the flex list
    shifts[1].day[1] = {HM(8, 0), HM(17, 30), HM(12, 0), HM(13, 0)};
    shifts[1].ovtOn[1] = HM(18, 0);
    ASSERT_TRUE(m_store.WriteWeeklyDuties(shifts));
    DutyNames names{};
    ASSERT_TRUE(m_store.ReadDutyNames(names));
    SetShiftName(names, 0, wxString::FromUTF8("早班"));
    SetShiftName(names, 1, "Late");
    ASSERT_TRUE(m_store.WriteDutyNames(names));
  }
  CWorkTime* Open(bool canWrite = true) { return OpenEditor<CWorkTime>(canWrite); }
  // Refills m_stored on each call and returns a reference to it; a reference kept from an earlier
  // call shows the newer contents.
  WeeklyDutyTable& Stored() {
    EXPECT_TRUE(m_store.ReadWeeklyDuties(m_stored));
    return m_stored;
  }
  wxString StoredName(int shift) {
    DutyNames names{};
    EXPECT_TRUE(m_store.ReadDutyNames(names));
    return ShiftName(names, shift);
  }
  // The fields of a column have consecutive ids, so the weekday is added to the first. ChangeValue
  // sends no text event, so the editor has to read the fields itself when it saves or changes
  // shift.
  static void SetTime(CWorkTime& editor, int hourId, int minuteId, int weekday, const char* hour,
                      const char* minute) {
    Edit(editor, hourId + weekday).ChangeValue(hour);
    Edit(editor, minuteId + weekday).ChangeValue(minute);
  }
  static wxComboBox& ShiftBoxOf(CWorkTime& editor) {
    return *wxDynamicCast(editor.FindWindow(CWorkTime::IDC_SHIFT), wxComboBox);
  }
  WeeklyDutyTable m_stored{};
};

TEST_F(WorkTimeEditor, ShowsShiftZeroAndTheChosenShiftAndSavesScreenshot) {
  CWorkTime* editor = Open();
  EXPECT_EQ(wxString::FromUTF8("上班時段設定"), editor->GetTitle());
  wxComboBox& shifts = ShiftBoxOf(*editor);
  ASSERT_EQ(50u, shifts.GetCount());
  EXPECT_EQ(wxString::FromUTF8("早班"), shifts.GetValue());
  auto& flex = *wxDynamicCast(editor->FindWindow(CWorkTime::IDC_FLEX), wxChoice);
  ASSERT_EQ(16u, flex.GetCount());
  EXPECT_EQ("00:00", flex.GetStringSelection());
  EXPECT_EQ("00:04", flex.GetString(15));

  // The fields are filled from day 1 as set in SetUp; the + 1 in the ids below is that weekday,
  // not the shift.
  Choose(*editor, CWorkTime::IDC_SHIFT, 1);
  EXPECT_EQ(1, editor->CurrentShift());
  EXPECT_EQ("00:01", flex.GetStringSelection());
  EXPECT_EQ("08", Edit(*editor, CWorkTime::IDC_ON_HOUR + 1).GetValue());
  EXPECT_EQ("00", Edit(*editor, CWorkTime::IDC_ON_MINUTE + 1).GetValue());
  EXPECT_EQ("12", Edit(*editor, CWorkTime::IDC_BREAK_HOUR + 1).GetValue());
  EXPECT_EQ("13", Edit(*editor, CWorkTime::IDC_RETURN_HOUR + 1).GetValue());
  EXPECT_EQ("30", Edit(*editor, CWorkTime::IDC_OFF_MINUTE + 1).GetValue());
  EXPECT_EQ("18", Edit(*editor, CWorkTime::IDC_OVERTIME_HOUR + 1).GetValue());
  Screenshot(*editor, "attendance-work-time-editor");
  ExpectIconButton(*editor, CWorkTime::IDC_SAVE, 1065);
  ExpectIconButton(*editor, CWorkTime::IDC_SAVE_AS, 1066);
  ExpectIconButton(*editor, CWorkTime::IDC_SAVE_TEXT, 1036);
  ExpectIconButton(*editor, wxID_CANCEL, 1050);
  // The help links carry the ids of this window: 2344 to 2346, not the tools' 2338 to 2340.
  const wxString linkTexts[] = {"PDF", "FAQ", "VIDEO"};
  for (int i = 0; i < 3; ++i) {
    wxWindow* link = editor->FindWindow(CWorkTime::IDC_LINK_PDF + i);
    ASSERT_NE(link, nullptr) << CWorkTime::IDC_LINK_PDF + i;
    EXPECT_EQ(linkTexts[i], link->GetLabel());
  }
  editor->Destroy();
}

// The writing buttons follow the operator's right of the moment (a logout or the access
// table changes it while the editor is open).
TEST_F(WorkTimeEditor, TheWritingButtonsFollowTheOperatorsRightOfTheMoment) {
  CWorkTime* editor = Open();
  for (const bool right : {false, true}) {
    m_canWrite = right;
    // Setting m_canWrite sends no event; the buttons take up the new right when idle processing
    // runs. Going to false and then to true shows both directions.
    wxTheApp->ProcessIdle();
    for (const int id : {CWorkTime::IDC_SAVE, CWorkTime::IDC_SAVE_AS, CWorkTime::IDC_SAVE_TEXT})
      EXPECT_EQ(right, editor->FindWindow(id)->IsEnabled()) << id;
  }
  editor->Destroy();
}

// Day 2 is typed as 09:00, 08:00, 07:00, 17:00, 16:00 and stored as 09:00, 09:00, 09:00, 17:00,
// 17:00: each time is raised to the one before.
TEST_F(WorkTimeEditor, SaveStoresTheDayInOrderAndHoursBeyondTheClock) {
  CWorkTime* editor = Open();
  SetTime(*editor, CWorkTime::IDC_ON_HOUR, CWorkTime::IDC_ON_MINUTE, 2, "09", "00");
  SetTime(*editor, CWorkTime::IDC_BREAK_HOUR, CWorkTime::IDC_BREAK_MINUTE, 2, "08", "00");
  SetTime(*editor, CWorkTime::IDC_RETURN_HOUR, CWorkTime::IDC_RETURN_MINUTE, 2, "07", "00");
  SetTime(*editor, CWorkTime::IDC_OFF_HOUR, CWorkTime::IDC_OFF_MINUTE, 2, "17", "00");
  SetTime(*editor, CWorkTime::IDC_OVERTIME_HOUR, CWorkTime::IDC_OVERTIME_MINUTE, 2, "16", "00");
  // 25:75 is 25 * 60 + 75 = 1575 and 26:15 is 1560 + 15 = 1575. The two are equal, so overtime
  // needs no raising.
  SetTime(*editor, CWorkTime::IDC_OFF_HOUR, CWorkTime::IDC_OFF_MINUTE, 4, "25", "75");
  SetTime(*editor, CWorkTime::IDC_OVERTIME_HOUR, CWorkTime::IDC_OVERTIME_MINUTE, 4, "26", "15");
  Click(*editor, CWorkTime::IDC_SAVE);
  const DutyWeeklyRecord& shift = Stored()[0];
  EXPECT_EQ(HM(9, 0), shift.day[2].on);
  EXPECT_EQ(HM(9, 0), shift.day[2].breakStart);
  EXPECT_EQ(HM(9, 0), shift.day[2].breakEnd);
  EXPECT_EQ(HM(17, 0), shift.day[2].off);
  EXPECT_EQ(HM(17, 0), shift.ovtOn[2]);
  EXPECT_EQ(1575, shift.day[4].off);
  EXPECT_EQ(1575, shift.ovtOn[4]);
  // The form is not refreshed with the raised values.
  EXPECT_EQ("08", Edit(*editor, CWorkTime::IDC_BREAK_HOUR + 2).GetValue());
  // Times are raised without a message.
  EXPECT_TRUE(m_messages.Texts().empty());
  editor->Destroy();
}

// Choosing another shift moves the fields of the shift being left into the editor's table; the
// store changes at Save, which then writes the edits of both shifts. Shift 2 holds offset 7, which
// the list shows as 00:00, and that zero is what gets saved.
TEST_F(WorkTimeEditor, EditsOfSeveralShiftsWaitForOneSaveAndAnOffsetNotOfferedBecomesZero) {
  CWorkTime* editor = Open();
  Choose(*editor, CWorkTime::IDC_FLEX, 8);  // 03:00
  Choose(*editor, CWorkTime::IDC_SHIFT, 2);
  EXPECT_EQ("00:00", wxDynamicCast(editor->FindWindow(CWorkTime::IDC_FLEX), wxChoice)->GetStringSelection());
  SetTime(*editor, CWorkTime::IDC_ON_HOUR, CWorkTime::IDC_ON_MINUTE, 0, "06", "45");
  Choose(*editor, CWorkTime::IDC_SHIFT, 0);
  EXPECT_EQ(0, Stored()[0].flexible);  // nothing stored yet
  EXPECT_EQ(180, editor->Shifts()[0].flexible);
  Click(*editor, CWorkTime::IDC_SAVE);
  EXPECT_EQ(180, Stored()[0].flexible);
  EXPECT_EQ(0, Stored()[2].flexible);
  EXPECT_EQ(HM(6, 45), Stored()[2].day[0].on);
  editor->Destroy();
}

// The typed text belongs to the shift shown before the choice: it goes to entry 0 in both the list
// and the names, and shift 1 keeps its own.
TEST_F(WorkTimeEditor, ATypedNameRenamesTheShiftBeingLeft) {
  CWorkTime* editor = Open();
  wxComboBox& shifts = ShiftBoxOf(*editor);
  shifts.SetValue("Night shift");
  Choose(*editor, CWorkTime::IDC_SHIFT, 1);
  EXPECT_EQ("Night shift", shifts.GetString(0));
  EXPECT_EQ("Late", shifts.GetValue());
  EXPECT_EQ("Night shift", ShiftName(editor->ShiftNames(), 0));
  EXPECT_EQ("Late", ShiftName(editor->ShiftNames(), 1));
  // Leaving the box renames the shown shift; a name holds 31 characters.
  shifts.SetValue(wxString('x', 40));
  // SetValue does not move the focus, so the loss of focus is made by hand and given straight to
  // the box's handler.
  wxFocusEvent leave(wxEVT_KILL_FOCUS, CWorkTime::IDC_SHIFT);
  leave.SetEventObject(&shifts);
  shifts.GetEventHandler()->ProcessEvent(leave);
  EXPECT_EQ(wxString('x', 31), shifts.GetString(1));
  EXPECT_EQ(wxString::FromUTF8("早班"), StoredName(0));
  Click(*editor, CWorkTime::IDC_SAVE);
  EXPECT_EQ("Night shift", StoredName(0));
  EXPECT_EQ(wxString('x', 31), StoredName(1));
  editor->Destroy();
}

// Save stores the shifts and the names each on its own: a rename is kept when the shifts
// cannot be stored, and that failure is told once.
TEST_F(WorkTimeEditor, SaveStoresTheNamesWhenTheShiftsCannotBeStored) {
  CWorkTime* editor = Open();
  // A folder in place of the file makes opening it for writing fail, also for root, whom file
  // permissions would not stop. It is put there after Open, so the editor has already read its
  // shifts.
  ASSERT_EQ(0, std::remove((m_data + "Default.wrk").c_str()));
  ASSERT_EQ(0, ::mkdir((m_data + "Default.wrk").c_str(), 0755));
  ShiftBoxOf(*editor).SetValue("Night shift");
  // The box has not been sent a loss of focus and no shift was chosen, so Save itself must take up
  // the typed name.
  Click(*editor, CWorkTime::IDC_SAVE);
  EXPECT_EQ("Night shift", StoredName(0));
  EXPECT_EQ(1u, m_messages.Texts().size());
  editor->Destroy();
}

TEST_F(WorkTimeEditor, SaveAsAndTextWriteFilesAndNotTheStore) {
  CWorkTime* editor = Open();
  SetTime(*editor, CWorkTime::IDC_ON_HOUR, CWorkTime::IDC_ON_MINUTE, 0, "07", "10");
  // The path is queued before the click, which takes it as the answer to the file question;
  // m_choices keeps what was asked.
  m_chosenPaths.push_back(wxString::FromUTF8(m_data + "Copy.wrk"));
  Click(*editor, CWorkTime::IDC_SAVE_AS);
  m_chosenPaths.push_back(wxString::FromUTF8(m_data + "DutyTime.txt"));
  Click(*editor, CWorkTime::IDC_SAVE_TEXT);
  ASSERT_EQ(2u, m_choices.size());
  EXPECT_EQ("*.wrk", m_choices[0].defaultName);
  EXPECT_EQ("DutyTime", m_choices[1].defaultName);
  // The typed 07:10 goes into the exported text, yet the store keeps its old time.
  EXPECT_NE(HM(7, 10), Stored()[0].day[0].on);
  const std::string copy = ReadFileBytes(m_data + "Copy.wrk");
  ASSERT_EQ(6400u, copy.size());
  // The size is asserted first, since memcmp takes its length from the file.
  EXPECT_EQ(0, std::memcmp(copy.data(), editor->Shifts(), copy.size()));
  EXPECT_EQ(3200u, ReadFileBytes(m_data + "Copy.wrkName").size());
  const std::string text = ReadFileBytes(m_data + "DutyTime.txt");
  // Position 0 means the file begins with this text. It stops at the first comma because the later
  // times of the day are not set by this test.
  EXPECT_EQ(0u, text.find("DutyTime:00  Flex Offset:00:00\r\n07:10,"));
  EXPECT_TRUE(m_messages.Texts().empty());

  // A file that cannot be created is named; the store stays as it was.
  m_chosenPaths.push_back(wxString::FromUTF8(m_data + "no/such/DutyTime.txt"));
  Click(*editor, CWorkTime::IDC_SAVE_TEXT);
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("no/such/DutyTime.txt"));
  editor->Destroy();
}

// Shifts that cannot be read do not keep their names from showing, and Save as writes
// the names it read.
TEST_F(WorkTimeEditor, NamesAreReadWhenTheShiftsCannotBe) {
  // Here the folder replaces the file before Open, so reading the shifts fails while the names,
  // kept apart, are still read.
  ASSERT_EQ(0, std::remove((m_data + "Default.wrk").c_str()));
  ASSERT_EQ(0, ::mkdir((m_data + "Default.wrk").c_str(), 0755));
  CWorkTime* editor = Open();
  EXPECT_EQ(wxString::FromUTF8("早班"), ShiftBoxOf(*editor).GetValue());
  // Open() grants the right to write, yet Save is off when the shifts were not read; Save as can
  // still be used.
  EXPECT_FALSE(editor->FindWindow(CWorkTime::IDC_SAVE)->IsEnabled());
  m_chosenPaths.push_back(wxString::FromUTF8(m_data + "Copy.wrk"));
  Click(*editor, CWorkTime::IDC_SAVE_AS);
  DutyNames names{};
  const std::string copy = ReadFileBytes(m_data + "Copy.wrkName");
  ASSERT_EQ(sizeof names, copy.size());
  std::memcpy(&names, copy.data(), copy.size());
  EXPECT_EQ("Late", ShiftName(names, 1));
  editor->Destroy();
}

TEST_F(WorkTimeEditor, OperatorBelowTheToolLevelBrowsesButCannotStoreExportOrRename) {
  CWorkTime* editor = Open(false);
  for (int id : {CWorkTime::IDC_SAVE, CWorkTime::IDC_SAVE_AS, CWorkTime::IDC_SAVE_TEXT})
    EXPECT_FALSE(editor->FindWindow(id)->IsEnabled()) << id;
  wxComboBox& shifts = ShiftBoxOf(*editor);
  // A box that cannot be edited still lets a shift be chosen, which the next lines use.
  EXPECT_FALSE(shifts.IsEditable());
  Choose(*editor, CWorkTime::IDC_SHIFT, 1);
  EXPECT_EQ("08", Edit(*editor, CWorkTime::IDC_ON_HOUR + 1).GetValue());
  editor->Destroy();
}

// Exit and Esc send a close request that has arrived once pending events are dispatched. The
// editor does not destroy itself: it is still there for Esc after the first request, and the test
// destroys it.
TEST_F(WorkTimeEditor, ExitAndEscAskTheMainWindowToCloseIt) {
  CWorkTime* editor = Open();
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
