// The report options dialog in a real window (a private Xvfb): it shows the stored
// options, refuses numbers out of range and the Enter key, saves the normalised options
// only with its confirm button; and the one-day command in SQL mode, which names the
// day from the confirmed start date.
#include "../../../widgets/confirm_animation_check.h"
#include "../../../widgets/gui_test_support.h"
#include "eventlog/report/ui/msg_view_sel.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "report_windows_fixture.h"
#include "shell/frame/command_ids.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include "widgets/day_picker.h"
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::ShowsConfirmAnimation;
using widgets::test::WaitForPaint;

ViewSelLists SampleLists() {
  ViewSelLists lists;
  for (int i = 0; i < 500; ++i) {
    lists.departments.push_back(i < 3 ? wxString::Format("Dept %d", i) : wxString());
    lists.departments2.push_back(i < 3 ? wxString::Format("Team %d", i) : wxString());
  }
  for (int g = 1; g <= 254; ++g) lists.doorGroups.push_back(wxString::Format("Group %d", g));
  lists.doors.push_back({0, 0, "Lobby"});
  lists.doors.push_back({1, 3, "Front"});
  for (int n = 0; n < 30; ++n) lists.leaveTypes.push_back(wxString::Format("Leave %d", n));
  return lists;
}

void SetText(wxWindow* dialog, int id, const wxString& text) {
  auto* edit = wxDynamicCast(dialog->FindWindow(id), wxTextCtrl);
  ASSERT_NE(edit, nullptr) << id;
  edit->ChangeValue(text);
}

void Click(wxWindow* dialog, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(dialog->FindWindow(id) ? dialog->FindWindow(id) : dialog);
  (dialog->FindWindow(id) ? dialog->FindWindow(id) : dialog)->ProcessWindowEvent(click);
}

bool Checked(wxWindow* dialog, int id) {
  auto* check = wxDynamicCast(dialog->FindWindow(id), wxCheckBox);
  return check && check->GetValue();
}

class ReportOptionsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = SetMessageSink([this](const MessageRequest& request) {
      messages.push_back(request.text);
      return IDOK;
    });
    // A profile of the test's own: the one an earlier test opened may live in a folder
    // that is gone by now, and the user's own profile is no place for test options.
    OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
    Profile& p = AppProfile();
    p.WriteProfileInt("Settings", "CardStart", 5);
    p.WriteProfileInt("Settings", "DepSel", 2);
    p.WriteProfileInt("Settings", "DoorGroupSel", 3);
    p.WriteProfileInt("Settings", "DoorSel0", 1 * 256 + 3);
    p.WriteProfileInt("Settings", "DoorSel1", 0);
  }
  void TearDown() override { SetMessageSink(previous); }

  TempDir dir;
  MessageSink previous;
  std::vector<wxString> messages;
};

