#include "app/worker/program_worker.h"

#include "access/cardtext/card_text_export.h"
#include "access/cardtext/card_text_import.h"
#include "access/user/editor/imported_user_download.h"
#include "app/punch_export_commands.h"
#include "app/server_link.h"
#include "app/worker/scheduled_worker.h"
#include "app/worker/ui_thread_call.h"
#include "attendance/export/store_punch_lookup.h"
#include "link/area_node_table.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "shell/client_app.h"

#include <wx/app.h>

#include <algorithm>
#include <atomic>

namespace vigil {

namespace {

struct NameTables {
  DepartmentNames departments = {};
  DepartmentNames secondDepartments = {};
  DutyNames duties = {};
  CardNameTables View() { return {departments, secondDepartments, duties}; }
};

bool ReadNameTables(CClientApp& app, NameTables& tables) {
  return app.ReadDepartments(tables.departments) && app.ReadSecondDepartments(tables.secondDepartments) &&
         app.ReadDutyNames(tables.duties);
}

// Stores the tables an import gave new names; the text of what could not be stored.
wxString StoreChangedNames(CClientApp& app, const NameTables& tables, const CardNameTables& view) {
  if (view.departmentsChanged && !app.WriteDepartments(tables.departments))
    return "The department names were not stored.";
  if (view.secondDepartmentsChanged && !app.WriteSecondDepartments(tables.secondDepartments))
    return "The second department names were not stored.";
  if (view.dutiesChanged && !app.WriteDutyNames(tables.duties)) return "The duty names were not stored.";
  return wxString();
}

// On the UI thread.
CardJobResult ImportCards(const wxString& path) {
  CClientApp& app = theApp();
  NameTables tables;
  if (!ReadNameTables(app, tables)) return {false, "The department and duty names cannot be read."};
  CardNameTables names = tables.View();
  const CardTextLayout layout = LoadCardTextLayout(AppProfile());
  const int userCount = std::min(app.m_nMaxUsers, kUserFileRecords);
  const CardTextImportResult imported = ImportUserText(
      {app, app.m_odbc, layout, names, userCount,
       layout.importDownload ? DownloadToTickedNodes(theServerLink().m_jsonClient, app, g_pAreaNodeTable, uint32_t(userCount))
                             : ImportedUserDownload(),
       500},
      path);
  CardJobResult result = CardImportJobResult(imported);
  const wxString namesError = StoreChangedNames(app, tables, names);
  if (!namesError.empty()) {
    result.ok = false;
    result.message += "\n" + namesError;
  }
  return result;
}

// On the UI thread.
CardJobResult ExportCards(const wxString& path) {
  CClientApp& app = theApp();
  NameTables tables;
  if (!ReadNameTables(app, tables)) return {false, "The department and duty names cannot be read."};
  wxString error;
  const bool ok = ExportUserText(app, app.m_odbc, LoadCardTextLayout(AppProfile()), tables.View(), path, -1, error);
  return {ok, error};
}

class ProgramWorker {
 public:
  ProgramWorker() : m_worker(MakeServices()) {}
  ~ProgramWorker() {
    m_closing = true;
    m_worker.Stop();
    if (m_connection.IsConnected()) m_connection.Close();
  }

  void Start(std::function<wxDateTime()> clock) {
    CClientApp& app = theApp();
    if (app.m_bDbMode) {
      // A connection that does not open leaves the punch export reading nothing; the
      // connection has shown why.
      m_connection.CopySettingsFrom(app.m_odbc);
      m_connection.Connect(app.m_odbc.GetUserName(), app.m_odbc.GetPassword());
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
      return std::make_unique<StorePunchLookup>(theApp(), m_connection, g_pAreaNodeTable);
    };
    services.reloadNetwork = [this] {
      CallOnUiThread([] { theServerLink().m_jsonClient.ConnectAndLoadNetwork(false); }, m_closing);
    };
    services.importCards = [this](const wxString& path) { return OnUiThread(ImportCards, path); };
    services.exportCards = [this](const wxString& path) { return OnUiThread(ExportCards, path); };
    // A job given up because the program closes is not reported to an operator who is
    // leaving.
    services.report = [this](const wxString& text) {
      if (wxTheApp && !m_closing) wxTheApp->CallAfter([text] { AfxMessageBox(text, MB_ICONWARNING); });
    };
    return services;
  }

  CardJobResult OnUiThread(CardJobResult (*job)(const wxString&), const wxString& path) {
    CardJobResult result{false, "The program is closing."};
    CallOnUiThread([&result, job, path] { result = job(path); }, m_closing);
    return result;
  }

  std::atomic<bool> m_closing{false};
  ZOdbcConnection m_connection;
  ScheduledWorker m_worker;
};

}  // namespace

std::shared_ptr<void> StartProgramWorker(std::function<wxDateTime()> clock) {
  auto worker = std::make_shared<ProgramWorker>();
  worker->Start(std::move(clock));
  return worker;
}

}  // namespace vigil
