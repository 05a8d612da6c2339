// The folder picker, the backup, project, system parameters, card text format and
// operator account dialogs on a private X display: what they show, what they store, and their refusals.
#include "datastore/client_record_store.h"
#include "confirm_animation_check.h"
#include "gui_test_support.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "shell/backup/ui/backup_dialog.h"
#include "shell/settings/ui/card_text_dialog.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/settings/ui/dir_dialog.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/settings/language_id.h"
#include "shell/login/ui/password_dialog.h"
#include "shell/settings/ui/project_dialog.h"
#include "shell/shell_globals.h"
#include "shell/shell_strings.h"
#include "shell/settings/ui/system_para_dialog.h"
#include "shell_fixture.h"
#include "bare_record_store.h"
#include "widgets/bitmap_button.h"
#include "widgets/minute_picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirctrl.h>
#include <wx/docview.h>
#include <wx/radiobut.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace vigil {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Sends the button a made-up wxEVT_BUTTON through its own event handler. No mouse is involved, and
// the handler has run to its end when Click returns, so a test can look at the dialog on the next
// line. The same holds when the handler opens a modal picker: Click returns after the picker has
// closed.
void Click(wxWindow& dialog, int id) {
  wxWindow* button = dialog.FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  // The event carries both the id and the sender, as a real press would, so handlers bound by id
  // on the dialog and code that asks for the event object both find what they expect.
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// Finds the control by id and casts it to T. The id must belong to a window of that wxWidgets
// class inside the dialog, because the result of the cast is dereferenced at once.
template <typename T>
T& Control(wxWindow& dialog, int id) {
  return *wxDynamicCast(dialog.FindWindow(id), T);
}

// Waits until the window has painted, since a capture taken earlier would show an empty surface.
// More than eight distinct colours stand for a window that really drew its controls; a blank one
// has a single colour.
void Screenshot(wxWindow& window, const std::string& name) {
  ASSERT_TRUE(WaitForPaint({&window}));
  const wxBitmap picture = CaptureWindow(&window);
  SaveScreenshot(picture, name);
  EXPECT_GT(CountColours(picture), 8u);
}

// The open folder picker, or null.
wxDialog* OpenPicker() {
  // The picker is made inside the code under test, so no test holds a pointer to it. It is
  // recognised among the top-level windows by the folder tree it contains.
  for (wxWindow* window : wxTopLevelWindows)
    if (window->FindWindow(CDirDialog::IDC_FOLDER_TREE)) return wxDynamicCast(window, wxDialog);
  return nullptr;
}

// Runs `steps` on the folder picker once it shows.
void OnPicker(std::function<void(wxDialog&, wxGenericDirCtrl&)> steps) {
  // The steps are queued and run inside the modal loop of the picker, so OnPicker must be called
  // before the call that opens the picker. They are copied into the callback because they run
  // after OnPicker has returned; whatever they capture by reference must still be alive then. The
  // steps must end the picker themselves, or the modal call keeps waiting.
  wxTheApp->CallAfter([steps] {
    wxDialog* picker = OpenPicker();
    ASSERT_NE(picker, nullptr);
    steps(*picker, Control<wxGenericDirCtrl>(*picker, CDirDialog::IDC_FOLDER_TREE));
  });
}

// Looks at the direct children only and wants the whole label to match. Other controls with the
// same label do not count, only static texts.
bool HasText(wxWindow& window, const wxString& label) {
  for (wxWindow* child : window.GetChildren())
    if (wxDynamicCast(child, wxStaticText) && child->GetLabel() == label) return true;
  return false;
}

// Allows every folder but one, and says so in the status line.
class PickerRefusingOne : public CDirDialog {
 public:
  explicit PickerRefusingOne(const wxString& refused) : m_refused(refused) {}
  bool SelectionAllowed(const wxString& path, wxString& status) override {
    // The status is written for allowed folders too, so that moving away from the refused folder
    // clears the old text instead of leaving it on screen.
    status = path == m_refused ? "not this one" : "";
    return path != m_refused;
  }

 private:
  wxString m_refused;
};

// Gives each test two sibling folders in the temporary folder: one to open on and one to move to.
// Their paths are kept without a trailing separator, the form in which the tests expect the picker
// to return a path.
class FolderPicker : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    m_first = wxString::FromUTF8(m_tmp.File("first"));
    m_second = wxString::FromUTF8(m_tmp.File("second"));
    // Both folders must exist before a picker opens, since the tree can only select what is on
    // disk. A failed mkdir stops the set-up here.
    ASSERT_EQ(0, ::mkdir(m_first.utf8_str(), 0755));
    ASSERT_EQ(0, ::mkdir(m_second.utf8_str(), 0755));
  }
  wxString m_first;
  wxString m_second;
};

TEST_F(FolderPicker, OpensOnTheInitialFolderAndReturnsTheChosenOne) {
  CDirDialog picker;
  // The trailing separator and the two blanks must be trimmed by the picker: the tree is expected
  // to stand on the plain path of the first folder.
  picker.m_initialSelection = m_first + "/  ";
  // Queued before DoBrowse, which does not return until the dialog has been ended by these steps.
  OnPicker([this](wxDialog& dialog, wxGenericDirCtrl& tree) {
    EXPECT_EQ(tree.GetPath(), m_first);
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
    EXPECT_TRUE(HasText(dialog, "Open"));  // the prompt when none is given
    Screenshot(dialog, "shell-folder-picker");
    tree.SetPath(m_second);
    dialog.EndModal(wxID_OK);
  });
  // DoBrowse answers 1 for OK and 0 for cancel. The chosen path comes back without a trailing
  // separator; the dialogs that store a folder add it themselves.
  EXPECT_EQ(picker.DoBrowse(nullptr), 1);
  EXPECT_EQ(picker.m_path, m_second);
}

TEST_F(FolderPicker, SelectionCheckDecidesWhetherOkMayBePressed) {
  PickerRefusingOne picker(m_first);
  // Opening directly on the refused folder shows that the check is applied to the initial
  // selection, not just to later changes.
  picker.m_initialSelection = m_first;
  picker.m_prompt = "Backup Files(*.def*)";
  picker.m_showStatus = true;
  OnPicker([this](wxDialog& dialog, wxGenericDirCtrl& tree) {
    EXPECT_TRUE(HasText(dialog, "Backup Files(*.def*)"));
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
    EXPECT_EQ(dialog.FindWindow(CDirDialog::IDC_STATUS)->GetLabel(), "not this one");
    tree.SetPath(m_second);
    // The tree may report the new selection only when its events are handled, so the button is
    // polled rather than read straight after SetPath.
    EXPECT_TRUE(
        widgets::test::WaitUntil([&dialog] { return dialog.FindWindow(wxID_OK)->IsEnabled(); }));
    EXPECT_EQ(dialog.FindWindow(CDirDialog::IDC_STATUS)->GetLabel(), "");
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(picker.DoBrowse(nullptr), 0);
  // A cancelled picker leaves m_path empty, although another folder was selected when it closed.
  EXPECT_TRUE(picker.m_path.empty());
}

class BackupDialog : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    // Kept with its trailing separator, because the tests append file names to it directly and the
    // profile entry is written from it as it stands.
    m_backup = m_tmp.File("backup") + "/";
    ASSERT_EQ(0, ::mkdir(m_backup.c_str(), 0755));
    // The user card file and the access table are found through profile entries holding their full
    // paths. InsuRate.dat gets no entry here and is looked for under its fixed name in the data
    // folder.
    AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(Data("Users.usr")));
    AppProfile().WriteProfileString("Files", "Access", wxString::FromUTF8(Data("Default.acc")));
    // The three files differ in length and content, so a copy that is truncated or lands under the
    // wrong name shows up in a byte comparison.
    test::WriteFileBytes(Data("Users.usr"), std::string(1000, 'u'));
    test::WriteFileBytes(Data("Default.acc"), std::string(200, '\x3f'));
    test::WriteFileBytes(Data("InsuRate.dat"), "rates");
  }

  // Shows the dialog modally, runs the steps inside its loop and returns the result of ShowModal.
  // The steps have to end the dialog, by a button or by EndModal. m_leftOpen and m_copy must be
  // set before the call: the copy function is handed over when the dialog is constructed.
  int Run(std::function<void(CDlgBackup&)> steps) {
    // The hook counts its calls and returns the title of a window that stayed open; an empty title
    // means that everything closed and the copy may go on.
    CDlgBackup dialog(nullptr, AppProfile(), false, [this] {
      ++m_closes;
      return m_leftOpen;
    }, {}, m_copy);
    dialog.CallAfter([&dialog, steps] { steps(dialog); });
    return dialog.ShowModal();
  }
  void UseBackupFolder(const std::string& folder) {
    AppProfile().WriteProfileString("Files", "Backup", wxString::FromUTF8(folder));
  }

  std::string m_backup;
  int m_closes = 0;
  wxString m_leftOpen;  // the title of a window that refuses to close
  // The real copy by default; a test can put a wrapper here to make the copy fail at a chosen
  // point.
  CDlgBackup::CopyFilesFn m_copy = CopyFileSet;
};