TEST_F(ReportOptionsDialog, ConfirmSavesTheNormalisedOptionsAndNothingElseCloses) {
  Profile& p = AppProfile();
  CMsgViewSel dialog(nullptr, p, SampleLists());
  OnEveryDialog script([this, &p](wxDialog* shown) {
    // A paint that comes late is reported, but the script goes on to close the dialog:
    // returning here would leave the modal loop waiting for ever.
    EXPECT_TRUE(WaitForPaint({shown}));
    const wxBitmap picture = CaptureWindow(shown);
    SaveScreenshot(picture, "report-options");
    EXPECT_TRUE(ShowsConfirmAnimation(shown->FindWindow(CMsgViewSel::IDC_CONFIRM)));
    EXPECT_GT(CountColours(picture), 4u);
    EXPECT_EQ(wxDynamicCast(shown->FindWindow(CMsgViewSel::IDC_DEPARTMENT), wxChoice)->GetSelection(), 2);
    EXPECT_EQ(wxDynamicCast(shown->FindWindow(CMsgViewSel::IDC_DOOR_GROUP), wxChoice)->GetSelection(), 2);
    EXPECT_EQ(wxDynamicCast(shown->FindWindow(CMsgViewSel::IDC_FIRST_DOOR), wxChoice)->GetSelection(), 2);
    EXPECT_EQ(wxDynamicCast(shown->FindWindow(CMsgViewSel::IDC_FIRST_DOOR + 1), wxChoice)->GetSelection(), 0);
    // The default leave mask: the first sixteen types checked.
    EXPECT_TRUE(Checked(shown, CMsgViewSel::IDC_FIRST_LEAVE_TYPE + 15));
    EXPECT_FALSE(Checked(shown, CMsgViewSel::IDC_FIRST_LEAVE_TYPE + 16));
    // The manual's address goes to the opener percent-encoded.
    auto* manual = dynamic_cast<wxGenericHyperlinkCtrl*>(shown->FindWindow(CMsgViewSel::IDC_LINK_PDF));
    EXPECT_TRUE(manual && manual->GetURL().Contains("/VigilClientSQL_Daily%20Transaction%20Report-"))
        << (manual ? manual->GetURL() : wxString("no manual link"));

    SetText(shown, CMsgViewSel::IDC_CARD_START, "300");
    SetText(shown, CMsgViewSel::IDC_CARD_END, "200");
    SetText(shown, CMsgViewSel::IDC_FIRST_POINT_START, "10");
    SetText(shown, CMsgViewSel::IDC_FIRST_POINT_END, "5");
    // What the Enter key does: nothing.
    ClickOk(shown);
    EXPECT_TRUE(shown->IsModal());
    // A point beyond 2047 is refused and nothing is saved.
    SetText(shown, CMsgViewSel::IDC_FIRST_POINT_END + 2, "2048");
    Click(shown, CMsgViewSel::IDC_CONFIRM);
    EXPECT_TRUE(shown->IsModal());
    EXPECT_EQ(p.GetProfileInt("Settings", "CardStart", 0), 5);
    SetText(shown, CMsgViewSel::IDC_FIRST_POINT_END + 2, "2047");
    Click(shown, CMsgViewSel::IDC_CONFIRM);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(messages, std::vector<wxString>{"Please enter an integer between 0 and 2047."});
  EXPECT_EQ(p.GetProfileInt("Settings", "CardStart", 0), 300);
  EXPECT_EQ(p.GetProfileInt("Settings", "CardEnd", 0), 300);
  EXPECT_EQ(p.GetProfileInt("Settings", "DIRangeStr1", -1), 0);
  EXPECT_EQ(p.GetProfileInt("Settings", "DIRangeEnd1", -1), 0);
  EXPECT_EQ(p.GetProfileInt("Settings", "DIRangeEnd3", -1), 2047);
  EXPECT_EQ(p.GetProfileInt("Settings", "DoorSel0", 0), 1 * 256 + 3);
  EXPECT_EQ(p.GetProfileInt("Settings", "DoorGroupSel", 0), 3);
  EXPECT_EQ(p.GetProfileInt("Settings", "dwSumRep", 0), 0xFFFF);
  EXPECT_EQ(p.GetProfileString("Settings", "ViewPara"), "OK");
}

TEST_F(ReportOptionsDialog, ClosingWithoutConfirmSavesNothing) {
  Profile& p = AppProfile();
  CMsgViewSel dialog(nullptr, p, SampleLists());
  OnEveryDialog script([](wxDialog* shown) {
    SetText(shown, CMsgViewSel::IDC_CARD_START, "42");
    // The Escape key and the close box end the dialog through wxID_CANCEL.
    Click(shown, wxID_CANCEL);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(p.GetProfileInt("Settings", "CardStart", 0), 5);
  EXPECT_FALSE(p.HasEntry("Settings", "ViewPara"));
}

// In SQL mode the one-day list opens the start day of the options dialog, whether the
// dialog ended with OK or not; no file is asked for.
TEST_F(ReportWindows, OneDayInSqlModeOpensTheDayOfTheOptionsConfirmedOrNot) {
  std::vector<wxString> messages;
  const MessageSink previous = SetMessageSink([&messages](const MessageRequest& request) {
    messages.push_back(request.text);
    return IDOK;
  });
  ReportCommandContext commands = Commands("20260302.msg");
  commands.dbMode = 1;
  // Cancelled: the stored start day opens.
  {
    OnEveryDialog cancel([](wxDialog* shown) {
      ASSERT_NE(dynamic_cast<CMsgViewSel*>(shown), nullptr);
      auto* start = dynamic_cast<widgets::DayPicker*>(shown->FindWindow(CMsgViewSel::IDC_START_DATE));
      ASSERT_NE(start, nullptr);
      start->SetValue(wxDateTime(9, wxDateTime::Mar, 2026));
      shown->EndModal(wxID_CANCEL);
    });
    ASSERT_TRUE(RunReportCommand(commands, ID_FILE_ONE_DAY));
  }
  ASSERT_EQ(Docs().size(), 1u);
  EXPECT_EQ(wxFileName(Docs()[0]->GetFilename()).GetFullName(), "20260301.msg");
  EXPECT_TRUE(offered.empty());
  {
    OnEveryDialog confirm([](wxDialog* shown) {
      ASSERT_NE(dynamic_cast<CMsgViewSel*>(shown), nullptr);
      auto* start = dynamic_cast<widgets::DayPicker*>(shown->FindWindow(CMsgViewSel::IDC_START_DATE));
      ASSERT_NE(start, nullptr);
      start->SetValue(wxDateTime(4, wxDateTime::Mar, 2026));
      Click(shown, CMsgViewSel::IDC_CONFIRM);
    });
    ASSERT_TRUE(RunReportCommand(commands, ID_FILE_ONE_DAY));
  }
  SetMessageSink(previous);
  ASSERT_EQ(Docs().size(), 2u);
  EXPECT_EQ(wxFileName(Docs()[1]->GetFilename()).GetFullName(), "20260304.msg");
  EXPECT_TRUE(offered.empty());
}

// A start date after the end date is pulled back to the end date: the one-day list
// opens the end day, and the dialog shows it again as the start and the end.
TEST_F(ReportWindows, OneDayWithAStartAfterTheEndOpensTheEndDay) {
  Profile& p = AppProfile();
  p.WriteProfileInt("Settings", "YearEnd", 2024);
  p.WriteProfileInt("Settings", "MonthEnd", 3);
  p.WriteProfileInt("Settings", "DayEnd", 10);
  const MessageSink previous = SetMessageSink([](const MessageRequest&) { return IDOK; });
  ReportCommandContext commands = Commands("20260302.msg");
  commands.dbMode = 1;
  {
    OnEveryDialog confirm([](wxDialog* shown) {
      auto* start = dynamic_cast<widgets::DayPicker*>(shown->FindWindow(CMsgViewSel::IDC_START_DATE));
      ASSERT_NE(start, nullptr);
      start->SetValue(wxDateTime(20, wxDateTime::May, 2024));
      Click(shown, CMsgViewSel::IDC_CONFIRM);
    });
    ASSERT_TRUE(RunReportCommand(commands, ID_FILE_ONE_DAY));
  }
  SetMessageSink(previous);
  EXPECT_EQ(p.GetProfileInt("Settings", "YearStr", 0), 2024);
  EXPECT_EQ(p.GetProfileInt("Settings", "MonthStr", 0), 3);
  EXPECT_EQ(p.GetProfileInt("Settings", "DayStr", 0), 10);
  EXPECT_EQ(p.GetProfileInt("Settings", "MonthEnd", 0), 3);
  EXPECT_EQ(p.GetProfileInt("Settings", "DayEnd", 0), 10);
  ASSERT_EQ(Docs().size(), 1u);
  EXPECT_EQ(wxFileName(Docs()[0]->GetFilename()).GetFullName(), "20240310.msg");
  CMsgViewSel dialog(nullptr, p, SampleLists());
  OnEveryDialog look([](wxDialog* shown) {
    for (int id : {CMsgViewSel::IDC_START_DATE, CMsgViewSel::IDC_END_DATE}) {
      auto* picker = dynamic_cast<widgets::DayPicker*>(shown->FindWindow(id));
      ASSERT_NE(picker, nullptr);
      EXPECT_EQ(picker->GetValue().FormatISODate(), "2024-03-10") << id;
    }
    Click(shown, wxID_CANCEL);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

// The dates show "yyyy/MM/dd" and the times "HH:mm" whatever the locale; what the
// operator types so is saved.
TEST_F(ReportWindows, DatesAndTimesShowInTheDialogsForm) {
  Profile& p = AppProfile();
  for (const auto& [key, value] : {std::pair{"YearStr", 2024}, {"MonthStr", 3}, {"DayStr", 10}, {"YearEnd", 2024},
                                   {"MonthEnd", 3}, {"DayEnd", 12}, {"HourStr", 7}, {"MinStr", 5}})
    p.WriteProfileInt("Settings", key, value);
  const auto textOf = [](wxWindow* picker) -> wxTextCtrl* {
    if (!picker) return nullptr;
    for (wxWindow* child : picker->GetChildren())
      if (auto* text = wxDynamicCast(child, wxTextCtrl)) return text;
    return nullptr;
  };
  CMsgViewSel dialog(nullptr, p, SampleLists());
  OnEveryDialog type([&textOf](wxDialog* shown) {
    wxTextCtrl* start = textOf(shown->FindWindow(CMsgViewSel::IDC_START_DATE));
    wxTextCtrl* startTime = textOf(shown->FindWindow(CMsgViewSel::IDC_START_TIME));
    wxTextCtrl* endTime = textOf(shown->FindWindow(CMsgViewSel::IDC_END_TIME));
    ASSERT_TRUE(start && startTime && endTime);
    EXPECT_EQ(start->GetValue(), "2024/03/10");
    EXPECT_EQ(startTime->GetValue(), "07:05");
    EXPECT_EQ(endTime->GetValue(), "23:59");
    ASSERT_TRUE(widgets::test::WaitForPaint({shown}));
    widgets::test::SaveScreenshot(widgets::test::CaptureWindow(shown), "report-options");
    start->ChangeValue("2024/03/11");
    endTime->ChangeValue("08:30");
    Click(shown, CMsgViewSel::IDC_CONFIRM);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(p.GetProfileInt("Settings", "DayStr", 0), 11);
  EXPECT_EQ(p.GetProfileInt("Settings", "HourEnd", 0), 8);
  EXPECT_EQ(p.GetProfileInt("Settings", "MinEnd", 0), 30);
}

}  // namespace
}  // namespace vigil::test
