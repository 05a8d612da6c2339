// The scheduled card import with download, on the worker thread, at a controller that
// does not answer: the Retry/Cancel box it raises is shown by the main thread and the
// import waits for the operator. Retry tries the controller again (it answers by then and
// the user is in it); the program's close ends the wait as Cancel, so the close never
// waits for an operator who is leaving and the pass ends.
#include "access/cardtext/card_text_export.h"
#include "app/punch_export_commands.h"
#include "app/server_link.h"
#include "app/worker/program_worker.h"
#include "link/area_node_table.h"
#include "link/download/node_selection_map.h"
#include "platform/dialog_message_sink.h"
#include "platform/message_box.h"
#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "punch_test_support.h"
#include "shell/client_app.h"
#include "sim_process.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/modalhook.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vigil {
namespace {

constexpr int kAddress = 7;

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Answers each message box the main thread shows with `answer` (wxID_OK is the Retry
// button), after `onBox`, and records its text.
class AnswerBoxes : public wxModalDialogHook {
 public:
  AnswerBoxes(int answer, std::function<void()> onBox) : m_answer(answer), m_onBox(std::move(onBox)) { Register(); }
  ~AnswerBoxes() override { Unregister(); }
  std::vector<std::string> texts;

 protected:
  int Enter(wxDialog* dialog) override {
    // The box's ShowModal enters the hook once itself and once through the dialog's.
    if (dialog == m_last) return wxID_NONE;
    m_last = dialog;
    if (auto* box = dynamic_cast<wxGenericMessageDialog*>(dialog)) texts.push_back(box->GetMessage().utf8_string());
    if (m_onBox) m_onBox();
    dialog->CallAfter([dialog, answer = m_answer] { dialog->EndModal(answer); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  int m_answer;
  std::function<void()> m_onBox;
  wxDialog* m_last = nullptr;
};

class ScheduledImportQuestion : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_sim.Running());
    test::UseTestProfile(m_dir);
    Profile& profile = AppProfile();
    profile.WriteProfileInt("Settings", "CARD_CHK_AUTOIMPORT", 1);
    profile.WriteProfileInt("Settings", "CARD_TIME_AUTOIMPORT", 9 * 60);
    profile.WriteProfileString("Settings", "CARD_TEXT_PathName", wxString::FromUTF8(m_dir.File("data/")));
    profile.WriteProfileString("Settings", "CARD_TEXT_FileName", "UserCard.TXT");
    profile.WriteProfileInt("Settings", "CARD_IMPORT_START", kAddress);
    profile.WriteProfileInt("Settings", "CARD_IMPORT_END", kAddress);
    profile.WriteProfileInt("Settings", "CARD_IMPORT_DOWNLOAD", 1);
    NodeSelectionMap ticked;
    ticked.Select(0, 1, true);
    wxString error;
    ASSERT_TRUE(ticked.Save(wxString::FromUTF8(m_dir.File("data/Download.Map")), error)) << error;

    CClientApp& app = theApp();
    g_pAreaNodeTable = m_table.get();
    CJsonClient& link = theServerLink().m_jsonClient;
    theServerLink().m_linkState.m_strServerPort = m_sim.PortText();
    link.SetNetworkTable(m_table.get());
    link.SetProfile(&profile);
    // A controller that does not answer costs a short wait per try.
    CJsonClient::Timings timings;
    timings.receiveTimeoutMs = 300;
    link.SetTimings(timings);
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
    StoreU16Field(rec.name, "Asked Import");
    ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, kAddress, rec));
    DepartmentNames departments = {}, second = {};
    DutyNames duties = {};
    ASSERT_TRUE(ExportUserText(app, app.m_odbc, LoadCardTextLayout(profile), {departments, second, duties},
                               wxString::FromUTF8(m_cardFile), -1, error))
        << error;
    FillBlankUserRecord(rec);
    ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, kAddress, rec));

    NamedSemaphore::Remove(ProgramPunchExportSemaphore());
    ASSERT_TRUE(m_semaphore.Create(ProgramPunchExportSemaphore(), 1)) << m_semaphore.LastError();
    // The program's boxes, a box of the worker thread shown by the main thread.
    InstallDialogMessageSink();
    ASSERT_EQ("OK", m_sim.Control("SILENT 0 1 1"));
  }

  void TearDown() override {
    SetMessageSink({});
    NamedSemaphore::Remove(ProgramPunchExportSemaphore());
    g_pAreaNodeTable = nullptr;
  }

  // The main thread handles its events until `done` or a deadline that only ends a hang.
  static void HandleEventsUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      while (wxTheApp->Pending()) wxTheApp->Dispatch();
      wxTheApp->ProcessPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  bool UserInController() {
    const std::string dump = m_dir.File("dump-1.txt");
    EXPECT_EQ("OK " + dump, m_sim.Control("DUMP 0 1 " + dump));
    std::ifstream dumped(dump);
    for (std::string line; std::getline(dumped, line);)
      if (line.rfind("user 7 ", 0) == 0 && line.find(" card=4321") != std::string::npos) return true;
    return false;
  }

  std::string DownloadLog() const {
    std::ifstream file(m_dir.File("data/DownloadLog.txt"));
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  test::TempDir m_dir;
  test::SimProcess m_sim{m_dir.Path(), R"({"areas": [{"area": 0, "nodes": [{"node": 1, "family": 5}]}]})"};
  std::unique_ptr<AreaNodeTable> m_table = std::make_unique<AreaNodeTable>();
  std::string m_cardFile = m_dir.File("data/UserCard.TXT");
  NamedSemaphore m_semaphore;
};

