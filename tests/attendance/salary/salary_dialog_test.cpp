// The salary window on a private X display over a file-mode store: opening stores user
// 0 with its dates corrected, switching users drops unstored edits, Copy and Paste,
// the range check, the grade lists, the user editor's calls, and the main window's
// command that opens one window and destroys it on its close event.
#include "attendance/salary/salary_form.h"
#include "attendance/salary/ui/salary_command.h"
#include "attendance/salary/ui/salary_dialog.h"
#include "dialog_buttons.h"
#include "gui_test_support.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/odcombo.h>
#include <wx/textctrl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;
using widgets::test::WaitUntil;

constexpr int kCommand = 33053;

using SalaryStore = test::BareRecordStore;

// Each test gets a fresh temporary folder and a file-mode store for 20 users. Records are prepared
// with Store before Open, since the dialog loads user 0 while it opens. The helpers that look up
// controls use m_dialog, so they need Open first.
class SalaryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string data = m_tmp.Path() + "/";
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    AppProfile().WriteProfileString("Files", "Salary", wxString::FromUTF8(data + "Default.sly"));
    m_store.m_nMaxUsers = 20;
    ASSERT_TRUE(m_store.InitUserFile());
    ASSERT_TRUE(m_store.InitSalaryFile());
    ASSERT_TRUE(m_store.InitInsuranceRates());
    float rates[kInsuranceRateCount];
    ASSERT_TRUE(m_store.ReadInsuranceRates(rates));
    // The fraction shows whether the grade lists cut or round the amount.
    rates[0] = 25250.7f;
    rates[1] = 26400.0f;
    ASSERT_TRUE(m_store.WriteInsuranceRates(rates));
    for (int address : {0, 3, 7, 12}) {
      UserRecord user;
      // The record is read first and written back whole, so that just the name changes.
      ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, address, user));
      StoreU16Field(user.name, wxString::Format("User %d", address));
      ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, address, user));
    }
    m_main = new wxFrame(nullptr, wxID_ANY, "main");
    // Takes the main window's part but merely counts the requests. The dialog is not destroyed
    // here, so a test can ask for closing more than once.
    m_main->Bind(EVT_SALARY_CLOSED, [this](wxCommandEvent& e) {
      ++m_closes;
      m_closeCode = e.GetInt();
    });
  }
  // The dialog goes before its parent, and the pending deletions run while m_store is still alive.
  void TearDown() override {
    if (m_dialog) m_dialog->Destroy();
    m_main->Destroy();
    DispatchPending();
  }
  CDlgSalary* Open() {
    m_dialog = new CDlgSalary(m_store, m_store.m_odbc, m_main);
    m_dialog->Show();
    return m_dialog;
  }
  // Reads the record back through the store, so it tells what was really stored and not what the
  // form holds. It uses EXPECT because a fatal assertion cannot be used in a function that returns
  // a value.
  SalaryRecord Stored(int address) {
    SalaryRecord rec;
    EXPECT_TRUE(m_store.ReadSalaryRecord(unsigned(address), rec));
    return rec;
  }
  void Store(int address, const SalaryRecord& rec) { ASSERT_TRUE(m_store.WriteSalaryRecord(unsigned(address), rec)); }
  wxTextCtrl* Edit(int id) { return wxDynamicCast(m_dialog->FindWindow(id), wxTextCtrl); }
  wxChoice* Choice(int id) { return wxDynamicCast(m_dialog->FindWindow(id), wxChoice); }
  // Hands the event to the button's handler directly, so the dialog has reacted by the time this
  // returns and no event loop is needed.
  void Click(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(m_dialog->FindWindow(id));
    m_dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  // Selecting a row from code sends no event, so the choice event is sent by hand. The row number
  // doubles as the user address.
  void ChooseUser(int address) {
    auto* list = wxDynamicCast(m_dialog->FindWindow(CDlgSalary::IDC_USER), wxOwnerDrawnComboBox);
    list->SetSelection(address);
    wxCommandEvent chosen(wxEVT_COMBOBOX, CDlgSalary::IDC_USER);
    chosen.SetInt(address);
    chosen.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(chosen);
  }
  // Compares the full record, including fields the form does not show.
  static bool SameBytes(const SalaryRecord& a, const SalaryRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  // Declared before the store, so the folder is removed after the store is gone.
  TempDir m_tmp;
  MessageRecorder m_messages;
  SalaryStore m_store;
  wxFrame* m_main = nullptr;
  CDlgSalary* m_dialog = nullptr;
  int m_closes = 0;
  int m_closeCode = 0;
};

TEST_F(SalaryDialogTest, OpeningStoresUserZeroWithItsBirthdayCorrected) {
  SalaryRecord zero = Stored(0);
  // Neither the year nor the zero month and day can be shown, so the whole date is replaced by
  // 2001-01-01, not just the bad part.
  zero.birthDate = {1850, 0, 0};
  zero.hourlyPay = 183.5f;
  zero.healthGrade = 1;
  SetSalaryText(zero, 0, wxString::FromUTF8("交通費"));
  Store(0, zero);
  Open();
  EXPECT_EQ(m_dialog->GetTitle(), wxString::FromUTF8("考勤薪資編輯"));
  EXPECT_EQ(m_dialog->UserAddress(), 0);
  // Nothing was clicked, so the corrected date on file comes from the opening itself. The values
  // around it must come through that store unchanged.
  const SalaryRecord stored = Stored(0);
  EXPECT_EQ(stored.birthDate.year, 2001);
  EXPECT_EQ(stored.birthDate.month, 1);
  EXPECT_EQ(stored.birthDate.day, 1);
  EXPECT_EQ(stored.hourlyPay, 183.5f);
  EXPECT_EQ(stored.healthGrade, 1);
  EXPECT_EQ(SalaryText(stored, 0), wxString::FromUTF8("交通費"));
  EXPECT_EQ(Edit(1584)->GetValue(), "183.5");
  auto* users = wxDynamicCast(m_dialog->FindWindow(CDlgSalary::IDC_USER), wxOwnerDrawnComboBox);
  ASSERT_EQ(users->GetCount(), 20u);
  EXPECT_EQ(users->GetString(7), "User 7");
  // The form holds user 0, yet the list shows no selected row at this point.
  EXPECT_EQ(users->GetSelection(), wxNOT_FOUND);
  EXPECT_TRUE(m_messages.Texts().empty());
  ASSERT_TRUE(WaitForPaint({m_dialog}));
  SaveScreenshot(CaptureWindow(m_dialog), "salary_dialog");
}

TEST_F(SalaryDialogTest, GradeListsShowTheInsuredAmountsAsWholeNumbers) {
  Open();
  for (int id : {CDlgSalary::IDC_HEALTH_GRADE, CDlgSalary::IDC_LABOUR_GRADE}) {
    ASSERT_EQ(Choice(id)->GetCount(), 50u);
    // The amount is cut, not rounded, and padded on the left to six characters: 25250.7 becomes "
    // 25250".
    EXPECT_EQ(Choice(id)->GetString(0), " 25250");
    EXPECT_EQ(Choice(id)->GetString(1), " 26400");
  }
}

TEST_F(SalaryDialogTest, SwitchingUsersDropsUnstoredEdits) {
  SalaryRecord three = Stored(3);
  three.hourlyPay = 200;
  Store(3, three);
  Open();
  ChooseUser(3);
  EXPECT_EQ(m_dialog->UserAddress(), 3);
  EXPECT_EQ(Edit(1584)->GetValue(), "200");
  // Typed but never confirmed. Going to user 7 and back reloads the stored 200, and the file never
  // sees 999.
  Edit(1584)->SetValue("999");
  ChooseUser(7);
  ChooseUser(3);
  EXPECT_EQ(Edit(1584)->GetValue(), "200");
  EXPECT_EQ(Stored(3).hourlyPay, 200.0f);
}

TEST_F(SalaryDialogTest, CopyOnOneUserAndPasteOnAnotherStoresAtOnce) {
  SalaryRecord three = Stored(3);
  three.hourlyPay = 210.25f;
  three.fixedItems[8] = 1500;
  three.hireDate = {2015, 3, 16};
  three.leaveDate = {2024, 12, 31};
  three.healthGrade = 4;
  three.labourGrade = 9;
  // Minutes of the day: 20:15 is 1215.
  three.window2End = 20 * 60 + 15;
  SetSalaryText(three, 8, "Parking");
  SetSalaryText(three, kBankBranchText, "0123");
  SetSalaryText(three, kBankAccountText, "987654321");
  Store(3, three);
  Open();
  ChooseUser(3);
  Click(CDlgSalary::IDC_COPY);
  ChooseUser(7);
  Click(CDlgSalary::IDC_PASTE);
  EXPECT_EQ(m_dialog->UserAddress(), 7);
  // Paste stores without a click on OK. Equality of all bytes means that texts, dates, grades and
  // times went along, not just the numbers checked one by one below.
  EXPECT_TRUE(SameBytes(Stored(7), Stored(3)));
  EXPECT_EQ(SalaryText(Stored(7), kBankAccountText), "987654321");
  EXPECT_EQ(Stored(7).window2End, 20 * 60 + 15);
  // The form is refreshed as well; the note controls have consecutive ids starting at
  // IDC_FIRST_NOTE.
  EXPECT_EQ(Edit(CDlgSalary::IDC_FIRST_NOTE + 8)->GetValue(), "Parking");
}

// Copy with a refused field copies nothing: the buffer keeps the record copied before,
// and the stored record of the user shown never stands in for his form.
TEST_F(SalaryDialogTest, CopyWithARefusedFieldKeepsTheBuffer) {
  SalaryRecord three = Stored(3);
  three.hourlyPay = 210.25f;
  Store(3, three);
  SalaryRecord five = Stored(5);
  five.hourlyPay = 99.0f;
  Store(5, five);
  Open();
  ChooseUser(3);
  Click(CDlgSalary::IDC_COPY);
  ChooseUser(5);
  // A valid pay beside a refused field. If Copy took part of the form, the later paste would give
  // 321; if it fell back to the stored record, 99.
  Edit(1584)->SetValue("321");
  Edit(1592)->SetValue("1001");
  Click(CDlgSalary::IDC_COPY);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Please enter an integer between 0 and 1000."});
  EXPECT_EQ(Stored(5).hourlyPay, 99.0f);
  ChooseUser(7);
  Click(CDlgSalary::IDC_PASTE);
  // The pay of user 3 from the first Copy, which the refused one left in the buffer.
  EXPECT_EQ(Stored(7).hourlyPay, 210.25f);
}

TEST_F(SalaryDialogTest, OutOfRangeValueIsRefusedAndNothingStored) {
  Open();
  ChooseUser(3);
  const SalaryRecord before = Stored(3);
  // One good and one bad value: the check covers the whole form before anything is stored, so the
  // good pay of 321 must not reach the file either.
  Edit(1584)->SetValue("321");
  Edit(1592)->SetValue("1001");
  Click(wxID_OK);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Please enter an integer between 0 and 1000."});
  EXPECT_TRUE(SameBytes(Stored(3), before));
  // Just the refused field is corrected. The pay stored next is still 321, so the refusal left the
  // other entry in the form.
  Edit(1592)->SetValue("1000");
  Click(wxID_OK);
  EXPECT_EQ(Stored(3).allowedLateMinutes, 1000);
  EXPECT_EQ(Stored(3).hourlyPay, 321.0f);
}

TEST_F(SalaryDialogTest, GradeWithoutSelectionKeepsTheStoredGrade) {
  SalaryRecord three = Stored(3);
  three.healthGrade = 6;
  three.labourGrade = 200;  // a damaged grade shows no selection
  Store(3, three);
  Open();
  ChooseUser(3);
  EXPECT_EQ(Choice(CDlgSalary::IDC_HEALTH_GRADE)->GetSelection(), 6);
  EXPECT_EQ(Choice(CDlgSalary::IDC_LABOUR_GRADE)->GetSelection(), wxNOT_FOUND);
  // An empty selection is -1, which would turn into 255 in a byte-sized grade. The stored 6 is
  // kept instead, and so is the damaged 200.
  Choice(CDlgSalary::IDC_HEALTH_GRADE)->SetSelection(wxNOT_FOUND);
  Click(wxID_OK);
  EXPECT_EQ(Stored(3).healthGrade, 6);
  EXPECT_EQ(Stored(3).labourGrade, 200);
  // A real selection does replace the damaged grade.
  Choice(CDlgSalary::IDC_LABOUR_GRADE)->SetSelection(2);
  Click(wxID_OK);
  EXPECT_EQ(Stored(3).labourGrade, 2);
}

TEST_F(SalaryDialogTest, UserEditorShowsAndStoresItsUser) {
  SalaryRecord twelve = Stored(12);
  twelve.lunchAllowance = 80;
  Store(12, twelve);
  Open();
  // The user editor has no pointer to the dialog and reaches it through FindOpen.
  ASSERT_EQ(CDlgSalary::FindOpen(), m_dialog);
  CDlgSalary::FindOpen()->ShowUser(12);
  EXPECT_EQ(Edit(1628)->GetValue(), "80");
  Edit(1628)->SetValue("95");
  // Despite its name, ReadSalaryForm also stores the form for the user shown and returns whether
  // that worked.
  ASSERT_TRUE(CDlgSalary::FindOpen()->ReadSalaryForm());
  EXPECT_EQ(Stored(12).lunchAllowance, 95.0f);
  // User 0 was shown at the opening. Its allowance still equals that of user 1, which was never
  // shown, so the 95 went to user 12 alone.
  EXPECT_EQ(Stored(0).lunchAllowance, Stored(1).lunchAllowance);
}

TEST_F(SalaryDialogTest, UserBeyondTheSalaryFileIsReportedNotStored) {
  // Raised after the salary file was made for 20 users, so address 50000 passes the user count but
  // has no record in the file.
  m_store.m_nMaxUsers = 60000;
  Open();
  m_dialog->ShowUser(50000);
  EXPECT_FALSE(m_dialog->ReadSalaryForm());
  // One message in total for opening, showing and storing.
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find("user 50000 are not stored"), std::string::npos) << m_messages.Texts()[0];
}

