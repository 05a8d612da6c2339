#include "app/worker/program_worker.h"

#include "access/cardtext/card_text_export.h"
#include "access/cardtext/card_text_import.h"
#include "access/user/editor/imported_user_download.h"
#include "access/user/editor/ui/card_edit.h"
#include "app/punch_export_commands.h"
#include "app/server_link.h"
#include "app/worker/scheduled_worker.h"
#include "app/worker/ui_thread_call.h"
#include "app/worker/worker_punch_lookup.h"
#include "link/area_node_table.h"
#include "platform/main_thread_answer.h"
#include "platform/message_box.h"
#include "platform/nested_wait.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/frame/ui/main_frame.h"
#include "widgets/keep_drawn.h"

#include <wx/app.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace vigil {

namespace {

const wxString kClosingText = "The program is closing.";
// How often the close's wait for the pass serves it and lets the windows draw.
constexpr std::chrono::milliseconds kFinishSlice{10};

struct NameTables {
  DepartmentNames departments = {};
  DepartmentNames secondDepartments = {};
  DutyNames duties = {};
  CardNameTables View() { return {departments, secondDepartments, duties}; }
};

// On the main thread: the store keeps its copies of the name tables there.
bool ReadNameTables(CClientApp& app, NameTables& tables) {
  return app.ReadDepartments(tables.departments) && app.ReadSecondDepartments(tables.secondDepartments) &&
         app.ReadDutyNames(tables.duties);
}

// On the main thread: stores the tables an import gave new names; the text of what could
// not be stored.
wxString StoreChangedNames(CClientApp& app, const NameTables& tables, const CardNameTables& view) {
  if (view.departmentsChanged && !app.WriteDepartments(tables.departments))
    return "The department names were not stored.";
  if (view.secondDepartmentsChanged && !app.WriteSecondDepartments(tables.secondDepartments))
    return "The second department names were not stored.";
  if (view.dutiesChanged && !app.WriteDutyNames(tables.duties)) return "The duty names were not stored.";
  return wxString();
}

class RunningWorker : public ProgramWorker {
 public:
  RunningWorker(std::function<void()> networkReloaded, OpenCardEditor openEditor)
      : m_networkReloaded(std::move(networkReloaded)), m_openEditor(std::move(openEditor)),
        m_worker(MakeServices()) {}
  ~RunningWorker() override {
    // Nothing is left to serve what a pass would ask of the main thread, nor an
    // operator to answer its questions.
    m_closing = true;
    m_calls.GiveUp();
    EndMainThreadAnswers();
    m_worker.Stop();
    if (m_connection.IsConnected()) m_connection.Close();
  }

  void Finish() override {
    // The program closes: a question of the pass (a controller's Retry/Cancel box, the
    // server address dialog) is answered as cancelled, never waited for by this wait.
    EndMainThreadAnswers();
    if (!m_worker.Running()) return;
    m_finishing = true;
    m_worker.RequestStop();
    widgets::BusyScope busy;
    while (!m_worker.WaitForEnd(kFinishSlice)) {
      m_calls.RunWaiting();
      widgets::KeepDrawn();
    }
    m_worker.Stop();
  }

  void Start(std::function<wxDateTime()> clock) {
    CClientApp& app = theApp();
    if (app.m_bDbMode) {
      // A connection that does not open leaves the jobs reading nothing, each of which
      // tells its failure; why the connection did not open is told here, once.
      m_connection.CopySettingsFrom(app.m_odbc);
      if (!m_connection.Connect(app.m_odbc.GetUserName(), app.m_odbc.GetPassword()))
        m_connection.ShowLastErrorOnce(MB_OK | MB_ICONERROR);
    }
    m_worker.Start(std::move(clock));
  }

 private:
  WorkerServices MakeServices() {
    WorkerServices services;
    services.profile = &AppProfile();
    services.semaphoreName = ProgramPunchExportSemaphore();
    services.events = PunchEventSource{theApp().m_bDbMode, &m_connection};
    services.makeLookup = [this] {
      return std::make_unique<WorkerPunchLookup>(theApp(), m_connection, g_pAreaNodeTable);
    };
    services.importCards = [this](const wxString& path) { return ImportCards(path); };
    services.exportCards = [this](const wxString& path) { return ExportCards(path); };
    services.report = [this](const wxString& text) { Report(text); };
    return services;
  }

  // While the close waits for the pass, a failure is shown before the program ends (the
  // pass waits for the box). Once nothing serves the pass any more, a job given up
  // because the program closes is not reported to an operator who is leaving.
  void Report(const wxString& text) {
    const auto show = [text] { AfxMessageBox(text, MB_ICONWARNING); };
    if (m_finishing) m_calls.Call(show);
    else if (wxTheApp && !m_closing) wxTheApp->CallAfter(show);
  }