// The fixture writes no backup folder into the profile, so the dialog falls back to the data
// folder. It also stores that choice: the entry is there afterwards even though the dialog was
// cancelled.
TEST_F(BackupDialog, OpensOnTheDataFolderAfterClosingTheOpenFiles) {
  Run([this](CDlgBackup& dialog) {
    EXPECT_EQ(m_closes, 1);
    EXPECT_EQ(dialog.FindWindow(CDlgBackup::IDC_FOLDER)->GetLabel(), wxString::FromUTF8(m_data));
    Screenshot(dialog, "shell-backup-dialog");
    Click(dialog, wxID_CANCEL);
  });
  EXPECT_EQ(AppProfile().GetProfileString("Files", "Backup"), wxString::FromUTF8(m_data));
}

// The dialog has no caption, and Return starts the backup: the backup button is the
// default and holds the focus, not the first help link.
TEST_F(BackupDialog, UncaptionedAndReturnStartsTheBackup) {
  UseBackupFolder(m_backup);
  const int result = Run([](CDlgBackup& dialog) {
    EXPECT_EQ(dialog.GetTitle(), wxString());
    // Focus is settled only once the window is on screen, so the test waits for the first paint
    // before asking who holds it.
    ASSERT_TRUE(WaitForPaint({&dialog}));
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->GetId(), wxID_OK) << focus->GetLabel();
    ASSERT_NE(dialog.GetDefaultItem(), nullptr);
    EXPECT_EQ(dialog.GetDefaultItem()->GetId(), wxID_OK);
    // The simulator sends a real key press through the X server. It arrives later as an ordinary
    // event, so its effect cannot be checked on the next line and is awaited in another queued
    // callback.
    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_RETURN);
    // Should Return not start the backup, the dialog is ended so that the test goes on.
    dialog.CallAfter([&dialog] {
      // Waits for the dialog to leave its modal state, which is how a finished backup shows. When
      // the wait runs out, the fallback below ends the dialog with cancel, so the expected wxID_OK
      // can only come from the key.
      widgets::test::WaitUntil([&dialog] { return !dialog.IsModal(); });
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(test::ReadFileBytes(m_backup + "Users.usr"), std::string(1000, 'u'));
}

// A window that refuses to close (it holds changes the operator keeps) stops the copy:
// the operator is told which window, no file is copied, and the dialog stays open.
TEST_F(BackupDialog, WindowThatStaysOpenStopsBackupAndRestore) {
  UseBackupFolder(m_backup);
  // The backup copy and the live file differ. A backup that ran would change the first, a restore
  // that ran would change the second, and so the same two checks serve both buttons.
  test::WriteFileBytes(m_backup + "Users.usr", "older users");
  m_leftOpen = LoadResString(10290);
  // The casts give both ids the type int; a braced list in a range loop needs elements of a single
  // type.
  for (const int button : {int(wxID_OK), int(CDlgBackup::IDC_RESTORE)}) {
    // The recorder lives as long as the test, so the box from the first button must be removed
    // before the second one is counted.
    m_messages.Clear();
    bool stayedOpen = false;
    Run([&stayedOpen, button](CDlgBackup& dialog) {
      Click(dialog, button);
      // Read before EndModal, which would make the answer false in every case.
      stayedOpen = dialog.IsModal();
      dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(stayedOpen) << button;
    ASSERT_EQ(m_messages.Messages().size(), 1u) << button;
    EXPECT_NE(m_messages.Texts()[0].find(m_leftOpen.utf8_string()), std::string::npos) << m_messages.Texts()[0];
    EXPECT_EQ(test::ReadFileBytes(m_backup + "Users.usr"), "older users") << button;
    EXPECT_EQ(test::ReadFileBytes(Data("Users.usr")), std::string(1000, 'u')) << button;
  }
}

TEST_F(BackupDialog, PathButtonStoresTheChosenFolder) {
  const wxString chosen = wxString::FromUTF8(m_tmp.File("backup"));
  // Two modal loops are nested here: the backup dialog runs these steps, and the click inside them
  // opens the picker. The picker's steps are therefore queued before the click.
  Run([&chosen](CDlgBackup& dialog) {
    OnPicker([&chosen](wxDialog& picker, wxGenericDirCtrl& tree) {
      tree.SetPath(chosen);
      picker.EndModal(wxID_OK);
    });
    Click(dialog, CDlgBackup::IDC_PATH);
    // The picker returns the path without a separator and the dialog adds one, so later code can
    // append file names directly.
    EXPECT_EQ(dialog.FindWindow(CDlgBackup::IDC_FOLDER)->GetLabel(), chosen + "/");
    dialog.EndModal(wxID_CANCEL);
  });
  // The folder is stored when it is picked, not when the dialog is accepted: the dialog was
  // cancelled and the entry is still there.
  EXPECT_EQ(AppProfile().GetProfileString("Files", "Backup"), chosen + "/");
}

TEST_F(BackupDialog, BackupAndRestoreCloseTheDialogWithIdenticalFiles) {
  UseBackupFolder(m_backup);
  EXPECT_EQ(Run([](CDlgBackup& dialog) { Click(dialog, wxID_OK); }), wxID_OK);
  EXPECT_EQ(test::ReadFileBytes(m_backup + "Users.usr"), std::string(1000, 'u'));
  EXPECT_EQ(test::ReadFileBytes(m_backup + "InsuRate.dat"), "rates");

  // Files of the table that the data folder does not have are passed over silently by a backup.
  // The check stands before the restore, because a restore does report what its backup lacks.
  EXPECT_TRUE(m_messages.Texts().empty());

  // The live file is spoilt first; otherwise a restore that did nothing would leave the expected
  // bytes in place and pass.
  test::WriteFileBytes(Data("Users.usr"), "damaged");
  EXPECT_EQ(Run([](CDlgBackup& dialog) { Click(dialog, CDlgBackup::IDC_RESTORE); }), wxID_OK);
  EXPECT_EQ(test::ReadFileBytes(Data("Users.usr")), std::string(1000, 'u'));
}

// After a restore the operator is told which files of the table the backup lacked; a
// copy whose name differs only in letter case (a backup written where names ignore
// case) is restored, not listed.
TEST_F(BackupDialog, RestoreNamesTheFilesTheBackupLacked) {
  UseBackupFolder(m_backup);
  // Two of the three names differ in case from the data files and one matches exactly, so both
  // ways of finding a file are covered. The restored files must still carry the data folder's own
  // spelling.
  test::WriteFileBytes(m_backup + "USERS.USR", "users of a case-blind backup");
  test::WriteFileBytes(m_backup + "Default.acc", "older table");
  test::WriteFileBytes(m_backup + "insurate.dat", "older rates");
  EXPECT_EQ(Run([](CDlgBackup& dialog) { Click(dialog, CDlgBackup::IDC_RESTORE); }), wxID_OK);
  EXPECT_EQ(test::ReadFileBytes(Data("Users.usr")), "users of a case-blind backup");
  EXPECT_EQ(test::ReadFileBytes(Data("Default.acc")), "older table");
  EXPECT_EQ(test::ReadFileBytes(Data("InsuRate.dat")), "older rates");
  // All missing names are gathered into one box. With three of the files present, six remain: five
  // whose names extend that of the user card file, and Leave.set.
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].caption, LoadResString(IDS_BACKUP_CAPTION));
  EXPECT_EQ(m_messages.Messages()[0].text,
            LoadResString(IDS_BACKUP_NOT_IN_BACKUP) +
                "\nUsers.usranti\nUsers.usrSite\nUsers.usrdep\nUsers.usrdep2\nUsers.usrDoorMap\nLeave.set");
}

TEST_F(BackupDialog, FailedRestoreIsReportedChangesNothingAndStaysOpen) {
  UseBackupFolder(m_backup);
  test::WriteFileBytes(m_backup + "Users.usr", "older users");
  test::WriteFileBytes(m_backup + "Default.acc", "older table");
  // A read-only destination makes the restore of this one file fail while Users.usr beside it
  // could be replaced.
  ASSERT_EQ(0, ::chmod(Data("Default.acc").c_str(), 0444));
  bool stayedOpen = false;
  Run([&stayedOpen](CDlgBackup& dialog) {
    Click(dialog, CDlgBackup::IDC_RESTORE);
    stayedOpen = dialog.IsModal();
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  // The caption carries the full path of the file that failed, so the operator can see where the
  // trouble is.
  EXPECT_EQ(m_messages.Messages()[0].caption.utf8_string(), Data("Default.acc"));
  // A restore is all or nothing: the user card file keeps its old content although its own copy
  // was possible.
  EXPECT_EQ(test::ReadFileBytes(Data("Users.usr")), std::string(1000, 'u'));
}

// A copy that an exception stops (here the memory runs out as the second file is about
// to be written) reaches the operator, who started it with Return, as an error: the
// dialog stays open and takes input again, no file changed and no temporary file is left.
TEST_F(BackupDialog, CopyStoppedByAnExceptionIsReportedChangesNothingAndStaysOpen) {
  UseBackupFolder(m_backup);
  // An older copy already lies in the backup folder, so the test can tell a replaced file from an
  // untouched one.
  test::WriteFileBytes(m_backup + "Users.usr", "older users");
  int files = 0;
  // Wraps the real CopyFileSet instead of replacing it, so its own clean-up after an exception is
  // what gets tested. The inner callback is called with each destination before that file is
  // written.
  m_copy = [&files](const std::vector<FileCopyPair>& pairs, const std::function<void(const wxString&)>& before) {
    return CopyFileSet(pairs, [&files, &before](const wxString& destination) {
      // The first file passes with a count of 1 and is announced to the dialog's callback; the
      // second raises the count to 2 and throws before it is announced.
      if (++files == 2) throw std::bad_alloc();
      before(destination);
    });
  };
  bool stayedOpen = false;
  bool takesInput = false;
  const int result = Run([this, &stayedOpen, &takesInput](CDlgBackup& dialog) {
    ASSERT_TRUE(WaitForPaint({&dialog}));
    wxUIActionSimulator keyboard;
    keyboard.Char(WXK_RETURN);
    dialog.CallAfter([this, &dialog, &stayedOpen, &takesInput] {
      // Waits for whichever comes first, a message or the end of the dialog, so that a dialog that
      // wrongly closes does not hold the test up until the wait runs out.
      widgets::test::WaitUntil([&] { return !m_messages.Messages().empty() || !dialog.IsModal(); });
      stayedOpen = dialog.IsModal();
      if (!stayedOpen) return;
      // The dialog must not be left with its buttons disabled after the exception, or the operator
      // could neither try again nor leave.
      takesInput = dialog.FindWindow(wxID_OK)->IsEnabled() && dialog.FindWindow(wxID_CANCEL)->IsEnabled();
      Screenshot(dialog, "shell-backup-after-copy-exception");
      dialog.EndModal(wxID_CANCEL);
    });
  });
  // Exactly two shows that the copy ended at the exception and was not started a second time.
  EXPECT_EQ(files, 2);
  EXPECT_TRUE(stayedOpen);
  EXPECT_NE(result, wxID_OK);
  EXPECT_TRUE(takesInput);
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  const MessageRequest& message = m_messages.Messages()[0];
  EXPECT_EQ(message.style & MB_ICONERROR, unsigned(MB_ICONERROR));
  EXPECT_NE(message.text.Find(LoadResString(IDS_BACKUP_NOTHING_CHANGED)), wxNOT_FOUND) << message.text;
  EXPECT_EQ(test::ReadFileBytes(m_backup + "Users.usr"), "older users");
  // The folder is listed in full because a leftover temporary file could have any name; only the
  // old Users.usr may be there.
  std::vector<std::string> backupFolder;
  for (const auto& entry : std::filesystem::directory_iterator(m_backup))
    backupFolder.push_back(entry.path().filename().string());
  EXPECT_EQ(backupFolder, std::vector<std::string>{"Users.usr"});
}

TEST_F(BackupDialog, BackupOntoTheDataFolderItselfIsReportedAndLosesNothing) {
  // m_data already ends in a separator, so the stored path ends in two. Comparing the two paths as
  // plain strings would not reveal that they name the same folder.
  UseBackupFolder(m_data + "/");  // a doubled separator
  // Unlike a failed copy, this case still closes the dialog with wxID_OK; the operator is told by
  // a message that names the file.
  EXPECT_EQ(Run([](CDlgBackup& dialog) { Click(dialog, wxID_OK); }), wxID_OK);
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find("Users.usr"), std::string::npos);
  // Writing a file onto itself could empty it before it is read, so the full contents are
  // compared.
  EXPECT_EQ(test::ReadFileBytes(Data("Users.usr")), std::string(1000, 'u'));
  EXPECT_EQ(test::ReadFileBytes(Data("Default.acc")), std::string(200, '\x3f'));
}

// Selects account `index` in the editor as the operator would.
void ChooseAccount(CPassword& dialog, int index) {
  // Setting the selection of a wxChoice from code sends no event, so the event is built and sent
  // by hand after the selection has moved. The dialog handles it before this function returns and
  // may put the selection back, as it does when a name is refused.
  auto& combo = Control<wxChoice>(dialog, CPassword::IDC_ACCOUNT);
  combo.SetSelection(index);
  wxCommandEvent change(wxEVT_CHOICE, CPassword::IDC_ACCOUNT);
  change.SetEventObject(&combo);
  change.SetInt(index);
  combo.GetEventHandler()->ProcessEvent(change);
}

// Edits a table held in memory, with no files involved. Account 1 plays the administrator and
// account 3 an ordinary operator; the others start zeroed, with empty names. Tests compare
// m_result, the table the dialog hands back, while m_table stays the input.
class PasswordDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAccount(1, "ketterwald", "secret", 63, 0x7F);
    // The rights are one bit for each check box: 0x43 is 0100 0011 in binary, so boxes 0, 1 and 6
    // are ticked for this account.
    SetAccount(3, "guard", "night", 20, 0x43);
  }
  // Fills one row of the table; the same index is used in all four arrays, which together make up
  // an account.
  void SetAccount(int i, const char* name, const char* password, int level, int rights) {
    StoreU16Field(m_table.userNames[i], name);
    StoreU16Field(m_table.passwords[i], password);
    m_table.levels[i] = level;
    m_table.rights[i] = rights;
  }
  // Opens the editor for account currentUser and returns the result of ShowModal. The text for
  // duplicate names is passed in, so a test can recognise it in the recorded messages. The steps
  // must end the dialog.
  int Run(int currentUser, std::function<void(CPassword&)> steps) {
    CPassword dialog(nullptr, m_table, currentUser, "name taken", false);
    dialog.CallAfter([&dialog, steps] { steps(dialog); });
    const int result = dialog.ShowModal();
    // The edited table is taken over whatever the result was, so it must be judged together with
    // the return value.
    m_result = dialog.Accounts();
    return result;
  }

  LoginAccountTable m_table{};
  LoginAccountTable m_result{};
  test::MessageRecorder m_messages;
};

TEST_F(PasswordDialog, OrdinaryOperatorEditsOnlyHisNameAndPassword) {
  const int result = Run(3, [](CPassword& dialog) {
    // The entry number in the list is the account's index in the table, counted from 0.
    EXPECT_EQ(Control<wxChoice>(dialog, CPassword::IDC_ACCOUNT).GetSelection(), 3);
    EXPECT_FALSE(dialog.FindWindow(CPassword::IDC_ACCOUNT)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CPassword::IDC_LEVEL)->IsEnabled());
    for (int bit = 0; bit < 8; ++bit) {
      auto& box = Control<wxCheckBox>(dialog, CPassword::IDC_RIGHT_FIRST + bit);
      EXPECT_FALSE(box.IsEnabled()) << bit;
      // Shifting 0x43 right by the box number and keeping the lowest bit gives the expected tick.
      // For box 6 that is 1, for box 5 it is 0.
      EXPECT_EQ(box.GetValue(), ((0x43 >> bit) & 1) != 0) << bit;
    }
    EXPECT_EQ(Control<wxChoice>(dialog, CPassword::IDC_LEVEL).GetStringSelection(), "20");
    EXPECT_EQ(Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).GetValue(), "guard");
    Screenshot(dialog, "shell-password-dialog");
    Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).SetValue("warden");
    Control<wxTextCtrl>(dialog, CPassword::IDC_PASSWORD).SetValue("dawn");
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(LoadU16Field(m_result.userNames[3]), "warden");
  EXPECT_EQ(LoadU16Field(m_result.passwords[3]), "dawn");
  // Level and rights must come back unchanged, since this operator can see them but not edit them.
  EXPECT_EQ(m_result.levels[3], 20);
  EXPECT_EQ(m_result.rights[3], 0x43);
}

