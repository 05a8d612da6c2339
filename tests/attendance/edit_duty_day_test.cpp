// The attendance record editor over a day's attendance file on a private X display:
// the record shown, OK with the operator's values, Auto with the recomputation, the
// lock, the leave entries, the operator's level and the server's duty type, an address
// outside the file, and every other user's record kept byte for byte.
#include "attendance/onduty/ui/edit_duty_day.h"
#include "attendance/onduty/ui/edit_onduty_dialog.h"
#include "attendance_editor_fixture.h"
#include "eventlog/report/attendance_compute.h"
#include "gui_test_support.h"
#include "resources/string_table.h"

#include <wx/checkbox.h>
#include <wx/modalhook.h>

#include <cstring>
#include <functional>

namespace vigil::test {
namespace {

// The day file holds one record a user, so valid addresses run from 0 to 29, and user 7's record
// starts at byte 7 * sizeof(DutyDayRecord).
constexpr int kUsers = 30;
constexpr int kUser = 7;

// Runs `actions` on the attendance record editor once it is shown modally; a dialog
// the actions left open is ended with Exit.
class OnEditor : public wxModalDialogHook {
 public:
  // Registering makes wxWidgets call Enter for each modal dialog while this object lives, so it
  // must exist before EditDutyDay runs and go away before the next one is made.
  explicit OnEditor(std::function<void(CEditOnduty&)> actions) : m_actions(std::move(actions)) { Register(); }
  ~OnEditor() override { Unregister(); }
  int shown = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* editor = dynamic_cast<CEditOnduty*>(dialog);
    EXPECT_NE(editor, nullptr);
    ++shown;
    // Enter runs before the dialog is modal. The queued call waits for the dialog's own event
    // loop, when buttons can be clicked and IsModal tells whether the dialog is still open.
    dialog->CallAfter([this, editor] {
      m_actions(*editor);
      // Without this, actions that leave the editor open, or stop early at a failed ASSERT, would
      // hang the test in the modal loop. Ending with Cancel also makes Edit return false, so a
      // true result shows that the editor closed itself.
      if (editor->IsModal()) editor->EndModal(wxID_CANCEL);
    });
    // wxID_NONE lets the dialog be shown; another value would be taken as its result without
    // showing it.
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(CEditOnduty&)> m_actions;
};

class EditDutyDayTest : public AttendanceEditorTest {
 protected:
  // Builds a day file in which user 7 has a known record and the other bytes follow a pattern, and
  // keeps the same bytes in m_original for comparison.
  void SetUp() override {
    AttendanceEditorTest::SetUp();
    m_store.m_nMaxUsers = kUsers;
    m_folder = m_tmp.File("server") + "/";
    ASSERT_EQ(0, ::mkdir(m_folder.c_str(), 0755));
    m_original.assign(size_t(kUsers) * sizeof(DutyDayRecord), '\0');
    // 13 is odd, so the pattern runs through 256 different byte values before it repeats (5, 18,
    // 31 and so on). A record written at a wrong place would therefore show up.
    for (size_t k = 0; k < m_original.size(); ++k) m_original[k] = char(k * 13 + 5);
    DutyDayRecord rec = NewDutyDayRecord();
    // -1 stands for no punch. The tests check that it survives an OK that leaves the lists alone.
    rec.clockIn = -1;
    rec.clockOut = 17 * 60;
    rec.punch[4] = 12 * 60;
    rec.punch[5] = 13 * 60;
    rec.overtimeIn = 18 * 60;
    rec.overtimeOut = 20 * 60;
    rec.late = 0;
    rec.earlyLeave = 0;
    rec.overtime = 0;
    rec.leaveType1 = 9;
    rec.leaveHours1 = 8.0f;
    rec.leaveType2 = 0;
    rec.leaveHours2 = 0.0f;
    // Bit 0x80 is none of the bits the editor sets in these tests, so it shows whether foreign
    // flag bits are kept.
    rec.flags = 0x80;
    // A recognisable filling for the reserved bytes, which must come through an edit unchanged.
    std::memset(rec.reserved5, 0xA5, sizeof rec.reserved5);
    rec.work = 1234;
    SetRecord(rec);
  }
  // Changes the record in m_original and rewrites the whole file from it, so that the expected
  // bytes and the file stay in step. Call it before Edit; it also undoes what an earlier Edit
  // stored.
  void SetRecord(const DutyDayRecord& rec) {
    std::memcpy(m_original.data() + kUser * sizeof rec, &rec, sizeof rec);
    WriteFileBytes(DayFile(), m_original);
  }
  std::string DayFile() const { return m_folder + "20260310.dut"; }
  DutyDayEditContext Context(int serverDutyType = 1, bool canEditPunches = true) {
    DutyDayEditContext context;
    context.store = &m_store;
    context.dayFileFolder = wxString::FromUTF8(m_folder);
    context.canEditPunches = canEditPunches;
    context.serverDutyType = serverDutyType;
    // Stands in for the program's recomputation. It notes which user was asked for and computes
    // with a fixed schedule: duty 08:00 to 17:00, break 12:00 to 13:00, overtime from 18:00. It
    // refers to the fixture, so a context must not outlive its test.
    context.recompute = [this](int user, DutyDayRecord& rec) {
      m_recomputed.push_back(user);
      DaySchedule schedule;
      schedule.start = 8 * 60;
      schedule.end = 17 * 60;
      schedule.breakStart = 12 * 60;
      schedule.breakEnd = 13 * 60;
      schedule.overtimeStart = 18 * 60;
      ComputeDutyDay(rec, schedule, AttendanceRules{}, 1);
    };
    return context;
  }
  // Opens the editor for 10 March 2026, the day DayFile names, and returns what EditDutyDay
  // reports: true after a stored OK or Auto, false after Exit or when nothing was opened. The hook
  // lives for this one call.
  bool Edit(const DutyDayEditContext& context, std::function<void(CEditOnduty&)> actions, int address = kUser) {
    OnEditor hook(std::move(actions));
    return EditDutyDay(context, 2026, 3, 10, address);
  }
  // The stored record of the user, after checking that every other byte is unchanged.
  DutyDayRecord Stored() {
    const std::string now = ReadFileBytes(DayFile());
    EXPECT_EQ(m_original.size(), now.size());
    DutyDayRecord rec{};
    std::memcpy(&rec, now.data() + kUser * sizeof rec, sizeof rec);
    std::string others = now;
    // Putting the original record back over user 7's makes the whole file comparable with
    // m_original, so one comparison covers the other 29 records.
    std::memcpy(others.data() + kUser * sizeof rec, m_original.data() + kUser * sizeof rec, sizeof rec);
    EXPECT_EQ(m_original, others) << "another user's record changed";
    return rec;
  }
  // The id must belong to a choice box of the editor, as the result of the cast is dereferenced at
  // once.
  static wxChoice& List(CEditOnduty& editor, int id) { return *wxDynamicCast(editor.FindWindow(id), wxChoice); }
  // List positions equal the values, since both lists start at 0: 25:30 is hour entry 25 and
  // minute entry 30. SetSelection sends no choice event, so the editor has to read the lists when
  // a button is pressed.
  static void SetTime(CEditOnduty& editor, const CEditOnduty::TimeControl& time, int hour, int minute) {
    List(editor, time.hourId).SetSelection(hour);
    List(editor, time.minuteId).SetSelection(minute);
  }

