// The parameters dialog in a real window (a private Xvfb): it shows the profile's
// values, saves them with its rules into the profile and the program's settings, keeps
// them in ".att" files, and refuses a truncated file without changing what it shows.
#include "../../widgets/gui_test_support.h"
#include "attendance/export/ui/time_att_para_dialog.h"
#include "dialog_buttons.h"
#include "platform/profile.h"
#include "punch_test_support.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

class ParametersDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestProfile(dir);
    dialog = std::make_unique<CTimeAttPara>(
        nullptr, AppProfile(), applied,
        [](uint8_t area, uint8_t door) {
          if (area == 0 && door < 4) return wxString::Format("Gate %d", door);
          if (area == 2 && door == 7) return wxString("Loading bay");
          return wxString();
        },
        [](int index) { return index < 3 ? wxString::Format("Dept %d", index) : wxString(); }, false);
  }
  void TearDown() override {
    dialog->Destroy();
    dialog.release();
  }
  template <typename T>
  T* Control(int id) {
    return wxDynamicCast(dialog->FindWindow(id), T);
  }
  // Clicks the button that saves the parameters to a file.
  void ClickSaveFile() {
    wxCommandEvent click(wxEVT_BUTTON, CTimeAttPara::IDC_SAVE_FILE);
    click.SetEventObject(dialog->FindWindow(CTimeAttPara::IDC_SAVE_FILE));
    dialog->GetEventHandler()->ProcessEvent(click);
  }

  TempDir dir;
  AttendanceSettings applied;
  MessageRecorder messages;
  std::unique_ptr<CTimeAttPara> dialog;
};

TEST_F(ParametersDialog, ShowsDefaultsAndSavesWithItsRules) {
  dialog->Show();
  EXPECT_EQ(Control<wxChoice>(CTimeAttPara::IDC_SEPARATOR)->GetSelection(), 1);
  EXPECT_EQ(Control<wxTextCtrl>(CTimeAttPara::kKeyTextIds[2])->GetValue(), "3");  // F1#
  EXPECT_EQ(Control<wxChoice>(CTimeAttPara::kFieldKindIds[0])->GetCount(), 29u);
  EXPECT_EQ(Control<wxChoice>(CTimeAttPara::kFieldKindIds[0])->GetString(0), wxString::FromUTF8("日期"));
  EXPECT_EQ(Control<wxChoice>(CTimeAttPara::kFieldKindIds[6])->GetStringSelection(), wxString::FromUTF8("=略過="));
  EXPECT_EQ(Control<wxChoice>(CTimeAttPara::kDoorListIds[0])->GetCount(), 6u);  // "None" and five doors

  Control<wxCheckBox>(CTimeAttPara::IDC_IMMEDIATE)->SetValue(true);
  Control<wxCheckBox>(CTimeAttPara::IDC_SCHEDULED)->SetValue(true);
  Control<wxChoice>(CTimeAttPara::kFieldKindIds[9])->SetSelection(21);
  Control<wxChoice>(CTimeAttPara::kDoorListIds[1])->SetSelection(5);  // area 2, door 7
  Control<wxCheckBox>(CTimeAttPara::IDC_READERS)->SetValue(true);
  Control<wxDatePickerCtrl>(CTimeAttPara::IDC_START_DATE)->SetValue(wxDateTime(10, wxDateTime::May, 2024));
  Control<wxDatePickerCtrl>(CTimeAttPara::IDC_END_DATE)->SetValue(wxDateTime(2, wxDateTime::May, 2024));
  dialog->SaveParameters();

  Profile& p = AppProfile();
  EXPECT_EQ(p.GetProfileInt("Settings", "ATT_CHK_IMMTEXT", -1), 1);
  EXPECT_EQ(p.GetProfileInt("Settings", "ATT_CHK_AUTOTEXT", -1), 0);
  EXPECT_EQ(p.GetProfileInt("Settings", "ATT_CHK_ZONERANGE", -1), 1);
  EXPECT_EQ(p.GetProfileInt("Settings", "ATT_SEL_READER1", -1), 7);
  EXPECT_EQ(p.GetProfileInt("Settings", "ATT_SEL_HDGCTL1", -1), 2);
  EXPECT_EQ(p.GetProfileInt("Settings", "ATT_SEL_DOORIDX1", -1), 5);
  EXPECT_EQ(p.GetProfileInt("Settings", "ATT_SEL_READER", -1), 0);
  EXPECT_EQ(p.GetProfileInt("Settings", "DayEnd", -1), 10);
  EXPECT_EQ(p.GetProfileString("Settings", "ATT_BREAK_OUT"), "3");
  EXPECT_FALSE(Control<wxCheckBox>(CTimeAttPara::IDC_SCHEDULED)->GetValue()) << "the dialog shows what was saved";
  // The program's settings take the saved values.
  EXPECT_EQ(applied.checkImmText, 1);
  EXPECT_EQ(applied.selReader[1], 7);
  EXPECT_EQ(applied.itemSpace, 1);

  ASSERT_TRUE(WaitForPaint({dialog.get()}));
  SaveScreenshot(CaptureWindow(dialog.get()), "time-att-para");
}