// OK and cancel are bitmap buttons showing the account editor's own icons; Enter in a
// field is OK, Escape cancels.
TEST_F(PasswordDialog, ButtonsShowTheirIconsAndKeysWork) {
  const int result = Run(3, [](CPassword& dialog) {
    for (int id : {wxID_OK, wxID_CANCEL}) {
      auto* button = dynamic_cast<widgets::COXBitmapButton*>(dialog.FindWindow(id));
      // EXPECT lets the steps run on to the lines that end the dialog. A failed ASSERT would
      // return from here and leave ShowModal waiting.
      EXPECT_NE(button, nullptr) << id;
      if (button) {
        EXPECT_FALSE(button->GetImageList().empty()) << "no icon on button " << id;
      }
    }
    Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).SetValue("warden");
    Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).SetFocus();
    // The key goes straight to the dialog as a char hook event, the stage at which a dialog sees
    // Enter before the focused field does. It is handled at once, with no need for the X server to
    // deliver it.
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    dialog.GetEventHandler()->ProcessEvent(enter);
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);  // Enter did nothing
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(LoadU16Field(m_result.userNames[3]), "warden");
}

TEST_F(PasswordDialog, AdministratorEditsOtherAccountsAndDuplicateNamesAreRefused) {
  const int result = Run(1, [](CPassword& dialog) {
    // Changing the account must keep what was entered for the one being left. Account 7 is filled
    // in here, left for account 8 and looked at again further down.
    ChooseAccount(dialog, 7);
    Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).SetValue("porter");
    Control<wxTextCtrl>(dialog, CPassword::IDC_PASSWORD).SetValue("gate");
    Control<wxChoice>(dialog, CPassword::IDC_LEVEL).SetSelection(12);
    Control<wxCheckBox>(dialog, CPassword::IDC_RIGHT_FIRST + 3).SetValue(true);
    ChooseAccount(dialog, 8);
    EXPECT_EQ(Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).GetValue(), "");
    // Account 8 may not take account 1's name: the dialog stays on account 8.
    Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).SetValue("ketterwald");
    // The move to account 9 is refused because the entries of account 8 cannot be kept. The list
    // had already moved, so the dialog has to set it back to 8.
    ChooseAccount(dialog, 9);
    EXPECT_EQ(Control<wxChoice>(dialog, CPassword::IDC_ACCOUNT).GetSelection(), 8);
    // The refused name is cleared from the field, which is why it is typed again before OK is
    // tried.
    EXPECT_EQ(Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).GetValue(), "");
    Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).SetValue("ketterwald");
    Click(dialog, wxID_OK);
    // OK applies the same check as a change of account: a duplicate leaves the dialog open.
    EXPECT_TRUE(dialog.IsModal());
    // A name that merely begins with another account's name is accepted.
    Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).SetValue("ketter");
    // This time the move succeeds, which both accepts the new name of account 8 and brings back
    // the entries of account 7.
    ChooseAccount(dialog, 7);
    EXPECT_EQ(Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).GetValue(), "porter");
    EXPECT_EQ(Control<wxChoice>(dialog, CPassword::IDC_LEVEL).GetStringSelection(), "12");
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // One message comes from the refused change of account and one from the refused OK. The accepted
  // name adds none.
  EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{"name taken", "name taken"}));
  EXPECT_EQ(LoadU16Field(m_result.userNames[7]), "porter");
  EXPECT_EQ(LoadU16Field(m_result.passwords[7]), "gate");
  EXPECT_EQ(m_result.levels[7], 12);
  // Only box 3 was ticked on an account with no rights, and 1 shifted left by 3 is 0x08.
  EXPECT_EQ(m_result.rights[7], 0x08);
  EXPECT_EQ(LoadU16Field(m_result.userNames[8]), "ketter");
  EXPECT_EQ(LoadU16Field(m_result.userNames[1]), "ketterwald");
}