// A record the store could not read (a folder stood in the salary file's place: told
// once) shows the defaults, but they never replace it, though the file can be read again
// by then: Confirm, Copy and Paste wait, the user editor's store stores nothing, and a
// copy of such a record is not pasted over another user. A record read again is stored.
TEST_F(SalaryDialogTest, ARecordThatCouldNotBeReadIsNeverStoredOver) {
  SalaryRecord zero = Stored(0);
  zero.hourlyPay = 210.0f;
  Store(0, zero);
  SalaryRecord three = Stored(3);
  three.lunchAllowance = 65.0f;
  Store(3, three);
  const std::string path = m_tmp.Path() + "/Default.sly";
  // Moving the file aside keeps its records intact for later comparison, and the folder put under
  // its name makes reading fail.
  ASSERT_EQ(0, ::rename(path.c_str(), (path + ".aside").c_str()));
  ASSERT_EQ(0, ::mkdir(path.c_str(), 0755));
  Open();
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  // The file is restored before any check, so what is refused below rests on the dialog
  // remembering the failed read, not on a file that is still unreadable.
  ASSERT_EQ(0, ::rmdir(path.c_str()));
  ASSERT_EQ(0, ::rename((path + ".aside").c_str(), path.c_str()));
  for (int id : {int(wxID_OK), int(CDlgSalary::IDC_COPY), int(CDlgSalary::IDC_PASTE)})
    EXPECT_FALSE(m_dialog->FindWindow(id)->IsEnabled()) << id;
  // This path does not go through the disabled buttons, so it needs its own refusal.
  EXPECT_FALSE(m_dialog->ReadSalaryForm());
  EXPECT_TRUE(SameBytes(Stored(0), zero));
  ASSERT_TRUE(WaitForPaint({m_dialog}));
  SaveScreenshot(CaptureWindow(m_dialog), "salary_dialog_unread_record");

  // User 3 is read: his record is stored again, but the copy of user 0's defaults made
  // at the opening is not pasted over it.
  ChooseUser(3);
  EXPECT_TRUE(m_dialog->FindWindow(wxID_OK)->IsEnabled());
  EXPECT_TRUE(m_dialog->FindWindow(CDlgSalary::IDC_COPY)->IsEnabled());
  // Whether Paste is offered depends on where the buffer came from, not on the user now shown:
  // user 3 was read, but the buffer still holds the defaults.
  EXPECT_FALSE(m_dialog->FindWindow(CDlgSalary::IDC_PASTE)->IsEnabled());
  EXPECT_TRUE(SameBytes(Stored(3), three));
  Edit(1628)->SetValue("70");
  Click(wxID_OK);
  EXPECT_EQ(Stored(3).lunchAllowance, 70.0f);
  // Copying a record that was really read replaces the buffer and frees Paste.
  Click(CDlgSalary::IDC_COPY);
  EXPECT_TRUE(m_dialog->FindWindow(CDlgSalary::IDC_PASTE)->IsEnabled());
  EXPECT_TRUE(SameBytes(Stored(0), zero));
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  ASSERT_TRUE(WaitForPaint({m_dialog}));
  SaveScreenshot(CaptureWindow(m_dialog), "salary_dialog_after_unread_record");
}