  // On the worker thread: the table is loaded beside the one in use, then handed to the
  // main thread, which puts it in place between two of its events once no dialog or
  // other wait is under way (never in the middle of work that reads it, which may wait
  // in a box). The worker waits for that, and keeps its copy for the card jobs of this
  // pass.
  void ReloadNetwork() {
    CJsonClient& link = theServerLink().m_jsonClient;
    auto loaded = std::make_shared<LoadedNetwork>();
    wxString failure;
    if (!link.LoadNetworkCopy(*loaded, failure)) Report(failure);
    m_network = loaded;
    m_calls.Call([&link, loaded, this] {
      link.TakeOverNetwork(*loaded);
      if (m_networkReloaded) m_networkReloaded();
    });
  }

  // The name tables, read on the main thread; false with `result` set when they were not.
  bool ReadNames(NameTables& tables, CardJobResult& result) {
    bool read = false;
    if (!m_calls.Call([&] { read = ReadNameTables(theApp(), tables); })) {
      result = {false, kClosingText};
      return false;
    }
    if (!read) result = {false, "The department and duty names cannot be read."};
    return read;
  }

  // Runs `job` through the open user and card editor on the main thread, its result in
  // `result`. False when the editor is not open; true also when the program closes and
  // the main thread runs no more jobs (`result` says so).
  bool ThroughOpenEditor(const std::function<CardJobResult(CCardEdit& editor)>& job, CardJobResult& result) {
    bool open = false;
    const bool served = m_calls.Call([&] {
      CCardEdit* editor = m_openEditor ? m_openEditor() : nullptr;
      if (!editor) return;
      open = true;
      result = job(*editor);
    });
    if (!served) result = {false, kClosingText};
    return open || !served;
  }

  // Through the open editor, else on the worker thread with its own connection.
  CardJobResult ImportCards(const wxString& path) {
    CardJobResult result;
    const auto throughEditor = [&path](CCardEdit& editor) {
      return CardImportJobResult(editor.ImportUserTextFile(path));
    };
    if (ThroughOpenEditor(throughEditor, result)) return result;
    ReloadNetwork();
    CClientApp& app = theApp();
    NameTables tables;
    if (!ReadNames(tables, result)) return result;
    CardNameTables names = tables.View();
    const CardTextLayout layout = LoadCardTextLayout(AppProfile());
    const int userCount = std::min(app.m_nMaxUsers, kUserFileRecords);
    // The users go to the controllers of the table this pass loaded.
    const AreaNodeTable* table = m_network && m_network->table ? m_network->table.get() : nullptr;
    const CardTextImportResult imported = ImportUserText(
        {app, m_connection, layout, names, userCount,
         layout.importDownload
             ? DownloadToTickedNodes(theServerLink().m_jsonClient, app, m_connection, table, uint32_t(userCount))
             : ImportedUserDownload(),
         500},
        path);
    result = CardImportJobResult(imported);
    wxString namesError;
    if (!m_calls.Call([&] { namesError = StoreChangedNames(app, tables, names); }))
      namesError = "The department and duty names the import brought were not stored: " + kClosingText;
    if (!namesError.empty()) {
      result.ok = false;
      result.message += "\n" + namesError;
    }
    return result;
  }

  // Through the open editor, else on the worker thread with its own connection.
  CardJobResult ExportCards(const wxString& path) {
    CardJobResult result;
    const auto throughEditor = [&path](CCardEdit& editor) {
      wxString error;
      const bool ok = editor.ExportUserTextFile(path, error);
      return CardJobResult{ok, error};
    };
    if (ThroughOpenEditor(throughEditor, result)) return result;
    ReloadNetwork();
    NameTables tables;
    if (!ReadNames(tables, result)) return result;
    wxString error;
    const bool ok =
        ExportUserText(theApp(), m_connection, LoadCardTextLayout(AppProfile()), tables.View(), path, -1, error);
    return {ok, error};
  }

  std::atomic<bool> m_closing{false};
  std::atomic<bool> m_finishing{false};
  // The main thread runs the pass's calls (the table's take-over, the jobs through the
  // open editor, the name tables' store) only where no wait is under way: code below a
  // dialog holds the table, the editor and its windows.
  UiThreadCalls m_calls{[](std::function<void()> run) { WhenNoWaitIsUnderWay(std::move(run)); }};
  std::function<void()> m_networkReloaded;
  OpenCardEditor m_openEditor;
  ZOdbcConnection m_connection;
  // The table the last reload gave, read by the worker thread only.
  std::shared_ptr<const LoadedNetwork> m_network;
  ScheduledWorker m_worker;
};

}  // namespace

std::shared_ptr<ProgramWorker> StartProgramWorker(std::function<wxDateTime()> clock,
                                                  std::function<void()> networkReloaded,
                                                  OpenCardEditor openEditor) {
  auto worker = std::make_shared<RunningWorker>(std::move(networkReloaded), std::move(openEditor));
  worker->Start(std::move(clock));
  return worker;
}

void RunProgramWorkerWithWindow(CMainFrame& frame, std::function<wxDateTime()> clock, OpenCardEditor openEditor) {
  std::shared_ptr<ProgramWorker> worker =
      StartProgramWorker(std::move(clock), [&frame] { frame.RedrawFloorPlans(); }, std::move(openEditor));
  frame.FinishBeforeClosing([worker] { worker->Finish(); });
  frame.KeepWithWindow(std::move(worker));
}

}  // namespace vigil