// The project dialog on a data folder with two tool windows open: one whose data the
// project changes, one other.
class ProjectDialog : public test::ShellFolders {
 protected:
  // Stores the locations the dialog is expected to show and remembers the working folder. The
  // working folder belongs to the whole process, so it has to be put back after each test.
  void SetUp() override {
    ShellFolders::SetUp();
    Set("Server", m_events);
    Set("UserCards", Data("Staff.usr"));
    Set("Salary", Data("Pay.sly"));
    Set("Project", "North");
    m_cwd = wxGetCwd();
  }
  // The dialog makes the data folder the working folder.
  void TearDown() override { wxSetWorkingDirectory(m_cwd); }
  static void Set(const char* key, const std::string& value) {
    AppProfile().WriteProfileString("Files", key, wxString::FromUTF8(value));
  }
  static std::string Files(const char* key) {
    return std::string(AppProfile().GetProfileString("Files", key).utf8_str());
  }
  // Runs the dialog with `steps`; file choices are answered from m_answers in order.
  void Run(std::function<void(CProject&)> steps) {
    // The file chooser is replaced by a function that records each request and answers from the
    // list, so no native file dialog opens. Requests and answers pair up in the order of the
    // clicks.
    CProject dialog(nullptr, AppProfile(),
                    [this](wxWindow*, const CProject::FileChoice& choice) {
                      m_choices.push_back(choice);
                      // An exhausted list answers with an empty path, which the dialog takes as a
                      // cancelled choice. An empty string in m_answers has the same meaning.
                      if (m_answers.empty()) return wxString();
                      const wxString answer = wxString::FromUTF8(m_answers.front());
                      m_answers.erase(m_answers.begin());
                      return answer;
                    });
    // The dialog is ended here after the steps, so steps given to this fixture must not end it
    // themselves.
    dialog.CallAfter([&dialog, steps] {
      steps(dialog);
      dialog.EndModal(wxID_OK);
    });
    dialog.ShowModal();
  }
  static wxString Shown(CProject& dialog, int id) { return dialog.FindWindow(id)->GetLabel(); }

  std::vector<std::string> m_answers;
  std::vector<CProject::FileChoice> m_choices;
  wxString m_cwd;
};

TEST_F(ProjectDialog, OpensOnTheLocationsAfterClosingTheToolsWhoseDataMayChange) {
  const wxString doorGroupTitle = LoadResString(10294);
  ASSERT_FALSE(doorGroupTitle.empty());
  // A plain frame with the tool's title stands in for the tool window. The weak reference turns
  // null when the frame is destroyed, so the test can ask whether it is gone without touching a
  // dead pointer.
  wxWeakRef<wxFrame> doorGroups(new wxFrame(nullptr, wxID_ANY, doorGroupTitle));
  auto* other = new wxFrame(nullptr, wxID_ANY, "Some other tool");
  doorGroups->Show();
  other->Show();
  Run([this](CProject& dialog) {
    EXPECT_EQ(Shown(dialog, CProject::IDC_PROJECT), "North");
    EXPECT_EQ(Shown(dialog, CProject::IDC_PATH), wxString::FromUTF8(m_data));
    EXPECT_EQ(Shown(dialog, CProject::IDC_SERVER), wxString::FromUTF8(m_events));
    EXPECT_EQ(Shown(dialog, 1335), wxString::FromUTF8(Data("Staff.usr")));
    EXPECT_EQ(Shown(dialog, 1345), wxString::FromUTF8(Data("Pay.sly")));
    Screenshot(dialog, "shell-project-dialog");
  });
  // A frame is not deleted at the moment it is destroyed but when pending work is handled, so that
  // has to happen before the weak reference is read.
  widgets::test::DispatchPending();
  EXPECT_EQ(doorGroups.get(), nullptr);
  EXPECT_TRUE(other->IsShown());
  other->Destroy();
  // wxGetCwd returns the path without a trailing separator, while m_data has one.
  EXPECT_EQ(wxGetCwd() + "/", wxString::FromUTF8(m_data));
}

TEST_F(ProjectDialog, PickedFoldersAndFilesAreWrittenAtOnce) {
  const wxString chosen = wxString::FromUTF8(m_tmp.File("site2"));
  ASSERT_EQ(0, ::mkdir(chosen.utf8_str(), 0755));
  // The first answer belongs to the door group button and the empty second one to the salary
  // button. The folder button uses the picker and takes no answer from this list.
  m_answers = {Data("Other.grp"), ""};
  Run([this, &chosen](CProject& dialog) {
    OnPicker([&chosen](wxDialog& picker, wxGenericDirCtrl& tree) {
      tree.SetPath(chosen);
      picker.EndModal(wxID_OK);
    });
    Click(dialog, CProject::IDC_BROWSE_PATH);
    EXPECT_EQ(Shown(dialog, CProject::IDC_PATH), chosen + "/");
    Click(dialog, 1233);  // door groups: chosen
    EXPECT_EQ(Shown(dialog, 1336), wxString::FromUTF8(Data("Other.grp")));
    Click(dialog, 1242);  // salaries: cancelled
  });
  EXPECT_EQ(Files("Path"), chosen.utf8_string() + "/");
  // The picture folder follows the data path: picking site2 also sets this entry to site2/PopGra/
  // without a click of its own.
  EXPECT_EQ(Files("PopGra"), chosen.utf8_string() + "/PopGra/");
  EXPECT_EQ(Files("DoorGroup"), Data("Other.grp"));
  // A cancelled choice keeps the entry written by the fixture.
  EXPECT_EQ(Files("Salary"), Data("Pay.sly"));
  ASSERT_EQ(m_choices.size(), 2u);
  EXPECT_FALSE(m_choices[0].save);
  EXPECT_EQ(m_choices[0].extension, "grp");
  // The cancelled request is recorded as well, so its filter can still be checked.
  EXPECT_EQ(m_choices[1].filter, "Salary Database(*.sly)|*.sly");
}