TEST_F(SalaryDialogTest, ExitAndEscAskTheMainWindowToCloseIt) {
  Open();
  Click(wxID_CANCEL);
  ASSERT_TRUE(WaitUntil([this] { return m_closes == 1; }));
  EXPECT_EQ(m_closeCode, 2);
  // The dialog merely asks to be closed and stays open until the main window destroys it. That
  // lets the same window be asked again with Esc.
  EXPECT_TRUE(m_dialog->IsShown());
  PressEscape(*m_dialog);
  ASSERT_TRUE(WaitUntil([this] { return m_closes == 2; }));
  EXPECT_EQ(m_closeCode, 2);
}

// The buttons carry their icons; dates show as "yyyy/MM/dd/ddd" and times as "HH:mm"
// whatever the locale, and a date or time typed so is stored.
TEST_F(SalaryDialogTest, ButtonsDatesAndTimesShowAsTheWindowDefinesThem) {
  SalaryRecord zero = Stored(0);
  zero.hireDate = {2024, 5, 10};
  zero.window1Start = 8 * 60 + 5;
  Store(0, zero);
  Open();
  ExpectIconButton(*m_dialog, CDlgSalary::IDC_COPY, 1701);
  ExpectIconButton(*m_dialog, CDlgSalary::IDC_PASTE, 1702);
  ExpectIconButton(*m_dialog, wxID_OK, 1032);
  ExpectIconButton(*m_dialog, wxID_CANCEL, 1050);
  wxTextCtrl* hire = PickerText(m_dialog->FindWindow(CDlgSalary::IDC_HIRE_DATE));
  wxTextCtrl* lunch = PickerText(m_dialog->FindWindow(CDlgSalary::IDC_LUNCH_FROM));
  ASSERT_NE(hire, nullptr);
  ASSERT_NE(lunch, nullptr);
  // The weekday is taken from wxDateTime because its short name depends on the locale, while the
  // order of the numbers does not. 2024-05-10 is a Friday.
  EXPECT_EQ(hire->GetValue(), "2024/05/10/" + wxDateTime::GetWeekDayName(wxDateTime::Fri, wxDateTime::Name_Abbr));
  EXPECT_EQ(lunch->GetValue(), "08:05");
  // ChangeValue sends no text event, so OK has to take the typed text from the control itself. The
  // weekday may be left out when typing.
  hire->ChangeValue("2023/12/31");
  lunch->ChangeValue("23:59");
  Click(wxID_OK);
  const SalaryRecord stored = Stored(0);
  EXPECT_EQ(stored.hireDate.year, 2023);
  EXPECT_EQ(stored.hireDate.month, 12);
  EXPECT_EQ(stored.hireDate.day, 31);
  EXPECT_EQ(stored.window1Start, 23 * 60 + 59);
  // After storing, the field is written anew in the full form, with the weekday added.
  EXPECT_EQ(hire->GetValue(), "2023/12/31/" + wxDateTime::GetWeekDayName(wxDateTime::Sun, wxDateTime::Name_Abbr));
  ASSERT_TRUE(WaitForPaint({m_dialog}));
  SaveScreenshot(CaptureWindow(m_dialog), "salary_dialog_dates");
}

