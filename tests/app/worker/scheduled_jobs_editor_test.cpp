// The scheduled card text jobs while the user and card editor is open, with the program's
// main window and its worker on a clock of the test's own: the import runs through the
// editor, which then shows the imported user and the department and duty names the file
// brought (so that the editor's later saves keep them), without a reload of the network
// table (the editor's start loaded it); the export runs through the editor too, with the
// names as the editor holds them.
#include "access/cardtext/card_name_tables.h"
#include "access/cardtext/card_text_export.h"
#include "access/user/editor/ui/card_edit.h"
#include "access/user/editor/ui/card_edit_command.h"
#include "app/card_edit_context.h"
#include "app/punch_export_commands.h"
#include "app/worker/program_worker.h"
#include "held_reply.h"
#include "platform/named_semaphore.h"
#include "platform/nested_wait.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "wired_main_window.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

constexpr int kAddress = 7;
constexpr int kJobMinute = 9 * 60;

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Saves what the screen shows of `window` as screenshots/<name>.png of the build folder.
void SaveWindowShot(wxWindow* window, const std::string& name) {
  const wxRect rect = window->GetScreenRect();
  wxBitmap shot(rect.GetSize());
  {
    wxScreenDC screen;
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  }
  const char* binary = std::getenv("VIGIL_BINARY_DIR");
  const std::string folder = std::string(binary ? binary : ".") + "/screenshots";
  std::filesystem::create_directories(folder);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  EXPECT_TRUE(shot.SaveFile(wxString::FromUTF8(folder + "/" + name + ".png"), wxBITMAP_TYPE_PNG));
}

// The entries of a name table that hold `name`.
template <typename Table>
int EntriesNamed(const Table& table, const wxString& name) {
  int count = 0;
  for (const auto& entry : table) count += LoadU16Field(entry) == name;
  return count;
}

class ScheduledJobsThroughEditor : public WiredMainWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CreateMainWindow(0xFF));
    m_data = m_dir.File("data") + "/";
    m_cardFile = m_data + "UserCard.TXT";
    Profile& profile = AppProfile();
    profile.WriteProfileString("Settings", "CARD_TEXT_PathName", wxString::FromUTF8(m_data));
    profile.WriteProfileString("Settings", "CARD_TEXT_FileName", "UserCard.TXT");
    profile.WriteProfileInt("Settings", "CARD_IMPORT_START", kAddress);
    profile.WriteProfileInt("Settings", "CARD_IMPORT_END", kAddress);
    // The last column of a line carries the duty group's name.
    profile.WriteProfileInt("Settings", "CARD_TEXT_ORDER17", kCodeDutyGroup);
    CClientApp& app = theApp();
    m_maxUsers = app.m_nMaxUsers;
    app.m_nMaxUsers = 200;
    ASSERT_TRUE(app.InitUserFile());
    ASSERT_TRUE(app.InitDoorMap(app.m_odbc));
    ASSERT_TRUE(app.InitDepartments());
    ASSERT_TRUE(app.InitDutyNames());
    ASSERT_TRUE(app.InitDoorGroupNames());
    NamedSemaphore::Remove(ProgramPunchExportSemaphore());
    ASSERT_TRUE(m_semaphore.Create(ProgramPunchExportSemaphore(), 1)) << m_semaphore.LastError();
    m_frame->Show();
    // The editor as the main window's command opens it, on user 7.
    m_command = std::make_shared<CardEditCommand>(*m_frame, ID_SET_CARD_EDIT,
                                                  [this] { return MakeCardEditContext(m_frame); });
    m_frame->KeepWithWindow(m_command);
    m_command->Open();
    m_editor = m_command->Editor();
    ASSERT_NE(m_editor, nullptr);
    m_editor->SelectUser(kAddress);
  }
  void TearDown() override {
    WiredMainWindow::TearDown();
    theApp().m_nMaxUsers = m_maxUsers;
    NamedSemaphore::Remove(ProgramPunchExportSemaphore());
  }

  // The worker of the main window at `kJobMinute`, the editor's command telling of it.
  void RunWorker() {
    RunProgramWorkerWithWindow(*m_frame, [] { return wxDateTime(10, wxDateTime::May, 2024, 9, 0, 0); },
                               [command = m_command.get()] { return command->OpenEditor(); });
  }

  // Stores user 7 with a card and access, named `name`, of department 3 and duty 2.
  UserRecord StoreUser(const char* name) {
    UserRecord rec{};
    FillBlankUserRecord(rec);
    rec.tag0 = 4321;
    rec.accMode = 0x40;
    rec.dep1 = 3;
    rec.dutyGroup = 2;
    StoreU16Field(rec.name, name);
    EXPECT_TRUE(theApp().WriteUserRecord(theApp().m_odbc, kAddress, rec));
    return rec;
  }

  std::string m_data;
  std::string m_cardFile;
  int m_maxUsers = 0;
  NamedSemaphore m_semaphore;
  std::shared_ptr<CardEditCommand> m_command;
  CCardEdit* m_editor = nullptr;
};

