// The program's worker with the program's application object, record store (file mode)
// and server link to the stand-in, on a clock of the test's own: at its minute the
// punch export writes the day's export file from the worker thread (its names read there,
// the main thread's copies untouched), and the card import
// runs there too (after a reload of the network table, which the UI thread puts in
// place), stores the user, downloads him to the controller ticked for download and
// removes the file. Releasing the worker ends its thread.
#include "access/cardtext/card_text_export.h"
#include "app/punch_export_commands.h"
#include "app/server_link.h"
#include "app/worker/program_worker.h"
#include "link/area_node_table.h"
#include "link/download/node_selection_map.h"
#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "punch_test_support.h"
#include "shell/client_app.h"
#include "sim_process.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace vigil {
namespace {

constexpr int kAddress = 7;

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(ProgramWorker, ExportsAndImportsAtTheirMinute) {
  test::TempDir dir;
  test::SimProcess sim(dir.Path(), R"({"areas": [{"area": 0, "nodes": [{"node": 1, "family": 5}]}]})");
  ASSERT_TRUE(sim.Running());
  test::UseTestProfile(dir);
  Profile& profile = AppProfile();
  profile.WriteProfileInt("Settings", "ATT_CHK_AUTOTEXT", 1);
  profile.WriteProfileInt("Settings", "ATT_AUTOTEXT_TIME", 9 * 60);
  profile.WriteProfileInt("Settings", "CARD_CHK_AUTOIMPORT", 1);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT", 9 * 60);
  profile.WriteProfileString("Settings", "CARD_TEXT_PathName", wxString::FromUTF8(dir.File("data/")));
  profile.WriteProfileString("Settings", "CARD_TEXT_FileName", "UserCard.TXT");
  profile.WriteProfileInt("Settings", "CARD_IMPORT_START", kAddress);
  profile.WriteProfileInt("Settings", "CARD_IMPORT_END", kAddress);
  profile.WriteProfileInt("Settings", "CARD_IMPORT_DOWNLOAD", 1);
  NodeSelectionMap ticked;
  ticked.Select(0, 1, true);
  wxString mapError;
  ASSERT_TRUE(ticked.Save(wxString::FromUTF8(dir.File("data/Download.Map")), mapError)) << mapError;

  CClientApp& app = theApp();
  auto table = std::make_unique<AreaNodeTable>();
  g_pAreaNodeTable = table.get();
  theServerLink().m_linkState.m_strServerPort = sim.PortText();
  theServerLink().m_jsonClient.SetNetworkTable(table.get());
  theServerLink().m_jsonClient.SetProfile(&profile);
  app.m_nMaxUsers = 200;
  ASSERT_TRUE(app.InitUserFile());
  ASSERT_TRUE(app.InitDoorMap(app.m_odbc));
  ASSERT_TRUE(app.InitDepartments());
  ASSERT_TRUE(app.InitDutyNames());

  // The card text file of user 7, whose record is then emptied.
  UserRecord rec{};
  FillBlankUserRecord(rec);
  rec.tag0 = 4321;
  rec.accMode = 0x40;
  StoreU16Field(rec.name, "Scheduled Import");
  ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, kAddress, rec));
  DepartmentNames departments = {}, second = {};
  DutyNames duties = {};
  wxString error;
  const std::string cardFile = dir.File("data/UserCard.TXT");
  ASSERT_TRUE(ExportUserText(app, app.m_odbc, LoadCardTextLayout(profile), {departments, second, duties},
                             wxString::FromUTF8(cardFile), -1, error))
      << error;
  FillBlankUserRecord(rec);
  ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, kAddress, rec));

  // The export's lines: the punch's door name, then its user's first department.
  profile.WriteProfileInt("Settings", "ATT_REC_ORDER1", 27);
  profile.WriteProfileInt("Settings", "ATT_REC_ORDER2", 17);
  for (int slot = 3; slot <= 10; ++slot) profile.WriteProfileInt("Settings", wxString::Format("ATT_REC_ORDER%d", slot), 6);
  app.m_bHugeDoorGroupMode = 1;
  app.InitDoorNames();
  app.SetDoorName(0, 3, "Main Gate");
  ASSERT_TRUE(app.ReadDepartments(departments));
  StoreU16Field(departments[3], "Night Desk");
  ASSERT_TRUE(app.WriteDepartments(departments));
  UserRecord puncher{};
  FillBlankUserRecord(puncher);
  puncher.dep1 = 3;
  ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, 25, puncher));
  // The main thread's own copies: the door names of area 4 kept, and a department list
  // that is not what the table holds. The export reads neither.
  app.GetDoorName(4, 0);
  StoreU16Field(app.m_depNames[3], "Main Copy");

  // Today's day file holds one punch (2024-05-10 08:30:15).
  const EventRecord punch = test::ExamplePunch();
  test::WriteFileBytes(dir.File("events/20240510.msg"),
                       std::string(reinterpret_cast<const char*>(&punch), sizeof punch));
  const std::string exportFile = dir.File("data/20240510.txt");

  NamedSemaphore semaphore;
  NamedSemaphore::Remove(ProgramPunchExportSemaphore());
  ASSERT_TRUE(semaphore.Create(ProgramPunchExportSemaphore(), 1)) << semaphore.LastError();

  std::shared_ptr<void> worker = StartProgramWorker([] { return wxDateTime(10, wxDateTime::May, 2024, 9, 0, 0); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((Exists(cardFile) || !Exists(exportFile)) && std::chrono::steady_clock::now() < deadline) {
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  worker.reset();

  EXPECT_FALSE(Exists(cardFile)) << "the card text file was not imported";
  ASSERT_TRUE(Exists(exportFile)) << "the punch export did not run";
  const std::vector<std::string> lines = test::FileLines(exportFile);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Main Gate"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("Night Desk"), std::string::npos) << lines[0];
  EXPECT_NE(app.m_doorNameCache.Find(4), nullptr) << "the main thread's door names were let go";
  EXPECT_EQ(app.m_doorNameCache.Find(0), nullptr) << "the worker's door names went to the main thread's";
  ASSERT_TRUE(app.ReadUserRecord(app.m_odbc, kAddress, rec));
  EXPECT_EQ(LoadU16Field(rec.name), "Scheduled Import");
  // The reload went through the program's link to the stand-in.
  EXPECT_EQ(table->area[0].NetFamily[1], 5);
  // The imported user is in the ticked controller.
  const std::string dump = dir.File("dump-1.txt");
  ASSERT_EQ("OK " + dump, sim.Control("DUMP 0 1 " + dump));
  std::ifstream dumped(dump);
  bool downloaded = false;
  for (std::string line; std::getline(dumped, line);)
    downloaded = downloaded || (line.rfind("user 7 ", 0) == 0 && line.find(" card=4321") != std::string::npos);
  EXPECT_TRUE(downloaded) << "the imported user was not downloaded";
  NamedSemaphore::Remove(ProgramPunchExportSemaphore());
  g_pAreaNodeTable = nullptr;
}

// In SQL mode the worker opens a connection of its own; when it does not open, the
// operator is told why, once, and the worker still starts and ends.
TEST(ProgramWorker, AConnectionThatDoesNotOpenIsTold) {
  test::TempDir dir;
  test::UseTestProfile(dir);
  test::MessageRecorder messages;
  CClientApp& app = theApp();
  app.m_bDbMode = 1;
  ASSERT_TRUE(app.m_odbc.SetDsnName("NoSuchVigilSource"));
  std::shared_ptr<ProgramWorker> worker =
      StartProgramWorker([] { return wxDateTime(10, wxDateTime::May, 2024, 23, 57, 0); });
  worker->Finish();
  worker.reset();
  app.m_bDbMode = 0;
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("Data source name not found"), std::string::npos) << messages.Texts()[0];
}

}  // namespace
}  // namespace vigil