TEST_F(ProjectDialog, SavedProjectLoadsBackAndRefusedFilesChangeNothing) {
  const std::string project = Data("South.set");
  // At 600 bytes this file is far shorter than a saved project, which is 6696 bytes long, and must
  // be refused by its length.
  test::WriteFileBytes(Data("short.set"), std::string(600, 'x'));
  // The order matters: the first answer goes to the save, the other two to the two loads that must
  // fail.
  m_answers = {project, Data("short.set"), Data("missing.set")};
  std::string afterRefusals;
  Run([&](CProject& dialog) {
    Click(dialog, CProject::IDC_SAVE);
    EXPECT_EQ(Shown(dialog, CProject::IDC_PROJECT), "South");
    // The profile is changed after saving, so that only a load that really reads the file can
    // bring the old values back.
    Set("UserCards", "/moved/Staff.usr");
    Set("Project", "Moved");
    // Taken after those changes and compared byte for byte, so a refused load that writes even one
    // entry is noticed.
    const std::string before = test::ReadFileBytes(m_tmp.File("profile.conf"));
    Click(dialog, CProject::IDC_LOAD);  // 600 bytes
    Click(dialog, CProject::IDC_LOAD);  // missing
    afterRefusals = test::ReadFileBytes(m_tmp.File("profile.conf"));
    EXPECT_EQ(before, afterRefusals);
    EXPECT_TRUE(dialog.IsModal());
    // The first three answers are used up by now, so the list is filled again for the load that
    // succeeds.
    m_answers = {project};
    Click(dialog, CProject::IDC_LOAD);
    EXPECT_EQ(Shown(dialog, 1335), wxString::FromUTF8(Data("Staff.usr")));
  });
  EXPECT_EQ(test::ReadFileBytes(project).size(), 6696u);
  EXPECT_EQ(Files("UserCards"), Data("Staff.usr"));
  // The project is named after its file without the folder and the extension, and loading replaces
  // the changed name with it.
  EXPECT_EQ(Files("Project"), "South");
  const std::vector<std::string> texts = m_messages.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("600"), std::string::npos) << texts[0];
  // For a file that cannot be opened the operator gets the system's own error text, and the
  // caption names the file. The short file is reported with its size instead.
  EXPECT_NE(texts[1].find(SystemErrorText(ENOENT).utf8_string()), std::string::npos) << texts[1];
  EXPECT_EQ(m_messages.Messages()[1].caption, wxString::FromUTF8(Data("missing.set")));
  // A load must open the file for reading only; it may not leave an empty file behind under a
  // missing name.
  EXPECT_NE(::access(Data("missing.set").c_str(), F_OK), 0);
}

TEST_F(ProjectDialog, FailedSaveIsReportedWithTheFileName) {
  // The helper supplies a folder in which the file cannot be created, so the save fails at the
  // file system.
  const std::string file = test::BlockedFolder(m_tmp) + "p.set";
  m_answers = {file};
  Run([](CProject& dialog) { Click(dialog, CProject::IDC_SAVE); });
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].caption, wxString::FromUTF8(file));
  // The project name changes only after a successful save; here it keeps the fixture's value.
  EXPECT_EQ(Files("Project"), "North");
}

// A record store of flat files; the accounts belong to the shell and stay untouched.
using LeaveStore = test::BareRecordStore;