// Uses its own frame and leaves m_dialog null, so TearDown does not destroy these windows a second
// time.
TEST_F(SalaryDialogTest, CommandOpensOneWindowAndItsCloseEventDestroysIt) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "frame");
  std::shared_ptr<void> closer = BindSalaryCommand(*frame, kCommand, m_store, m_store.m_odbc);
  wxCommandEvent command(wxEVT_MENU, kCommand);
  frame->GetEventHandler()->ProcessEvent(command);
  CDlgSalary* first = CDlgSalary::FindOpen();
  ASSERT_NE(first, nullptr);
  // The same command again must return to the open window instead of creating another.
  frame->GetEventHandler()->ProcessEvent(command);
  EXPECT_EQ(CDlgSalary::FindOpen(), first);
  size_t windows = 0;
  // A window waiting for deletion can still be in the top-level list, so it is not counted.
  for (wxWindow* w : wxTopLevelWindows) windows += wxDynamicCast(w, CDlgSalary) != nullptr && !wxPendingDelete.Member(w);
  EXPECT_EQ(windows, 1u);

  wxCommandEvent exit(wxEVT_BUTTON, wxID_CANCEL);
  exit.SetEventObject(first->FindWindow(wxID_CANCEL));
  first->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(exit);
  ASSERT_TRUE(WaitUntil([] { return CDlgSalary::FindOpen() == nullptr; }));

  // The main window's end takes an open salary window with it.
  frame->GetEventHandler()->ProcessEvent(command);
  ASSERT_NE(CDlgSalary::FindOpen(), nullptr);
  frame->Destroy();
  closer.reset();
  // Checked without running pending events: once the frame is going and the closer is released,
  // FindOpen no longer returns the dialog. The deletion itself may follow later and is waited for
  // below.
  EXPECT_EQ(CDlgSalary::FindOpen(), nullptr);
  ASSERT_TRUE(WaitUntil([] {
    return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                        [](wxWindow* w) { return wxDynamicCast(w, CDlgSalary) != nullptr; });
  }));
}

}  // namespace
}  // namespace vigil::test