TEST_F(ScheduledImportQuestion, TheImportWaitsForTheOperatorAndRetryTriesTheControllerAgain) {
  // The controller answers again while the box is up; Retry then gets the user in.
  AnswerBoxes boxes(wxID_OK, [this] { EXPECT_EQ("OK", m_sim.Control("SILENT 0 1 0")); });
  std::shared_ptr<ProgramWorker> worker =
      StartProgramWorker([] { return wxDateTime(10, wxDateTime::May, 2024, 9, 0, 0); });
  HandleEventsUntil([&] { return !Exists(m_cardFile); });
  worker->Finish();
  worker.reset();

  EXPECT_FALSE(Exists(m_cardFile)) << "the card text file was not imported";
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "資料下載時發生錯誤 Controller:User (001:00007)\n");
  EXPECT_TRUE(UserInController()) << "Retry did not try the controller again";
  EXPECT_EQ(DownloadLog().find("download failed"), std::string::npos) << DownloadLog();
}

TEST_F(ScheduledImportQuestion, TheProgramsCloseEndsTheWaitAsCancel) {
  AnswerBoxes boxes(wxID_OK, {});
  // The worker tells when it is about to ask, and asks once the main thread has stopped
  // handling its events: the box is never shown before the close.
  std::mutex mutex;
  std::condition_variable changed;
  bool asking = false, ask = false;
  MessageSink shown = SetMessageSink({});
  SetMessageSink([&](const MessageRequest& request) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      asking = true;
      changed.notify_all();
      changed.wait(lock, [&] { return ask; });
    }
    return shown(request);
  });
  std::shared_ptr<ProgramWorker> worker =
      StartProgramWorker([] { return wxDateTime(10, wxDateTime::May, 2024, 9, 0, 0); });
  HandleEventsUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return asking;
  });
  {
    std::lock_guard<std::mutex> lock(mutex);
    ask = true;
  }
  changed.notify_all();
  // The close: it ends the pass, which takes the question as cancelled, asked before the
  // close began or not.
  worker->Finish();
  worker.reset();
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessPendingEvents();
  EXPECT_TRUE(boxes.texts.empty()) << "a box came after the close";
  EXPECT_FALSE(Exists(m_cardFile)) << "the import did not end";
  EXPECT_FALSE(UserInController());
  EXPECT_NE(DownloadLog().find("User 7 download failed on 00:001!"), std::string::npos) << DownloadLog();
}

}  // namespace
}  // namespace vigil