// The system parameters dialog on a fresh profile and leave settings file.
class SystemParaDialog : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    // OK in this dialog also sets these global switches of the running program. They are saved
    // here and restored afterwards, so one test's settings do not reach the next. The order must
    // match the one in TearDown: all five are int, and a swapped pair would still compile.
    m_savedSwitches = {g_abaNum, g_autoPopup, g_waitHiding, g_autoLogoutTicks, g_autoHiding};
  }
  void TearDown() override {
    std::tie(g_abaNum, g_autoPopup, g_waitHiding, g_autoLogoutTicks, g_autoHiding) =
        m_savedSwitches;
  }
  // Runs the dialog with `steps`; the result of ShowModal.
  int Run(std::function<void(CSystemPara&)> steps) {
    // Every run builds a new dialog from the profile and the store, so a second run shows what the
    // first one really stored. A dialog that the steps leave open is ended with cancel, so a test
    // of a refused OK needs no ending of its own.
    CSystemPara dialog(nullptr, AppProfile(), m_store, false);
    dialog.CallAfter([&dialog, steps] {
      steps(dialog);
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
  }
  // The raw bytes of the profile file, for checking that a refused dialog wrote nothing at all
  // rather than looking at single entries.
  std::string ProfileText() const { return test::ReadFileBytes(m_tmp.File("profile.conf")); }

  LeaveStore m_store;
  std::tuple<int, int, int, int, int> m_savedSwitches;
};

TEST_F(SystemParaDialog, ShowsTheStoredModesWithTheFixedLeaveRowsLocked) {
  AppProfile().WriteProfileInt("Settings", "WaitHiding", 45);
  AppProfile().WriteProfileInt("Settings", "DutyType", 1);
  AppProfile().WriteProfileInt("Settings", "AlarmConfirm", 1);
  // This box follows the global variable and not a profile entry, so the test sets the variable
  // directly.
  g_abaNum = 1;
  Run([](CSystemPara& dialog) {
    EXPECT_EQ(Control<wxTextCtrl>(dialog, CSystemPara::IDC_WAIT_HIDING).GetValue(), "45");
    // The test writes no value for this field, so 30 is the dialog's own default.
    EXPECT_EQ(Control<wxTextCtrl>(dialog, CSystemPara::IDC_OVERTIME_BASE).GetValue(), "30");
    EXPECT_TRUE(Control<wxCheckBox>(dialog, 1682).GetValue());  // alarms confirmed
    EXPECT_TRUE(Control<wxCheckBox>(dialog, 1689).GetValue());  // from the running switch
    EXPECT_TRUE(Control<wxCheckBox>(dialog, 1685).GetValue());  // daily rows, on by default
    EXPECT_FALSE(Control<wxCheckBox>(dialog, 2052).IsEnabled());
    EXPECT_TRUE(Control<wxRadioButton>(dialog, 1788).GetValue());  // monthly shifts
    EXPECT_FALSE(dialog.FindWindow(CSystemPara::IDC_PREVIOUS)->IsEnabled());
    // A page shows seven leave rows. On the first page rows 0 to 3 are fixed and locked, while
    // rows 4 to 6 can be edited.
    for (int row = 0; row < 7; ++row) {
      EXPECT_EQ(dialog.FindWindow(CSystemPara::IDC_LEAVE_NAME_FIRST + row)->IsEnabled(), row >= 4);
      EXPECT_EQ(dialog.FindWindow(CSystemPara::IDC_LEAVE_SHOWN_FIRST + row)->IsEnabled(), row >= 4);
    }
    EXPECT_TRUE(widgets::test::ShowsConfirmAnimation(dialog.FindWindow(wxID_OK)));
    Screenshot(dialog, "shell-system-parameters");
  });
}

// The work-time editor computes with the modes the dialog changes: it goes when the
// dialog opens; other tools stay.
TEST_F(SystemParaDialog, OpeningClosesTheWorkTimeEditorOnly) {
  const wxString workTimeTitle = LoadResString(10292);
  ASSERT_FALSE(workTimeTitle.empty());
  wxWeakRef<wxFrame> workTimes(new wxFrame(nullptr, wxID_ANY, workTimeTitle));
  // The door group window is the counter-check: it is open at the same time and must survive.
  wxWeakRef<wxFrame> doorGroups(new wxFrame(nullptr, wxID_ANY, LoadResString(10294)));
  workTimes->Show();
  doorGroups->Show();
  // Opening is all that is needed; Run cancels the dialog after the empty steps.
  Run([](CSystemPara&) {});
  widgets::test::DispatchPending();
  EXPECT_EQ(workTimes.get(), nullptr);
  ASSERT_NE(doorGroups.get(), nullptr);
  EXPECT_TRUE(doorGroups->IsShown());
  // The frame survived the dialog, so the test removes it itself and handles the pending deletion,
  // or it would still be found among the top-level windows later.
  doorGroups->Destroy();
  widgets::test::DispatchPending();
}

TEST_F(SystemParaDialog, TheInsuredSalaryButtonRunsTheTableHandedInOverTheDialog) {
  {
    // Built without the function that opens the table, the dialog has nothing to run and keeps the
    // button disabled.
    CSystemPara dialog(nullptr, AppProfile(), m_store, false);
    EXPECT_FALSE(dialog.FindWindow(CSystemPara::IDC_INSURANCE_TABLE)->IsEnabled());
  }
  std::vector<wxWindow*> parents;
  CSystemPara dialog(nullptr, AppProfile(), m_store, false,
                     [&parents](wxWindow* parent) { parents.push_back(parent); });
  EXPECT_TRUE(dialog.FindWindow(CSystemPara::IDC_INSURANCE_TABLE)->IsEnabled());
  Click(dialog, CSystemPara::IDC_INSURANCE_TABLE);
  // The function is called once and receives the dialog itself as the parent for the table's
  // window. The dialog was never shown, since the click needs only the controls.
  EXPECT_EQ(parents, std::vector<wxWindow*>{&dialog});
}

TEST_F(SystemParaDialog, IdleSecondsOutOfRangeAreRefusedAndSixtyCountThreeHundredTicks) {
  // The range is 5 to 1000, so 4 and 1001 lie just outside either end. The third text is no number
  // and gets a different message.
  for (const char* refused : {"4", "1001", "abc"}) {
    const std::string before = ProfileText();
    Run([refused](CSystemPara& dialog) {
      Control<wxTextCtrl>(dialog, CSystemPara::IDC_WAIT_HIDING).ChangeValue(refused);
      Click(dialog, wxID_OK);
      EXPECT_TRUE(dialog.IsModal()) << refused;
    });
    EXPECT_EQ(before, ProfileText()) << refused;
  }
  EXPECT_EQ(m_messages.Texts(),
            (std::vector<std::string>{"Please enter an integer between 5 and 1000.",
                                      "Please enter an integer between 5 and 1000.",
                                      "Please enter an integer."}));
  const int result = Run([](CSystemPara& dialog) {
    Control<wxTextCtrl>(dialog, CSystemPara::IDC_WAIT_HIDING).ChangeValue("60");
    Control<wxCheckBox>(dialog, 1684).SetValue(true);
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // The default of 0 differs from the stored value, so a missing entry fails the check just as a
  // wrong one does.
  EXPECT_EQ(AppProfile().GetProfileInt("Settings", "WaitHiding", 0), 60);
  EXPECT_EQ(AppProfile().GetProfileInt("Settings", "AutoHiding", 0), 1);
  EXPECT_EQ(AppProfile().GetProfileInt("Settings", "MonRepShowSalary", 0), 1);
  EXPECT_EQ(g_waitHiding, 60);
  // The timer counts five ticks for a second, so 60 seconds become 300.
  EXPECT_EQ(g_autoLogoutTicks, 300);
  EXPECT_EQ(g_autoHiding, 1);
}

TEST_F(SystemParaDialog, EveryPageKeepsItsRowsAndRatesAreStoredAsFractions) {
  const int result = Run([](CSystemPara& dialog) {
    Click(dialog, CSystemPara::IDC_NEXT);
    EXPECT_TRUE(dialog.FindWindow(CSystemPara::IDC_LEAVE_NAME_FIRST)->IsEnabled());
    // The second page starts with leave type 7, so row 2 is type 9, which is locked although its
    // neighbour at the top of the page is free.
    EXPECT_FALSE(dialog.FindWindow(CSystemPara::IDC_LEAVE_NAME_FIRST + 2)->IsEnabled());
    Click(dialog, CSystemPara::IDC_NEXT);
    // Nine letters are entered on the third page in its first row. Pages count from 0, so this is
    // type 2 * 7 + 0 = 14.
    Control<wxTextCtrl>(dialog, CSystemPara::IDC_LEAVE_NAME_FIRST).ChangeValue("ABCDEFGHI");
    Click(dialog, CSystemPara::IDC_NEXT);
    EXPECT_EQ(dialog.Page(), 3);
    EXPECT_FALSE(dialog.FindWindow(CSystemPara::IDC_NEXT)->IsEnabled());
    // The last row of the last page is type 3 * 7 + 6 = 27.
    Control<wxCheckBox>(dialog, CSystemPara::IDC_LEAVE_DEDUCTED_FIRST + 6).SetValue(true);
    // Saving from the first page shows that entries made on other pages are kept while turning
    // pages, not only those on screen.
    for (int i = 0; i < 3; ++i) Click(dialog, CSystemPara::IDC_PREVIOUS);
    EXPECT_EQ(dialog.Page(), 0);
    EXPECT_FALSE(dialog.FindWindow(CSystemPara::IDC_PREVIOUS)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CSystemPara::IDC_LEAVE_NAME_FIRST)->IsEnabled());
    // Rates are entered in percent and stored as fractions: 5.17 becomes 0.0517. Reopening the
    // dialog below must show 5.17 again, with no rounding digits added by the way through a float.
    Control<wxTextCtrl>(dialog, 1896).ChangeValue("5.17");  // health premium rate
    Control<wxRadioButton>(dialog, CSystemPara::IDC_DECIMALS_FIRST + 2).SetValue(true);
    Click(dialog, wxID_OK);
  });
  ASSERT_EQ(result, wxID_OK);
  LeaveSettings stored{};
  // A second store object reads the settings back, so the values come from what was written and
  // not from anything m_store may still hold.
  LeaveStore reader;
  ASSERT_TRUE(reader.LoadLeaveSettings(stored));
  // Only the first seven characters of the nine fit the stored name.
  EXPECT_EQ(LoadU16Field(stored.names[14]), "ABCDEFG");
  EXPECT_EQ(stored.deducted[27], 1);
  EXPECT_FLOAT_EQ(stored.healthPremiumRate, 0.0517f);
  EXPECT_EQ(stored.decimals, 2);
  Run([](CSystemPara& dialog) {
    EXPECT_EQ(Control<wxTextCtrl>(dialog, 1896).GetValue(), "5.17");
  });
}

TEST_F(SystemParaDialog, RatesAndTheDependantsLimitThatAreNoFiniteNumberInTheirRangeAreRefused) {
  // The cases aim at values that slip through simple checks. NaN compares false with both ends of
  // a range, infinity parses as a number, and 1e39 is a valid double but exceeds the largest
  // float, about 3.4e38. 100.6 lies just above the limit of the second field.
  const struct {
    int id;
    const char* typed;
    const char* message;
  } cases[] = {
      {1896, "nan", "Please enter a number."},
      {1896, "inf", "Please enter a number."},
      {1896, "1e39", "Please enter a number."},
      {1896, "-5", "Please enter a number."},
      {CSystemPara::IDC_DEPENDANTS, "nan", "Please enter a number between 0 and 100.5."},
      {CSystemPara::IDC_DEPENDANTS, "inf", "Please enter a number between 0 and 100.5."},
      {CSystemPara::IDC_DEPENDANTS, "100.6", "Please enter a number between 0 and 100.5."},
  };
  for (const auto& c : cases) {
    // The loop runs the same checks for all cases; this adds the typed text to a failure message.
    SCOPED_TRACE(c.typed);
    m_messages.Clear();
    Run([&c](CSystemPara& dialog) {
      Control<wxTextCtrl>(dialog, c.id).ChangeValue(c.typed);
      Click(dialog, wxID_OK);
      EXPECT_TRUE(dialog.IsModal());
    });
    // Exactly one message is expected, so a refused value must not lead to a second box.
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{c.message});
  }
}

// The card text format dialog on an empty profile.
class CardTextDialog : public test::ShellFolders {
 protected:
  // Runs the dialog with `steps`; the result of ShowModal.
  int Run(std::function<void(DlgCardTextFormat&)> steps) {
    // The last argument stands in for reloading the import and export schedule; the count shows
    // whether a save asked for it.
    DlgCardTextFormat dialog(nullptr, AppProfile(), false, [this] { ++m_reloads; });
    dialog.CallAfter([&dialog, steps] {
      steps(dialog);
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
  }
  // The time a picker shows.
  static wxString PickedTime(DlgCardTextFormat& dialog, int id) {
    // Reads the time from the text field inside the picker, as the operator sees it. If a part is
    // absent, the returned words appear in the failed comparison and say which one.
    wxWindow* picker = dialog.FindWindow(id);
    if (!picker) return "no picker";
    for (wxWindow* child : picker->GetChildren())
      if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text->GetValue();
    return "no text";
  }
  std::string ProfileText() const { return test::ReadFileBytes(m_tmp.File("profile.conf")); }

  int m_reloads = 0;
};

TEST_F(CardTextDialog, EmptyProfileShowsTheDefaultLayout) {
  Run([this](DlgCardTextFormat& dialog) {
    for (int position = 0; position < kCardTextPositions; ++position) {
      // Each position shows the letter with its own index, A being 0, except the fourteenth:
      // position 13 shows letter 22, which is W.
      const int letter = position < 13 ? position : position == 13 ? 22 : position;
      EXPECT_EQ(Control<wxChoice>(dialog, DlgCardTextFormat::kOrderIds[position]).GetSelection(),
                letter)
          << position + 1;
    }
    EXPECT_EQ(Control<wxChoice>(dialog, DlgCardTextFormat::kOrderIds[13]).GetStringSelection(), "W");
    EXPECT_TRUE(Control<wxRadioButton>(dialog, DlgCardTextFormat::kSeparatorIds[1]).GetValue());
    EXPECT_EQ(dialog.FindWindow(DlgCardTextFormat::IDC_FOLDER)->GetLabel(), wxString::FromUTF8(m_data));
    EXPECT_EQ(Control<wxTextCtrl>(dialog, DlgCardTextFormat::IDC_FILE_NAME).GetValue(), "UserCard.TXT");
    EXPECT_EQ(Control<wxTextCtrl>(dialog, DlgCardTextFormat::IDC_START).GetValue(), "100");
    EXPECT_EQ(Control<wxTextCtrl>(dialog, DlgCardTextFormat::IDC_END).GetValue(), "200");
    EXPECT_EQ(PickedTime(dialog, DlgCardTextFormat::kImportTimeIds[0]), "07:30");
    EXPECT_EQ(PickedTime(dialog, DlgCardTextFormat::kImportTimeIds[1]), "13:00");
    for (int id : DlgCardTextFormat::kExportTimeIds) EXPECT_EQ(PickedTime(dialog, id), "00:00");
    EXPECT_TRUE(widgets::test::ShowsConfirmAnimation(dialog.FindWindow(wxID_OK)));
    Screenshot(dialog, "shell-card-text-format");
  });
  // Run cancels the dialog, and without a save there is no new schedule to load.
  EXPECT_EQ(m_reloads, 0);
}

TEST_F(CardTextDialog, SaveWritesTheLayoutAndReloadsTheSchedule) {
  const int result = Run([](DlgCardTextFormat& dialog) {
    // The picker counts minutes from midnight, so 18:45 is 18 * 60 + 45 = 1125. Index 5 is the
    // sixth export time, stored under a key that ends in 6.
    dynamic_cast<widgets::MinutePicker&>(*dialog.FindWindow(DlgCardTextFormat::kExportTimeIds[5])).SetMinutes(18 * 60 + 45);
    Control<wxCheckBox>(dialog, DlgCardTextFormat::IDC_AUTO_EXPORT).SetValue(true);
    Control<wxChoice>(dialog, DlgCardTextFormat::kOrderIds[0]).SetSelection(13);
    Control<wxRadioButton>(dialog, DlgCardTextFormat::kSeparatorIds[3]).SetValue(true);
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(m_reloads, 1);
  const Profile& profile = AppProfile();
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TIME_AUTOEXPORT6", -1), 1125);
  // The import time was not touched, yet its default is written with the rest: 07:30 is 7 * 60 +
  // 30 = 450.
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TIME_AUTOIMPORT", -1), 450);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_CHK_AUTOEXPORT", -1), 1);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TEXT_ORDER1", -1), 13);
  // What is stored is the index of the chosen separator button, counted from 0.
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARD_TEXT_SPACE", -1), 3);
  EXPECT_EQ(profile.GetProfileString("Settings", "CARD_TEXT_TITLE1"), "Addres");
  EXPECT_EQ(profile.GetProfileString("Settings", "CARD_TEXT_PathName"), wxString::FromUTF8(m_data));
}

TEST_F(CardTextDialog, RefusedValuesWriteNothing) {
  // A name longer than the dialog takes, written into the profile by hand: shown whole,
  // and refused on save.
  AppProfile().WriteProfileString("Settings", "CARD_TEXT_FileName", wxString('n', 31));
  // Taken after the long name has been written, so the comparison covers only what the dialogs do.
  const std::string before = ProfileText();
  // The overlong file name is present in these runs too, yet only the number is reported: OK stops
  // at the first value it refuses.
  for (const char* end : {"50000", "-1", "two"}) {
    Run([end](DlgCardTextFormat& dialog) {
      Control<wxTextCtrl>(dialog, DlgCardTextFormat::IDC_END).ChangeValue(end);
      Click(dialog, wxID_OK);
      EXPECT_TRUE(dialog.IsModal()) << end;
    });
  }
  Run([](DlgCardTextFormat& dialog) {
    EXPECT_EQ(Control<wxTextCtrl>(dialog, DlgCardTextFormat::IDC_FILE_NAME).GetValue(), wxString('n', 31));
    Click(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
    // The refused name's field takes the focus, for the operator to shorten it.
    EXPECT_EQ(wxWindow::FindFocus(), dialog.FindWindow(DlgCardTextFormat::IDC_FILE_NAME));
  });
  EXPECT_EQ(before, ProfileText());
  // One box for each refusal: a number out of range, a text that is no number, the name.
  EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{"Please enter an integer between 0 and 49999.",
                                                          "Please enter an integer between 0 and 49999.",
                                                          "Please enter an integer.",
                                                          "Please enter no more than 30 characters."}));
  EXPECT_EQ(m_reloads, 0);
}

// The file name's field takes no more than 30 characters as they are typed in.
TEST_F(CardTextDialog, FileNameTakesThirtyCharactersAsTyped) {
  Run([](DlgCardTextFormat& dialog) {
    auto& name = Control<wxTextCtrl>(dialog, DlgCardTextFormat::IDC_FILE_NAME);
    name.SetFocus();
    name.SetInsertionPointEnd();
    // The field starts with the 12 characters of UserCard.TXT, so 18 of the 25 fit before the
    // limit of 30 is reached and the last seven are dropped.
    for (int typed = 0; typed < 25; ++typed) name.WriteText("x");  // one key after another
    EXPECT_EQ(name.GetValue(), "UserCard.TXT" + wxString('x', 18));
  });
}

TEST_F(CardTextDialog, FolderIsWrittenAtOnceAndAnEmptyOneSavesTheCurrentFolder) {
  const wxString chosen = wxString::FromUTF8(m_tmp.File("cards"));
  ASSERT_EQ(0, ::mkdir(chosen.utf8_str(), 0755));
  Run([&chosen](DlgCardTextFormat& dialog) {
    OnPicker([&chosen](wxDialog& picker, wxGenericDirCtrl& tree) {
      // The picker says what the folder is for above its tree.
      EXPECT_TRUE(HasText(picker, "User Text Files(*.txt)"));
      tree.SetPath(chosen);
      picker.EndModal(wxID_OK);
    });
    // The folder button doubles as the display: its label is the current folder, and clicking it
    // opens the picker.
    Click(dialog, DlgCardTextFormat::IDC_FOLDER);
    EXPECT_EQ(dialog.FindWindow(DlgCardTextFormat::IDC_FOLDER)->GetLabel(), chosen + "/");
  });  // cancelled: the folder stays written
  EXPECT_EQ(AppProfile().GetProfileString("Settings", "CARD_TEXT_PathName"), chosen + "/");

  Run([](DlgCardTextFormat& dialog) {
    // On saving, the folder is read from the button's label. An empty one is replaced by the
    // working folder with a separator added, so no empty path is stored.
    dialog.FindWindow(DlgCardTextFormat::IDC_FOLDER)->SetLabel(wxString());
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(AppProfile().GetProfileString("Settings", "CARD_TEXT_PathName"), wxGetCwd() + "/");
}

// The main window's commands open the dialogs and act on what they return.
class MainWindowCommands : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    m_frame = new CMainFrame(&m_manager);
  }
  void TearDown() override {
    // The documents go first, and the argument forces them to close without a question. The frame
    // follows, and its deferred deletion is carried out here while the document manager it was
    // built on still exists.
    m_manager.CloseDocuments(true);
    m_frame->Destroy();
    widgets::test::DispatchPending();
  }
  // Runs command `id` and, once its dialog `Dialog` shows, `steps` on it.
  template <typename Dialog>
  void RunCommand(int id, std::function<void(Dialog&)> steps) {
    bool shown = false;
    // The callback is queued before the command, because handling the command blocks in the
    // dialog's modal loop. The dialog is found by its C++ type. Like the other runners this one
    // leaves the ending to the steps.
    wxTheApp->CallAfter([steps, &shown] {
      for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<Dialog*>(window)) {
          shown = true;
          steps(*dialog);
          return;
        }
      }
    });
    wxCommandEvent command(wxEVT_MENU, id);
    m_frame->GetEventHandler()->ProcessEvent(command);
    // A command that opens no such dialog would otherwise pass without having run the steps.
    EXPECT_TRUE(shown) << id;
  }

  wxDocManager m_manager;
  CMainFrame* m_frame = nullptr;
};