// An end in an earlier month than the start is raised to the start's month with its day
// cut to that month's end; the picker shows that date, and saving again keeps it.
TEST_F(ParametersDialog, RaisedEndDateStaysARealDateAcrossSaves) {
  dialog->Show();
  Control<wxDatePickerCtrl>(CTimeAttPara::IDC_START_DATE)->SetValue(wxDateTime(10, wxDateTime::Apr, 2024));
  Control<wxDatePickerCtrl>(CTimeAttPara::IDC_END_DATE)->SetValue(wxDateTime(31, wxDateTime::Mar, 2024));
  Profile& p = AppProfile();
  for (int save = 0; save < 2; ++save) {
    dialog->SaveParameters();
    EXPECT_EQ(p.GetProfileInt("Settings", "YearEnd", -1), 2024) << save;
    EXPECT_EQ(p.GetProfileInt("Settings", "MonthEnd", -1), 4) << save;
    EXPECT_EQ(p.GetProfileInt("Settings", "DayEnd", -1), 30) << save;
    EXPECT_EQ(Control<wxDatePickerCtrl>(CTimeAttPara::IDC_END_DATE)->GetValue(), wxDateTime(30, wxDateTime::Apr, 2024));
  }
}

// Convert, Exit and Save carry their icons; every time shows "HH:mm", whatever the
// locale, and a time typed so is saved.
TEST_F(ParametersDialog, ButtonsShowTheirIconsAndTimesShowHoursAndMinutes) {
  ExpectIconButton(*dialog, wxID_OK, 1032);
  ExpectIconButton(*dialog, wxID_CANCEL, 1050);
  ExpectIconButton(*dialog, CTimeAttPara::IDC_SAVE, 1065);
  const auto textOf = [this](int id) { return PickerText(dialog->FindWindow(id)); };
  const struct {
    int id;
    const char* shown;
  } times[] = {{CTimeAttPara::kSegmentIds[0], "06:00"}, {CTimeAttPara::kSegmentIds[11], "23:30"},
               {CTimeAttPara::IDC_SCHEDULED_TIME, "00:01"}, {CTimeAttPara::IDC_REPEAT_TIME, "00:30"}};
  for (const auto& time : times) {
    wxTextCtrl* text = textOf(time.id);
    ASSERT_NE(text, nullptr) << time.id;
    EXPECT_EQ(text->GetValue(), time.shown) << time.id;
  }
  textOf(CTimeAttPara::kSegmentIds[0])->ChangeValue("05:45");
  dialog->SaveParameters();
  EXPECT_EQ(AppProfile().GetProfileInt("Settings", "LUNCHSTART1", -1), 5 * 60 + 45);
}