  std::string m_folder;
  // What the day file should hold apart from the edited record; the editor never touches this
  // copy.
  std::string m_original;
  // The users the recompute callback was called for, in order; empty when Auto did not get that
  // far.
  std::vector<int> m_recomputed;
};

TEST_F(EditDutyDayTest, ShowsTheRecordAndOkWithoutChangesKeepsNoTimeAndScreenshot) {
  const bool stored = Edit(Context(), [](CEditOnduty& editor) {
    EXPECT_EQ("0007", wxDynamicCast(editor.FindWindow(CEditOnduty::IDC_ADDRESS), wxTextCtrl)->GetValue());
    EXPECT_EQ(0, List(editor, CEditOnduty::kOnDuty.hourId).GetSelection());
    // The missing punch shows as hour 0 with no minute chosen, matching -1 / 60 = 0 and -1 % 60 =
    // -1, which is wxNOT_FOUND. The absent minute is what sets it apart from midnight.
    EXPECT_EQ(wxNOT_FOUND, List(editor, CEditOnduty::kOnDuty.minuteId).GetSelection());
    EXPECT_EQ("17", List(editor, CEditOnduty::kOffDuty.hourId).GetStringSelection());
    wxChoice& hours = List(editor, CEditOnduty::kOffDuty.hourId);
    // Hours 0 to 47 reach into the next day, so a shift that ends after midnight can be entered.
    ASSERT_EQ(48u, hours.GetCount());
    EXPECT_EQ("47", hours.GetString(47));
    EXPECT_EQ(28u, List(editor, CEditOnduty::IDC_LEAVE_TYPE1).GetCount());
    EXPECT_EQ(9, List(editor, CEditOnduty::IDC_LEAVE_TYPE1).GetSelection());
    EXPECT_EQ("8", wxDynamicCast(editor.FindWindow(CEditOnduty::IDC_LEAVE_HOURS1), wxTextCtrl)->GetValue());
    Screenshot(editor, "attendance-onduty-editor");
    ExpectIconButton(editor, wxID_OK, 1032, LoadResString(CEditOnduty::IDS_OK_TIP));
    ExpectIconButton(editor, CEditOnduty::IDC_AUTO, 1075, LoadResString(CEditOnduty::IDS_AUTO_TIP));
    ExpectIconButton(editor, wxID_CANCEL, 1050);
    Click(editor, wxID_OK);
  });
  EXPECT_TRUE(stored);
  const DutyDayRecord rec = Stored();
  EXPECT_EQ(-1, rec.clockIn);
  EXPECT_EQ(17 * 60, rec.clockOut);
  // An OK without changes still marks the record: 0x21 is added and the existing 0x80 stays.
  EXPECT_EQ(0x80 | 0x21, rec.flags);
  EXPECT_EQ(9, rec.leaveType1);
  EXPECT_EQ(8.0f, rec.leaveHours1);
  EXPECT_EQ(1234, rec.work);
  EXPECT_EQ(0xA5, rec.reserved5[2]);
  // OK stores the values as they are; the recomputation belongs to Auto.
  EXPECT_TRUE(m_recomputed.empty());
}

TEST_F(EditDutyDayTest, OkStoresTheOperatorsTimesAndLeaveAndTheLock) {
  EXPECT_TRUE(Edit(Context(), [](CEditOnduty& editor) {
    SetTime(editor, CEditOnduty::kOffDuty, 25, 30);
    SetTime(editor, CEditOnduty::kGoingOut, 11, 45);
    SetTime(editor, CEditOnduty::kLate, 0, 15);
    SetTime(editor, CEditOnduty::kOvertime, 1, 30);
    List(editor, CEditOnduty::IDC_LEAVE_TYPE1).SetSelection(2);
    // ChangeValue sets the text without a text event. Both hour fields get the same "8", so a
    // difference in what is stored comes from the entries and not from the typed number.
    wxDynamicCast(editor.FindWindow(CEditOnduty::IDC_LEAVE_HOURS1), wxTextCtrl)->ChangeValue("8");
    List(editor, CEditOnduty::IDC_LEAVE_TYPE2).SetSelection(5);
    wxDynamicCast(editor.FindWindow(CEditOnduty::IDC_LEAVE_HOURS2), wxTextCtrl)->ChangeValue("8");
    wxDynamicCast(editor.FindWindow(CEditOnduty::IDC_LOCKED), wxCheckBox)->SetValue(true);
    Click(editor, wxID_OK);
  }));
  const DutyDayRecord rec = Stored();
  // 25:30 is stored as minutes from the start of the record's day: 25 * 60 + 30 = 1530.
  EXPECT_EQ(1530, rec.clockOut);
  EXPECT_EQ(11 * 60 + 45, rec.punch[4]);
  EXPECT_EQ(15, rec.late);
  EXPECT_EQ(90, rec.overtime);
  EXPECT_EQ(2, rec.leaveType1);
  // The first entry's hours are stored as 0 although 8 was typed, while the second entry keeps its
  // 8.
  EXPECT_EQ(0.0f, rec.leaveHours1);
  EXPECT_EQ(5, rec.leaveType2);
  EXPECT_EQ(8.0f, rec.leaveHours2);
  // Ticking the lock adds bit 0x02 to the 0x21 that an OK sets anyway.
  EXPECT_EQ(0x80 | 0x23, rec.flags);
}

TEST_F(EditDutyDayTest, ALockedRecordRefusesAutoUntilTheLockIsCleared) {
  DutyDayRecord locked{};
  std::memcpy(&locked, m_original.data() + kUser * sizeof locked, sizeof locked);
  // 0x23 contains the lock bit 0x02, so the editor opens with the lock ticked.
  locked.flags = 0x23;
  locked.clockIn = 9 * 60;
  SetRecord(locked);
  EXPECT_TRUE(Edit(Context(), [this](CEditOnduty& editor) {
    auto* lock = wxDynamicCast(editor.FindWindow(CEditOnduty::IDC_LOCKED), wxCheckBox);
    EXPECT_TRUE(lock->GetValue());
    Click(editor, CEditOnduty::IDC_AUTO);
    EXPECT_TRUE(editor.IsModal());
    ASSERT_EQ(1u, m_messages.Texts().size());
    EXPECT_EQ("Data Record Locked !", m_messages.Texts()[0]);
    // The box is cleared in the dialog while the file still holds a locked record, so Auto has to
    // go by the box.
    lock->SetValue(false);
    SetTime(editor, CEditOnduty::kLate, 3, 0);  // Auto derives lateness itself
    Click(editor, CEditOnduty::IDC_AUTO);
  }));
  // One entry and not two: the refused Auto did not reach the recomputation.
  EXPECT_EQ(std::vector<int>{kUser}, m_recomputed);
  const DutyDayRecord rec = Stored();
  EXPECT_EQ(0, rec.flags & kDutyLocked);
  EXPECT_EQ(kDutyComputed | kDutyEdited, rec.flags & (kDutyComputed | kDutyEdited));
  // 540 - 480 = 60 minutes. The 3:00 chosen by hand, 180 minutes, is replaced by the computed
  // lateness.
  EXPECT_EQ(60, rec.late);  // 09:00 against 08:00
}

TEST_F(EditDutyDayTest, ALeaveTypeTheListCannotShowIsKept) {
  DutyDayRecord rec{};
  std::memcpy(&rec, m_original.data() + kUser * sizeof rec, sizeof rec);
  // The list has 28 entries, 0 to 27, so 28 is the first type it cannot show. 200 tries one far
  // beyond, which would also turn negative if it were read as a signed byte.
  rec.leaveType1 = 28;
  rec.leaveHours1 = 6.0f;
  rec.leaveType2 = 200;
  rec.leaveHours2 = 2.5f;
  SetRecord(rec);
  EXPECT_TRUE(Edit(Context(), [](CEditOnduty& editor) {
    EXPECT_EQ(wxNOT_FOUND, List(editor, CEditOnduty::IDC_LEAVE_TYPE1).GetSelection());
    Click(editor, wxID_OK);
  }));
  const DutyDayRecord stored = Stored();
  EXPECT_EQ(28, stored.leaveType1);
  EXPECT_EQ(6.0f, stored.leaveHours1);
  EXPECT_EQ(200, stored.leaveType2);
  EXPECT_EQ(2.5f, stored.leaveHours2);
}

// Times run into the next day up to hour 47 in the lists; a stored time beyond them (a
// night shift's overtime punch at 48:30) is kept by an OK that leaves its lists alone,
// and takes the lists' time once the operator chooses one.
TEST_F(EditDutyDayTest, ATimeTheHourListCannotShowIsKeptUntilItsListsAreChanged) {
  DutyDayRecord rec{};
  std::memcpy(&rec, m_original.data() + kUser * sizeof rec, sizeof rec);
  // 48:30 is 2910 minutes. Hour 48 has no entry in the list but minute 30 has, so the display is
  // half empty and an OK must not rebuild the time from it.
  rec.clockOut = 48 * 60 + 30;
  rec.overtimeOut = 50 * 60;
  rec.overtime = 49 * 60 + 5;
  SetRecord(rec);
  EXPECT_TRUE(Edit(Context(), [](CEditOnduty& editor) {
    EXPECT_EQ(wxNOT_FOUND, List(editor, CEditOnduty::kOffDuty.hourId).GetSelection());
    EXPECT_EQ(30, List(editor, CEditOnduty::kOffDuty.minuteId).GetSelection());
    SetTime(editor, CEditOnduty::kOvertimeOff, 23, 0);
    Click(editor, wxID_OK);
  }));
  const DutyDayRecord stored = Stored();
  EXPECT_EQ(48 * 60 + 30, stored.clockOut);
  EXPECT_EQ(49 * 60 + 5, stored.overtime);
  EXPECT_EQ(23 * 60, stored.overtimeOut);
}

TEST_F(EditDutyDayTest, TheServersDutyTypeAndTheOperatorsLevelDecideWhichPunchesChange) {
  const struct {
    int dutyType;
    bool canEditPunches;
    bool breakEnabled, onEnabled;
    int16_t storedOut, storedOn;
  } cases[] = {{0, true, false, true, 12 * 60, 6 * 60}, {1, true, true, true, 6 * 60, 6 * 60},
               {1, false, false, false, 12 * 60, -1}};
  // The break lists need duty type 1 as well as the operator's right to edit punches, while the
  // on-duty list needs the right alone. Where a list is disabled, the stored value must stay:
  // 12:00 for punch[4], -1 for clockIn.
  for (const auto& c : cases) {
    EXPECT_TRUE(Edit(Context(c.dutyType, c.canEditPunches), [&c](CEditOnduty& editor) {
      EXPECT_EQ(c.breakEnabled, editor.FindWindow(CEditOnduty::kGoingOut.hourId)->IsEnabled());
      EXPECT_EQ(c.breakEnabled, editor.FindWindow(CEditOnduty::kOvertimeOff.minuteId)->IsEnabled());
      EXPECT_EQ(c.onEnabled, editor.FindWindow(CEditOnduty::kOnDuty.hourId)->IsEnabled());
      // Lateness and leave stay open to operators who may not change punches.
      EXPECT_TRUE(editor.FindWindow(CEditOnduty::kLate.hourId)->IsEnabled());
      EXPECT_TRUE(editor.FindWindow(CEditOnduty::IDC_LEAVE_TYPE2)->IsEnabled());
      if (c.onEnabled) SetTime(editor, CEditOnduty::kOnDuty, 6, 0);
      if (c.breakEnabled) SetTime(editor, CEditOnduty::kGoingOut, 6, 0);
      Click(editor, wxID_OK);
    })) << c.dutyType;
    const DutyDayRecord rec = Stored();
    EXPECT_EQ(c.storedOut, rec.punch[4]) << c.dutyType << c.canEditPunches;
    EXPECT_EQ(c.storedOn, rec.clockIn) << c.dutyType << c.canEditPunches;
    // Edit changed the file but not m_original, so writing the original record back gives the next
    // case a fresh start.
    SetRecord([this] {
      DutyDayRecord original{};
      std::memcpy(&original, m_original.data() + kUser * sizeof original, sizeof original);
      return original;
    }());
  }
}

TEST_F(EditDutyDayTest, HoursThatAreNotANumberKeepTheDialogOpenAndExitWritesNothing) {
  // Not a number, not finite, beyond a float, or below zero.
  for (const char* hours : {"eight", "nan", "inf", "1e39", "-8"}) {
    SCOPED_TRACE(hours);
    // Messages pile up across the loop, and the check below expects exactly one for each text.
    m_messages.Clear();
    EXPECT_FALSE(Edit(Context(), [this, hours](CEditOnduty& editor) {
      wxDynamicCast(editor.FindWindow(CEditOnduty::IDC_LEAVE_HOURS2), wxTextCtrl)->ChangeValue(hours);
      Click(editor, wxID_OK);
      // The refusal must leave the dialog open, so that the operator can correct the number. Exit
      // then ends it and the file stays as it was.
      EXPECT_TRUE(editor.IsModal());
      EXPECT_EQ(std::vector<std::string>{"Please enter a number."}, m_messages.Texts());
      Click(editor, wxID_CANCEL);
    }));
    EXPECT_EQ(m_original, ReadFileBytes(DayFile()));
  }
}

TEST_F(EditDutyDayTest, EscLeavesLikeExitAndWritesNothing) {
  bool ended = false;
  EXPECT_FALSE(Edit(Context(), [&ended](CEditOnduty& editor) {
    SetTime(editor, CEditOnduty::kLate, 2, 0);
    PressEscape(editor);
    // Noted inside the actions, because the hook would close a dialog that ignored Esc, and Edit
    // would return false in that case too.
    ended = !editor.IsModal();
  }));
  EXPECT_TRUE(ended);
  EXPECT_EQ(m_original, ReadFileBytes(DayFile()));
}

TEST_F(EditDutyDayTest, AnAddressBeyondTheUsersOrAMissingDayFileOpensNothingAndWritesNothing) {
  int shown = 0;
  const auto count = [&shown](CEditOnduty&) { ++shown; };
  // With 30 users, address 30 is the first one outside and -3 lies below the range. Both are
  // refused before a dialog appears, so `count` never runs.
  EXPECT_FALSE(Edit(Context(), count, kUsers));
  EXPECT_FALSE(Edit(Context(), count, -3));
  DutyDayEditContext elsewhere = Context();
  elsewhere.dayFileFolder = wxString::FromUTF8(m_tmp.File("nowhere/"));
  EXPECT_FALSE(Edit(elsewhere, count));
  EXPECT_EQ(0, shown);
  ASSERT_EQ(3u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("outside"));
  EXPECT_NE(std::string::npos, m_messages.Texts()[2].find("20260310.dut : Open Error !"));
  EXPECT_EQ(m_original, ReadFileBytes(DayFile()));
}

}  // namespace
}  // namespace vigil::test
