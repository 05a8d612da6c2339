// Backup and restore from the main window while tool windows that hold records are
// open: the windows close first, each as it closes itself, so that none can write what
// it held over the restored files afterwards.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/tool_commands.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "shell/backup/ui/backup_dialog.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/login/login_accounts.h"
#include "shell/shell_strings.h"
#include "test_support.h"
#include "wired_main_window.h"

namespace vigil {
namespace {

class BackupCommand : public test::WiredMainWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CreateMainWindow(0xFF));
    g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
    m_data = m_dir.File("data") + "/";
    m_backup = m_dir.File("backup") + "/";
    ASSERT_EQ(0, ::mkdir(m_backup.c_str(), 0755));
    AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(m_data + "Users.usr"));
    AppProfile().WriteProfileString("Files", "Backup", wxString::FromUTF8(m_backup));
    CClientApp& app = theApp();
    app.m_nMaxUsers = 100;
    ASSERT_TRUE(app.InitUserFile());
    BindToolCommands(*m_frame);
    m_frame->Show();
    test::DispatchWaiting();
  }

  // Runs the backup command and presses `button` of its dialog.
  void RunBackupDialog(int button) {
    bool shown = false;
    wxTheApp->CallAfter([button, &shown] {
      for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<CDlgBackup*>(window)) {
          shown = true;
          wxCommandEvent click(wxEVT_BUTTON, button);
          click.SetEventObject(dialog->FindWindow(button));
          dialog->FindWindow(button)->GetEventHandler()->ProcessEvent(click);
          if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
          return;
        }
      }
    });
    wxCommandEvent command(wxEVT_MENU, ID_SET_BACKUP);
    m_frame->GetEventHandler()->ProcessEvent(command);
    EXPECT_TRUE(shown);
    test::DispatchWaiting();
  }

  void StoreUser(int address, const char* name) {
    UserRecord rec{};
    StoreU16Field(rec.name, name);
    ASSERT_TRUE(theApp().WriteUserRecord(theApp().m_odbc, address, rec));
  }
  // Gives `user` a door-group set that allows door `door` of area 0.
  void StoreDoorSet(int user, int door) {
    CClientApp& app = theApp();
    UserDoorGroupSet* set = app.GetUserDoorGroupSet(app.m_odbc, user);
    std::memset(set, 0, sizeof *set);
    set->doorBits[door / 8] = uint8_t(1u << (door % 8));
    ASSERT_EQ(app.SaveUserDoorGroupSet(app.m_odbc), 1);
  }
  std::string DoorSetBytes(int user) {
    CClientApp& app = theApp();
    const UserDoorGroupSet* set = app.GetUserDoorGroupSet(app.m_odbc, user);
    return std::string(reinterpret_cast<const char*>(set), sizeof *set);
  }
  wxString StoredName(int address) {
    UserRecord rec{};
    EXPECT_TRUE(theApp().ReadUserRecord(theApp().m_odbc, address, rec));
    return LoadU16Field(rec.name);
  }
  static bool UserEditorOpen() {
    const wxString title = LoadResString(10290);
    for (wxWindow* window : wxTopLevelWindows)
      if (window->GetLabel() == title && !window->IsBeingDeleted() &&
          !wxTheApp->IsScheduledForDestruction(window))
        return true;
    return false;
  }

  std::string m_data;
  std::string m_backup;
};

TEST_F(BackupCommand, RestoreUnderAnOpenUserEditorLeavesTheStoreHoldingTheRestoredRecords) {
  // The backup: user 5, the door-group sets of users 5 and 7 (in that order in the door
  // map) and the site file as they were.
  StoreUser(5, "Kept");
  ASSERT_TRUE(theApp().InitDoorMap(theApp().m_odbc));
  StoreDoorSet(5, 3);
  StoreDoorSet(7, 4);
  const std::string set5 = DoorSetBytes(5);
  const std::string set7 = DoorSetBytes(7);
  const std::string site(3000, '\x5A');
  test::WriteFileBytes(m_data + "Users.usrSite", site);
  RunBackupDialog(wxID_OK);
  ASSERT_EQ(test::ReadFileBytes(m_backup + "Users.usrSite"), site);

  // Later changes, and the user editor open on them.
  StoreUser(5, "Changed");
  // A door map begun anew, with the two users' sets the other way round.
  ASSERT_EQ(0, ::unlink((m_data + "Users.usrDoorMap").c_str()));
  ASSERT_TRUE(theApp().InitDoorMap(theApp().m_odbc));
  StoreDoorSet(7, 10);
  StoreDoorSet(5, 11);
  test::WriteFileBytes(m_data + "Users.usrSite", std::string(3000, '\x11'));
  wxCommandEvent open(wxEVT_MENU, ID_SET_CARD_EDIT);
  ASSERT_TRUE(m_frame->GetEventHandler()->ProcessEvent(open));
  test::DispatchWaiting();
  ASSERT_TRUE(UserEditorOpen());

  m_messages.Clear();
  RunBackupDialog(CDlgBackup::IDC_RESTORE);
  EXPECT_FALSE(UserEditorOpen()) << "the user editor outlived the restore";
  // The store goes by the restored door map, not by the index it read before.
  EXPECT_TRUE(DoorSetBytes(5) == set5);
  EXPECT_TRUE(DoorSetBytes(7) == set7);
  // No message but the one that names the files of the table the backup lacked.
  const std::string lacked = LoadResString(IDS_BACKUP_NOT_IN_BACKUP).utf8_string();
  for (const auto& text : m_messages.Texts())
    if (text.rfind(lacked, 0) != 0) ADD_FAILURE() << "message: " << text;
  // What the store holds is the backup, also once every window has gone (a window left
  // open would write what it held when it closes).
  m_frame->Destroy();
  m_frame = nullptr;
  test::DispatchWaiting();
  EXPECT_EQ(StoredName(5), "Kept");
  EXPECT_EQ(test::ReadFileBytes(m_data + "Users.usrSite"), site);
}

}  // namespace
}  // namespace vigil