// A text stored empty is shown empty, not as its default.
TEST_F(ParametersDialog, TextsStoredEmptyAreShownEmpty) {
  for (const char* key : {"ATT_DUTYON", "ATT_WEEKTBL", "ATT_SYMBOL", "AttFileName"})
    AppProfile().WriteProfileString("Settings", key, wxString());
  dialog->Destroy();
  dialog.release();
  dialog = std::make_unique<CTimeAttPara>(
      nullptr, AppProfile(), applied, [](uint8_t, uint8_t) { return wxString(); },
      [](int) { return wxString(); }, false);
  EXPECT_EQ(Control<wxTextCtrl>(CTimeAttPara::kKeyTextIds[0])->GetValue(), "");
  EXPECT_EQ(Control<wxTextCtrl>(CTimeAttPara::kKeyTextIds[1])->GetValue(), "2");
  EXPECT_EQ(Control<wxTextCtrl>(CTimeAttPara::IDC_WEEK_TABLE)->GetValue(), "");
  EXPECT_EQ(Control<wxTextCtrl>(CTimeAttPara::IDC_SYMBOL)->GetValue(), "");
  EXPECT_EQ(Control<wxTextCtrl>(CTimeAttPara::IDC_FILE_NAME)->GetValue(), "");
}

TEST_F(ParametersDialog, ParameterFilesSaveLoadAndRefuseATruncatedOne) {
  Control<wxTextCtrl>(CTimeAttPara::IDC_LEADING)->ChangeValue("<<");
  Control<wxChoice>(CTimeAttPara::IDC_DATE_FORM)->SetSelection(17);
  const wxString path = wxString::FromUTF8(dir.File("layout.att"));
  ASSERT_TRUE(dialog->SaveParameterFileTo(path));
  EXPECT_EQ(ReadFileBytes(dir.File("layout.att")).size(), 2156u);
  EXPECT_EQ(AppProfile().GetProfileString("Settings", "ATT_LEADINGSTR"), "<<") << "saving a file saves the profile first";

  Control<wxTextCtrl>(CTimeAttPara::IDC_LEADING)->ChangeValue("changed");
  Control<wxChoice>(CTimeAttPara::IDC_DATE_FORM)->SetSelection(2);
  WriteFileBytes(dir.File("cut.att"), ReadFileBytes(dir.File("layout.att")).substr(0, 1000));
  EXPECT_FALSE(dialog->LoadParameterFileFrom(wxString::FromUTF8(dir.File("cut.att"))));
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("cut.att"), std::string::npos) << messages.Texts()[0];
  EXPECT_EQ(Control<wxTextCtrl>(CTimeAttPara::IDC_LEADING)->GetValue(), "changed");
  EXPECT_EQ(Control<wxChoice>(CTimeAttPara::IDC_DATE_FORM)->GetSelection(), 2);

  // Saved with date form 2; loading the file shows its form 17 but saves nothing.
  dialog->SaveParameters();
  ASSERT_TRUE(dialog->LoadParameterFileFrom(path));
  EXPECT_EQ(Control<wxTextCtrl>(CTimeAttPara::IDC_LEADING)->GetValue(), "<<");
  EXPECT_EQ(Control<wxChoice>(CTimeAttPara::IDC_DATE_FORM)->GetSelection(), 17);
  EXPECT_EQ(AppProfile().GetProfileInt("Settings", "YYMMDD", -1), 2);
  EXPECT_EQ(applied.yymmdd, 2);
}