TEST_F(MainWindowCommands, BackupClosesTheOpenDocumentsFirst) {
  auto* document = new wxDocument;
  m_manager.AddDocument(document);
  // The manager closes and deletes the document, so the test watches it through a weak reference.
  wxWeakRef<wxDocument> open(document);
  AppProfile().WriteProfileString("Files", "Backup", wxString::FromUTF8(m_tmp.Path() + "/"));
  test::WriteFileBytes(Data("InsuRate.dat"), "rates");
  RunCommand<CDlgBackup>(ID_SET_BACKUP, [&open](CDlgBackup& dialog) {
    // Checked while the dialog is open and before the backup starts, which shows that opening the
    // command is enough to close the documents.
    EXPECT_EQ(open.get(), nullptr);
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(test::ReadFileBytes(m_tmp.File("InsuRate.dat")), "rates");
}

// The tool windows that hold records close before a backup or restore, each through
// its own close handler; one that refuses stops the copy and is named.
TEST_F(MainWindowCommands, BackupClosesTheRecordWindowsAndStopsWhenOneRefuses) {
  AppProfile().WriteProfileString("Files", "Backup", wxString::FromUTF8(m_tmp.Path() + "/"));
  test::WriteFileBytes(Data("InsuRate.dat"), "rates");
  // A door-name window that saves on close, and a door-group window that keeps changes.
  bool saved = false;
  // The command recognises the tool windows by their titles, so plain frames with those titles
  // take their place.
  auto* names = new wxFrame(nullptr, wxID_ANY, LoadResString(10289));
  // This handler stands for a window that saves as it closes. The flag can only be set if the
  // window was asked to close and not simply destroyed.
  names->Bind(wxEVT_CLOSE_WINDOW, [names, &saved](wxCloseEvent&) {
    saved = true;
    names->Destroy();
  });
  bool refuse = true;
  auto* groups = new wxFrame(nullptr, wxID_ANY, LoadResString(10294));
  groups->Bind(wxEVT_CLOSE_WINDOW, [groups, &refuse](wxCloseEvent& event) {
    // Refuses only when the event allows a veto; a forced close still destroys the window.
    if (refuse && event.CanVeto()) event.Veto();
    else groups->Destroy();
  });
  wxWeakRef<wxFrame> groupWindow(groups);
  names->Show();
  groups->Show();
  RunCommand<CDlgBackup>(ID_SET_BACKUP, [](CDlgBackup& dialog) {
    Click(dialog, wxID_OK);
    // The copy was stopped, so the dialog is still open and has to be ended by the test.
    EXPECT_TRUE(dialog.IsModal());
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_TRUE(saved);
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find(LoadResString(10294).utf8_string()), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(m_tmp.File("InsuRate.dat")));

  // Once it agrees to close, the backup runs.
  refuse = false;
  // The same refusing window is still there from the first attempt; it now closes, and the copy
  // goes through.
  RunCommand<CDlgBackup>(ID_SET_BACKUP, [](CDlgBackup& dialog) { Click(dialog, wxID_OK); });
  widgets::test::DispatchPending();
  EXPECT_EQ(groupWindow.get(), nullptr);
  EXPECT_EQ(test::ReadFileBytes(m_tmp.File("InsuRate.dat")), "rates");
}

TEST_F(MainWindowCommands, ChangePasswordWritesTheEditedAccounts) {
  g_login.SetDataFolder(wxString::FromUTF8(m_data));
  ASSERT_TRUE(g_login.LoadAccounts());
  // An operator has to be signed in before the command runs, since the account editor opens for
  // the current one.
  ASSERT_TRUE(g_login.CheckCredentials("ketterwald", "ketterwald"));
  RunCommand<CPassword>(ID_HELP_CHANGE_PASSWORD, [](CPassword& dialog) {
    ChooseAccount(dialog, 4);
    Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).SetValue("porter");
    Control<wxTextCtrl>(dialog, CPassword::IDC_PASSWORD).SetValue("gate");
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(g_login.UserName(4), "porter");
  // A second login object reads the accounts from the data folder, so the new name and password
  // must have reached the disk and not just the shell's own object.
  CLogin reloaded;
  reloaded.SetDataFolder(wxString::FromUTF8(m_data));
  ASSERT_TRUE(reloaded.LoadAccounts());
  EXPECT_TRUE(reloaded.CheckCredentials("porter", "gate"));

  // Cancel keeps the accounts.
  RunCommand<CPassword>(ID_HELP_CHANGE_PASSWORD, [](CPassword& dialog) {
    Control<wxTextCtrl>(dialog, CPassword::IDC_NAME).SetValue("renamed");
    Click(dialog, wxID_CANCEL);
  });
  EXPECT_EQ(g_login.UserName(1), "ketterwald");
}

TEST_F(MainWindowCommands, ProjectShowsTheDataLocations) {
  const wxString cwd = wxGetCwd();  // the dialog makes the data folder the working folder
  RunCommand<CProject>(ID_SET_PROJECT, [this](CProject& dialog) {
    wxWindow* path = dialog.FindWindow(CProject::IDC_PATH);
    // Both conditions stand in one check, so a missing control gives a failed test and not a
    // crash.
    EXPECT_TRUE(path && path->GetLabel() == wxString::FromUTF8(m_data));
    dialog.EndModal(wxID_OK);
  });
  wxSetWorkingDirectory(cwd);
}

// The web-site command hands the maker's address to the desktop's handler (xdg-open,
// here a script in front of the search path that records its arguments); a handler
// that fails is named to the operator with the address.
TEST_F(MainWindowCommands, WebSiteGoesToTheDesktopHandlerAndItsFailureIsReported) {
  const std::string bin = m_tmp.File("bin");
  ASSERT_EQ(0, ::mkdir(bin.c_str(), 0755));
  const std::string received = m_tmp.File("received");
  const std::string opener = bin + "/xdg-open";
  wxString path;
  ASSERT_TRUE(wxGetEnv("PATH", &path));
  // The folder goes in front of the search path, so the script is found before any installed
  // handler of the same name, and the rest of the path stays usable for the script's shell.
  ASSERT_TRUE(wxSetEnv("PATH", wxString::FromUTF8(bin) + ":" + path));
  const wxString address = MakerWebSiteUrl(IsChineseSystemLanguage());
  test::WriteFileBytes(received, "");
  // Writes the script anew for each run with the wanted exit status. It appends each argument
  // followed by a bar, so an address passed as one argument is recorded as the address and a
  // single bar; a split one would show more bars.
  const auto runWith = [&](const std::string& exitStatus) {
    test::WriteFileBytes(opener, "#!/bin/sh\nprintf '%s|' \"$@\" >> " + received + "\nexit " + exitStatus + "\n");
    ASSERT_EQ(0, ::chmod(opener.c_str(), 0755));
    wxCommandEvent command(wxEVT_MENU, ID_WEB_SITE);
    EXPECT_TRUE(m_frame->GetEventHandler()->ProcessEvent(command));
  };

  runWith("0");
  // The handler runs as a process of its own, so its record appears some time after the command
  // has returned and has to be awaited.
  EXPECT_TRUE(widgets::test::WaitUntil([&] { return test::ReadFileBytes(received) == address.utf8_string() + "|"; }));
  // Gives a late failure report the chance to appear before the test states that there is none.
  widgets::test::DispatchPending();
  EXPECT_TRUE(m_messages.Texts().empty());

  runWith("3");
  // The failure is known only when the process has ended, so here the message is awaited and not
  // the recorded arguments.
  EXPECT_TRUE(widgets::test::WaitUntil([&] { return !m_messages.Texts().empty(); }));
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find(address.utf8_string()), std::string::npos);
  EXPECT_NE(m_messages.Texts()[0].find("status 3"), std::string::npos);
  // The environment belongs to the whole process; later tests must find the old search path.
  wxSetEnv("PATH", path);
}

}  // namespace
}  // namespace vigil

// The program's application object is not made here; the main window's commands under
// test must not reach it.
vigil::CClientApp& wxGetApp() {
  // The function has to return a reference and there is no application object to refer to, so
  // reaching it ends the run at once, with a line on stderr that names the cause.
  std::fprintf(stderr, "the main window reached the application object\n");
  std::abort();
}
