// The report-format dialogs under a private Xvfb, each with a screenshot: the abnormal-
// event rules, the report header and the in/out door report's set-up (also opened by
// the event view's command).
#include "../../../../widgets/gui_test_support.h"
#include "eventlog/report/dialogs/ui/abnormal_dialog.h"
#include "eventlog/report/dialogs/ui/door_monitor_dialog.h"
#include "eventlog/report/dialogs/ui/report_title_dialog.h"
#include "eventlog/view/report_options_profile.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "report_windows_fixture.h"
#include "shell/frame/command_ids.h"
#include "widgets/bitmap_button.h"
#include "widgets/minute_picker.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Every message the dialogs raise goes into `messages` and is answered with IDOK, so no real box
// opens and blocks a test, and a refusal can be checked by its text.
class ReportDialogs : public ReportWindows {
 protected:
  void SetUp() override {
    ReportWindows::SetUp();
    // SetMessageSink hands back the sink that was in force, which TearDown needs to restore it.
    previous = SetMessageSink([this](const MessageRequest& request) {
      messages.push_back(request.text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The sink set up above captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    SetMessageSink(previous);
    ReportWindows::TearDown();
  }
  template <typename T>
  static T* Control(wxWindow* dialog, int id) {
    // The cast gives null for a missing id and also for a control of another class; the id is
    // streamed so that the failure names the control.
    T* control = dynamic_cast<T*>(dialog->FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  static void SetTime(wxWindow* dialog, int id, int hour, int minute) {
    // The picker holds minutes since midnight: 12:00 becomes 12 * 60 + 0 = 720.
    Control<widgets::MinutePicker>(dialog, id)->SetMinutes(uint16_t(hour * 60 + minute));
  }

  MessageSink previous;
  std::vector<wxString> messages;
};

TEST_F(ReportDialogs, AbnormalRulesRefuseAnIntervalBeyondADayAndStoreWindowsInMinutes) {
  Profile& p = AppProfile();
  CDlgAbnormal dialog(parent, p);
  AbnormalRules shown;
  // The controls are read before ShowModal, so the dialog must have filled them from the profile
  // by the time it is constructed.
  ASSERT_TRUE(dialog.TakeControlValues(shown));
  // First run: every box clear, the monitored period 08:00 to 20:00, windows 00:00.
  EXPECT_EQ(shown.EventChkInvalidCard + shown.EventChkInterval + shown.EventChkZone[0], 0);
  EXPECT_EQ(shown.EventInterStr, 480);
  EXPECT_EQ(shown.EventInterEnd, 1200);
  EXPECT_EQ(shown.EventZoneStr[0] + shown.EventZoneEnd[3], 0);
  // A stored time beyond the day shows as the time it comes to within the day.
  p.WriteProfileInt("Settings", "EventZoneStr2", 1440 + 75);
  CDlgAbnormal beyond(parent, p);
  ASSERT_TRUE(beyond.TakeControlValues(shown));
  EXPECT_EQ(shown.EventZoneStr[1], 75);
  p.WriteProfileInt("Settings", "EventZoneStr2", 0);

  bool stayed = false;
  // The script has to be in place before ShowModal, because that call does not return until the
  // script has ended the dialog.
  OnEveryDialog script([&](wxDialog* d) {
    ASSERT_TRUE(WaitForPaint({d}));
    SaveScreenshot(CaptureWindow(d), "report-abnormal-rules");
    for (int id : {int(wxID_OK), int(wxID_CANCEL)}) {
      const auto* button = Control<widgets::COXBitmapButton>(d, id);
      ASSERT_NE(button, nullptr);
      EXPECT_FALSE(button->GetImageList().empty()) << "button " << id << " has no picture";
    }
    Control<wxCheckBox>(d, 2070)->SetValue(true);
    // One more than the 1440 minutes of a day, the smallest value that must be refused.
    Control<wxTextCtrl>(d, 2078)->SetValue("1441");
    ClickOk(d);
    // Taken between the two clicks: after the second, accepted OK the dialog is closed and its
    // state says nothing about the refusal.
    stayed = d->IsShown();
    // The limit itself is allowed, so this OK must close the dialog and store the values.
    Control<wxTextCtrl>(d, 2078)->SetValue("1440");
    SetTime(d, 1566, 12, 0);
    SetTime(d, 1559, 13, 0);
    Control<wxTextCtrl>(d, 2080)->SetValue("lunch");
    ClickOk(d);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_TRUE(stayed) << "1441 is refused";
  // Comparing the whole list also proves that the second OK raised no message.
  EXPECT_EQ(messages, std::vector<wxString>{"Please enter an integer between 0 and 1440."});
  // The values are read back through the report's own loader, so the keys the dialog writes and
  // the keys the report reads are checked against each other.
  ReportOptions options;
  LoadReportOptions(p, options);
  EXPECT_EQ(options.EventChkInvalidCard, 1);
  EXPECT_EQ(options.EventInterval, 1440);
  EXPECT_EQ(options.EventZoneStr[0], 720);
  EXPECT_EQ(options.EventZoneEnd[0], 780);
  EXPECT_EQ(p.GetProfileString("Settings", "EventPrompt1"), "lunch");
}

TEST_F(ReportDialogs, CancelWritesNothing) {
  Profile& p = AppProfile();
  p.WriteProfileInt("Settings", "EventInterval", 30);
  p.WriteProfileInt("Settings", "CheckLine1", 1);
  CDlgAbnormal rules(parent, p);
  CDlgTitle title(parent, p);
  OnEveryDialog script([](wxDialog* d) {
    // One script serves both dialogs: FindWindow gives null for an id the dialog does not have,
    // and that edit is then skipped. Each dialog is changed before it is cancelled, so an unwanted
    // write would be noticed.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(d->FindWindow(2078))) edit->SetValue("99");
    if (auto* check = dynamic_cast<wxCheckBox*>(d->FindWindow(1931))) check->SetValue(false);
    d->EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(rules.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(title.ShowModal(), wxID_CANCEL);
  // The default of 0 differs from the stored 30, so a lost key fails here just as an overwritten
  // one does.
  EXPECT_EQ(p.GetProfileInt("Settings", "EventInterval", 0), 30);
  EXPECT_EQ(p.GetProfileInt("Settings", "CheckLine1", 0), 1);
}

TEST_F(ReportDialogs, ReportHeaderShowsTheStoredFormsAndWritesTheChosenOnes) {
  Profile& p = AppProfile();
  CDlgTitle dialog(parent, p);
  const ReportTitleSettings first = dialog.TakeControlValues();
  // Nothing is set at first, so the non-zero values found after OK can only have come from the
  // dialog.
  EXPECT_EQ(first.CheckLine1 + first.YYMMDD + first.HHMM + first.GREGORIAN, 0);
  OnEveryDialog script([&](wxDialog* d) {
    Control<wxCheckBox>(d, 1931)->SetValue(true);
    // A title outside ASCII must come back from the profile unchanged.
    Control<wxTextCtrl>(d, 1933)->SetValue(wxString::FromUTF8("門禁報表"));
    // The profile keeps the selection's index counted from 0, so the fourth choice here is stored
    // as YYMMDD = 3.
    Control<wxRadioBox>(d, 1692)->SetSelection(3);
    Control<wxRadioBox>(d, 1798)->SetSelection(1);
    Control<wxRadioBox>(d, 1690)->SetSelection(1);
    ASSERT_TRUE(WaitForPaint({d}));
    SaveScreenshot(CaptureWindow(d), "report-header");
    ClickOk(d);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(p.GetProfileInt("Settings", "CheckLine1", 0), 1);
  EXPECT_EQ(p.GetProfileString("Settings", "TitleLine1"), wxString::FromUTF8("門禁報表"));
  EXPECT_EQ(p.GetProfileInt("Settings", "YYMMDD", 0), 3);
  EXPECT_EQ(p.GetProfileInt("Settings", "HHMM", 0), 1);
  EXPECT_EQ(p.GetProfileInt("Settings", "GREGORIAN", 0), 1);
}

TEST_F(ReportDialogs, DoorMonitorShowsNamedDoorsAndWritesBackWhatIsChosen) {
  Profile& p = AppProfile();
  // The dialog and the expectations below take door names from the same lookup, so a renamed door
  // in the fixture does not break the comparison.
  auto doorName = [this](uint8_t area, uint8_t door) { return month.lookup.GetDoorName(area, door); };
  // All areas: the stored entry and exit doors (area 1, doors 3 and 4) are selected.
  CDlgDoorMonitor dialog(parent, p, doorName, true);
  {  // this script ends before the next dialog opens
    OnEveryDialog script([&](wxDialog* d) {
      auto* entry = Control<wxChoice>(d, 1709);
      auto* exit = Control<wxChoice>(d, 1710);
      EXPECT_EQ(entry->GetStringSelection(), month.lookup.GetDoorName(1, 3));
      EXPECT_EQ(exit->GetStringSelection(), "Back");
      EXPECT_EQ(Control<wxChoice>(d, 1736)->GetSelection(), 0);
      EXPECT_EQ(Control<wxTextCtrl>(d, 1706)->GetValue(), "Title");
      // This choice is the one stored as RightDoorMonitor20; picking "Back", door 4 of area 1,
      // must give 1 * 256 + 4 = 260.
      Control<wxChoice>(d, 1748)->SetStringSelection("Back");
      Control<wxTextCtrl>(d, 1707)->SetValue("Entry");
      ASSERT_TRUE(WaitForPaint({d}));
      SaveScreenshot(CaptureWindow(d), "report-door-monitor");
      ClickOk(d);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  }
  // A door is stored as area * 256 + door, here 259. The script left this choice alone, so OK must
  // write back the same door.
  EXPECT_EQ(p.GetProfileInt("Settings", "LeftDoorMonitor1", 0), 1 * 256 + 3);
  EXPECT_EQ(p.GetProfileInt("Settings", "RightDoorMonitor20", 0), 1 * 256 + 4);
  EXPECT_EQ(p.GetProfileString("Settings", "LeftDoorString"), "Entry");
  EXPECT_EQ(p.GetProfileString("Settings", "RightDoorString"), "Out Door");

  // Area 0 only: the stored doors of area 1 cannot be offered, show "none", become 0.
  CDlgDoorMonitor areaZero(parent, p, doorName, false);
  OnEveryDialog none([&](wxDialog* d) {
    EXPECT_EQ(Control<wxChoice>(d, 1709)->GetStringSelection(), "none");
    // Pressing OK without touching anything is enough to replace the stored 259 by 0, since a
    // choice showing "none" is written as 0.
    ClickOk(d);
  });
  EXPECT_EQ(areaZero.ShowModal(), wxID_OK);
  // With -1 as the default, a stored 0 can be told from a missing key.
  EXPECT_EQ(p.GetProfileInt("Settings", "LeftDoorMonitor1", -1), 0);
}

TEST_F(ReportDialogs, EventViewCommandOpensTheDoorMonitorSetUp) {
  CMsgView* view = OpenFilled(ID_FILE_SUPERVISION_REPORT, 6, "20260302.msg");
  ASSERT_NE(view, nullptr);
  std::vector<std::string> opened;
  OnEveryDialog script([&opened](wxDialog* d) {
    // The dialog's class, not its title, tells which one opened. It is then cancelled, as only the
    // opening matters here.
    opened.push_back(dynamic_cast<CDlgDoorMonitor*>(d) ? "door monitor" : "other");
    d->EndModal(wxID_CANCEL);
  });
  wxCommandEvent command(wxEVT_MENU, 33061);
  // ProcessEvent runs the handler at once, and a modal dialog inside it ends before the call
  // returns, so `opened` is complete on the next line.
  view->ProcessEvent(command);
  EXPECT_EQ(opened, std::vector<std::string>{"door monitor"});
}

}  // namespace
}  // namespace vigil::test
