// The program's main window closed while the scheduled worker imports the card text file:
// the close waits for the import, serving what it asks of the main thread (the name
// tables), so that the user, his door set and the department and duty names the file
// brought are all stored and the file is removed before the window goes; the window then
// goes by itself, with no further event. The stand-in
// holds its reply to the pass's reload of the network table until the close has begun.
#include "access/cardtext/card_name_tables.h"
#include "access/cardtext/card_text_export.h"
#include "app/punch_export_commands.h"
#include "app/worker/program_worker.h"
#include "held_reply.h"
#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/client_app.h"
#include "wired_main_window.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vigil::test {
namespace {

constexpr int kAddress = 7;
constexpr int kImportMinute = 9 * 60;

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The entries of a name table that hold `name`.
template <typename Table>
int EntriesNamed(const Table& table, const wxString& name) {
  int count = 0;
  for (const auto& entry : table) count += LoadU16Field(entry) == name;
  return count;
}

class CloseDuringImport : public WiredMainWindow {};

TEST_F(CloseDuringImport, TheCloseWaitsUntilEverythingTheImportBroughtIsStored) {
  CreateMainWindow(0xFF);
  CClientApp& app = theApp();
  Profile& profile = AppProfile();
  const std::string data = m_dir.File("data") + "/";
  profile.WriteProfileInt("Settings", "CARD_CHK_AUTOIMPORT", 1);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT", kImportMinute);
  profile.WriteProfileString("Settings", "CARD_TEXT_PathName", wxString::FromUTF8(data));
  profile.WriteProfileString("Settings", "CARD_TEXT_FileName", "UserCard.TXT");
  profile.WriteProfileInt("Settings", "CARD_IMPORT_START", kAddress);
  profile.WriteProfileInt("Settings", "CARD_IMPORT_END", kAddress);
  // The last column of a line carries the duty group's name.
  profile.WriteProfileInt("Settings", "CARD_TEXT_ORDER17", kCodeDutyGroup);
  app.m_nMaxUsers = 200;
  ASSERT_TRUE(app.InitUserFile());
  ASSERT_TRUE(app.InitDoorMap(app.m_odbc));
  ASSERT_TRUE(app.InitDepartments());
  ASSERT_TRUE(app.InitDutyNames());

  // The card text file of user 7 of door group 255 with his door set, a department and
  // a duty group of names the stored tables lack; then the user and his set are emptied.
  UserRecord rec{};
  FillBlankUserRecord(rec);
  rec.tag0 = 4321;
  rec.accMode = 0x40;
  rec.doorGroup = 255;
  rec.dep1 = 3;
  rec.dutyGroup = 2;
  StoreU16Field(rec.name, "Closing Import");
  ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, kAddress, rec));
  UserDoorGroupSet* set = app.GetUserDoorGroupSet(app.m_odbc, kAddress);
  *set = UserDoorGroupSet{};
  set->doorBits[0] = 0x06;  // doors 1 and 2 of area 0
  set->zone[1] = 3;
  ASSERT_EQ(1, app.SaveUserDoorGroupSet(app.m_odbc));
  DepartmentNames departments = {}, second = {};
  DutyNames duties = {};
  ASSERT_TRUE(app.ReadDepartments(departments) && app.ReadSecondDepartments(second) && app.ReadDutyNames(duties));
  ASSERT_EQ(EntriesNamed(departments, "Night Desk"), 0);
  ASSERT_EQ(EntriesNamed(duties, "Gate Watch"), 0);
  StoreU16Field(departments[3], "Night Desk");
  StoreU16Field(duties[2], "Gate Watch");
  wxString error;
  const std::string cardFile = data + "UserCard.TXT";
  ASSERT_TRUE(ExportUserText(app, app.m_odbc, LoadCardTextLayout(profile), {departments, second, duties},
                             wxString::FromUTF8(cardFile), -1, error))
      << error;
  FillBlankUserRecord(rec);
  ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, kAddress, rec));
  *app.GetUserDoorGroupSet(app.m_odbc, kAddress) = UserDoorGroupSet{};
  ASSERT_EQ(1, app.SaveUserDoorGroupSet(app.m_odbc));
  app.ForgetUserDoorGroupSet();

  NamedSemaphore semaphore;
  NamedSemaphore::Remove(ProgramPunchExportSemaphore());
  ASSERT_TRUE(semaphore.Create(ProgramPunchExportSemaphore(), 1)) << semaphore.LastError();

  m_frame->Show();
  std::atomic<bool> closing = false;
  m_frame->Bind(wxEVT_CLOSE_WINDOW, [&closing](wxCloseEvent& event) {
    closing = true;
    event.Skip();
  });
  const wxWeakRef<CMainFrame> window(m_frame);
  {
    HeldReply held(m_sim, [&] { return closing.load(); });
    RunProgramWorkerWithWindow(*m_frame, [] { return wxDateTime(10, wxDateTime::May, 2024, 9, 0, 0); });
    // The pass has begun: its reload waits for the stand-in.
    ASSERT_TRUE(DispatchUntil([&] { return held.Arrived(); }));
    EXPECT_TRUE(Exists(cardFile));
    m_frame->Close();
  }
  // From here only the toolkit's loop runs, as in the program: the closed window goes
  // (and with it the program) without any further event.
  ASSERT_TRUE(window) << "the main window went before the close was done";
  const bool gone = RunLoopUntilDestroyed(m_frame);
  m_frame = nullptr;
  ASSERT_TRUE(gone) << "the closed main window stayed until the next event";

  EXPECT_FALSE(Exists(cardFile)) << "the card text file was kept";
  ASSERT_TRUE(app.ReadUserRecord(app.m_odbc, kAddress, rec));
  EXPECT_EQ(LoadU16Field(rec.name), "Closing Import");
  EXPECT_EQ(rec.doorGroup, 255);
  app.ForgetUserDoorGroupSet();
  const UserDoorGroupSet* stored = app.GetUserDoorGroupSet(app.m_odbc, kAddress);
  EXPECT_EQ(stored->doorBits[0], 0x06);
  EXPECT_EQ(stored->zone[1], 3);
  ASSERT_TRUE(app.ReadDepartments(departments) && app.ReadDutyNames(duties));
  EXPECT_EQ(EntriesNamed(departments, "Night Desk"), 1) << "the department name was not stored";
  EXPECT_EQ(EntriesNamed(duties, "Gate Watch"), 1) << "the duty name was not stored";
  EXPECT_EQ(LoadU16Field(departments[rec.dep1]), "Night Desk");
  EXPECT_EQ(LoadU16Field(duties[rec.dutyGroup]), "Gate Watch");
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>());
  NamedSemaphore::Remove(ProgramPunchExportSemaphore());
}

}  // namespace
}  // namespace vigil::test