// An older file (without the encoding) leaves the encoding radio as it was; a loaded
// folder shows on the folder button, and only the next save stores it.
TEST_F(ParametersDialog, AnOlderFileKeepsTheEncodingAndALoadedFolderIsSavedNext) {
  const auto radio = [this](int id) { return Control<wxRadioButton>(id); };
  radio(CTimeAttPara::kEncodingIds[1])->SetValue(true);  // UTF-8
  dialog->FindWindow(CTimeAttPara::IDC_FOLDER)->SetLabel("/exports/punch/");
  const wxString current = wxString::FromUTF8(dir.File("current.att"));
  ASSERT_TRUE(dialog->SaveParameterFileTo(current));
  const std::string bytes = ReadFileBytes(dir.File("current.att"));
  WriteFileBytes(dir.File("older.att"), bytes.substr(0, 2152));

  radio(CTimeAttPara::kEncodingIds[2])->SetValue(true);  // UTF-8-BOM
  dialog->FindWindow(CTimeAttPara::IDC_FOLDER)->SetLabel("/elsewhere/");
  dialog->SaveParameters();
  ASSERT_TRUE(dialog->LoadParameterFileFrom(wxString::FromUTF8(dir.File("older.att"))));
  EXPECT_TRUE(radio(CTimeAttPara::kEncodingIds[2])->GetValue());
  EXPECT_EQ(dialog->FindWindow(CTimeAttPara::IDC_FOLDER)->GetLabel(), "/exports/punch/");
  EXPECT_EQ(AppProfile().GetProfileString("Settings", "AttFilePath"), "/elsewhere/");
  EXPECT_EQ(applied.filePath, "/elsewhere/");
  // The current form carries the encoding.
  ASSERT_TRUE(dialog->LoadParameterFileFrom(current));
  EXPECT_TRUE(radio(CTimeAttPara::kEncodingIds[1])->GetValue());
  dialog->SaveParameters();
  EXPECT_EQ(AppProfile().GetProfileString("Settings", "AttFilePath"), "/exports/punch/");
  EXPECT_EQ(AppProfile().GetProfileInt("Settings", "ANSI_UTF8", -1), 1);
  EXPECT_EQ(applied.filePath, "/exports/punch/");
  EXPECT_TRUE(messages.Texts().empty());
}

// The ".att" save button stores the dialog's values before it asks for the file, so a
// cancelled file dialog still leaves them in the profile; a chosen name without the
// extension gets it.
TEST_F(ParametersDialog, SaveFileButtonSavesTheParametersBeforeAskingForTheFile) {
  std::vector<std::string> leadingWhenAsked;
  std::vector<wxString> answers = {wxString(), wxString::FromUTF8(dir.File("chosen"))};
  dialog->m_chooseParameterFile = [&](wxWindow*, bool save) {
    EXPECT_TRUE(save);
    leadingWhenAsked.push_back(AppProfile().GetProfileString("Settings", "ATT_LEADINGSTR").ToStdString());
    const wxString answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  Control<wxTextCtrl>(CTimeAttPara::IDC_LEADING)->ChangeValue("<<");
  ClickSaveFile();  // cancelled
  Control<wxTextCtrl>(CTimeAttPara::IDC_LEADING)->ChangeValue(">>");
  ClickSaveFile();
  EXPECT_EQ(leadingWhenAsked, (std::vector<std::string>{"<<", ">>"}));
  EXPECT_EQ(AppProfile().GetProfileString("Settings", "ATT_LEADINGSTR"), ">>");
  EXPECT_EQ(ReadFileBytes(dir.File("chosen.att")).size(), 2156u);
  EXPECT_TRUE(messages.Texts().empty());
}

// A name typed without ".att" is written with it, and the question before replacing a
// file is asked of that file: "No" asks for a name again and writes nothing over it.
TEST_F(ParametersDialog, TheReplaceQuestionNamesTheFileWithItsExtension) {
  WriteFileBytes(dir.File("layout.att"), "old");
  std::vector<wxString> answers = {wxString::FromUTF8(dir.File("layout")), wxString(),
                                   wxString::FromUTF8(dir.File("layout"))};
  dialog->m_chooseParameterFile = [&](wxWindow*, bool) {
    const wxString answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  messages.QueueAnswer(IDNO);
  ClickSaveFile();  // "layout": the question names layout.att; No, then cancelled
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], "layout.att already exists.\nDo you want to replace it?");
  EXPECT_EQ(ReadFileBytes(dir.File("layout.att")), "old");
  EXPECT_TRUE(answers.size() == 1u) << "No asks for a name again";
  messages.QueueAnswer(IDYES);
  ClickSaveFile();
  EXPECT_EQ(messages.Texts().size(), 2u);
  EXPECT_EQ(ReadFileBytes(dir.File("layout.att")).size(), 2156u);
  EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir.File("layout"))));
}

}  // namespace
}  // namespace vigil::test