TEST_F(ScheduledJobsThroughEditor, TheImportRunsThroughTheOpenEditorWhichShowsWhatItStored) {
  CClientApp& app = theApp();
  Profile& profile = AppProfile();
  profile.WriteProfileInt("Settings", "CARD_CHK_AUTOIMPORT", 1);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT", kJobMinute);

  // The card text file of user 7 with a department and a duty group of names that the
  // stored tables (and the open editor) lack; the user is then emptied.
  UserRecord rec = StoreUser("Through Editor");
  DepartmentNames departments = {}, second = {};
  DutyNames duties = {};
  ASSERT_TRUE(app.ReadDepartments(departments) && app.ReadSecondDepartments(second) && app.ReadDutyNames(duties));
  StoreU16Field(departments[3], "Night Desk");
  StoreU16Field(duties[2], "Gate Watch");
  wxString error;
  ASSERT_TRUE(ExportUserText(app, app.m_odbc, LoadCardTextLayout(profile), {departments, second, duties},
                             wxString::FromUTF8(m_cardFile), -1, error))
      << error;
  FillBlankUserRecord(rec);
  ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, kAddress, rec));
  m_editor->SelectUser(kAddress);
  ASSERT_EQ(m_editor->ReadForm().name, "");

  const int received = Received(m_sim);
  RunWorker();
  ASSERT_TRUE(DispatchUntil([&] { return !Exists(m_cardFile); })) << "the card text file was not imported";
  DispatchWaiting();

  // The editor shows the imported user and lists the new names.
  EXPECT_EQ(m_editor->ReadForm().name, "Through Editor");
  EXPECT_EQ(EntriesNamed(m_editor->Editor().DepartmentList(), "Night Desk"), 1);
  EXPECT_EQ(EntriesNamed(m_editor->Editor().DutyList(), "Gate Watch"), 1);
  auto* departmentList = wxDynamicCast(m_editor->FindWindow(CCardEdit::IDC_DEPARTMENT), wxComboBox);
  ASSERT_NE(departmentList, nullptr);
  EXPECT_NE(departmentList->FindString("Night Desk"), wxNOT_FOUND);
  EXPECT_EQ(departmentList->GetValue(), "Night Desk");
  // They are stored once, and the user with them.
  ASSERT_TRUE(app.ReadDepartments(departments) && app.ReadDutyNames(duties));
  EXPECT_EQ(EntriesNamed(departments, "Night Desk"), 1);
  EXPECT_EQ(EntriesNamed(duties, "Gate Watch"), 1);
  ASSERT_TRUE(app.ReadUserRecord(app.m_odbc, kAddress, rec));
  EXPECT_EQ(LoadU16Field(departments[rec.dep1]), "Night Desk");
  // No reload of the network table: the editor's start loaded it.
  EXPECT_EQ(Received(m_sim), received);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>());
  m_editor->Raise();
  m_editor->Update();
  for (int round = 0; round < 20; ++round) DispatchWaiting();
  SaveWindowShot(m_editor, "app-editor-after-scheduled-import");
}

// A dialog of the editor waits (the zone picker of its door sets, a box of one of its own
// long operations) when the scheduled import comes: the import, which closes the
// editor's door-set window and refills its form, runs once the dialog has returned to
// its caller, never under it.
TEST_F(ScheduledJobsThroughEditor, TheImportThroughTheEditorWaitsUntilTheEditorsDialogHasReturned) {
  WatchNestedWaits();  // as the program does at its start
  CClientApp& app = theApp();
  Profile& profile = AppProfile();
  profile.WriteProfileInt("Settings", "CARD_CHK_AUTOIMPORT", 1);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT", kJobMinute);
  UserRecord rec = StoreUser("Imported After The Dialog");
  DepartmentNames departments = {}, second = {};
  DutyNames duties = {};
  ASSERT_TRUE(app.ReadDepartments(departments) && app.ReadSecondDepartments(second) && app.ReadDutyNames(duties));
  wxString error;
  ASSERT_TRUE(ExportUserText(app, app.m_odbc, LoadCardTextLayout(profile), {departments, second, duties},
                             wxString::FromUTF8(m_cardFile), -1, error))
      << error;
  FillBlankUserRecord(rec);
  ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, kAddress, rec));
  m_editor->SelectUser(kAddress);

  bool waited = false, importedUnderDialog = true, formUnderDialog = true;
  wxDialog dialog(m_editor, wxID_ANY, "Zones", wxPoint(900, 40), wxSize(240, 140));
  dialog.CallAfter([&] {
    RunWorker();
    // The worker's call onto the main thread comes and waits for the dialog.
    waited = DispatchUntil([&] { return DeferredActionCount() > 0 || !Exists(m_cardFile); });
    importedUnderDialog = !Exists(m_cardFile);
    formUnderDialog = !m_editor->ReadForm().name.empty();
    dialog.EndModal(wxID_CANCEL);
  });
  dialog.ShowModal();
  ASSERT_TRUE(waited) << "the worker's call never came";
  EXPECT_FALSE(importedUnderDialog) << "the import ran under the editor's dialog";
  EXPECT_FALSE(formUnderDialog);
  ASSERT_TRUE(DispatchUntil([&] { return !Exists(m_cardFile); })) << "the import did not come after the dialog";
  DispatchWaiting();
  EXPECT_EQ(m_editor->ReadForm().name, "Imported After The Dialog");
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>());
}

TEST_F(ScheduledJobsThroughEditor, TheExportRunsThroughTheOpenEditorWithItsNames) {
  Profile& profile = AppProfile();
  profile.WriteProfileInt("Settings", "CARD_CHK_AUTOEXPORT", 1);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOEXPORT2", kJobMinute);
  StoreUser("Exported Through Editor");
  // The operator renamed department 3 in the editor; the editor stores it with its next
  // save of a user or at its close.
  ASSERT_TRUE(m_editor->Editor().RenameDepartment(3, "Renamed Desk"));

  const int received = Received(m_sim);
  RunWorker();
  ASSERT_TRUE(DispatchUntil([&] { return Exists(m_cardFile); })) << "the card text file was not exported";
  DispatchWaiting();
  const std::string text = FileText(m_cardFile);
  EXPECT_NE(text.find("Exported Through Editor"), std::string::npos) << text;
  EXPECT_NE(text.find("Renamed Desk"), std::string::npos) << text;
  EXPECT_EQ(Received(m_sim), received);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>());
}

}  // namespace
}  // namespace vigil::test
