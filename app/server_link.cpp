#include "app/server_link.h"

#include "link/area_node_table.h"
#include "link/link_wait.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/frame/ui/connect_progress_window.h"
#include "shell/settings/server_address.h"
#include "shell/settings/startup_config.h"
#include "shell/settings/ui/server_address_dialog.h"
#include "widgets/keep_drawn.h"

#include <wx/utils.h>

#include <cstdlib>
#include <new>
#include <optional>

namespace vigil {

namespace {

int StartServerLink(CClientApp&, Profile& profile) {
  g_pAreaNodeTable = new (std::nothrow) AreaNodeTable{};
  if (!g_pAreaNodeTable) return int(StartupFailure::kMemory);

  if (profile.GetProfileString("VigilServer", "IP").empty())
    profile.WriteProfileString("VigilServer", "IP", "127.0.0.1");
  if (profile.GetProfileString("VigilServer", "Port").empty())
    profile.WriteProfileString("VigilServer", "Port", "1631");
  const ServerAddress address = LoadServerAddress(profile);
  ProgramServerLink& link = theServerLink();
  link.m_linkState.m_strServerIP = address.ip;
  link.m_linkState.m_strServerPort = address.port;
  link.m_jsonClient.SetNetworkTable(g_pAreaNodeTable);
  // The address dialog waits for an operator; unattended runs have none, so there an
  // unreachable server ends the start-up at once.
  // An exchange of another thread (the scheduled jobs') whose connect fails has the main
  // thread offer the dialog and waits for the operator's answer.
  if (!std::getenv("VIGIL_UNATTENDED")) link.m_jsonClient.SetAddressPrompt(MakeServerAddressPrompt());
  link.m_jsonClient.SetProgressFactory(MakeConnectProgressFactory());
  if (link.m_jsonClient.Open() == 0) return int(StartupFailure::kServerLink);
  if (link.m_jsonClient.ConnectAndLoadNetwork(false) == 0) return int(StartupFailure::kNetworkTable);
  return 0;
}

void StopServerLink() {
  delete g_pAreaNodeTable;
  g_pAreaNodeTable = nullptr;
}

// The busy scope of a long exchange with the server: entered once the exchange has waited
// a first slice, ended with the exchange. Inside another scope it only nests.
std::optional<widgets::BusyScope>& LongExchangeScope() {
  static std::optional<widgets::BusyScope> scope;
  return scope;
}

void ConnectFromMenu() {
  CJsonClient& link = theServerLink().m_jsonClient;
  // The connect to an address typed in the dialog is waited for with the windows drawn.
  widgets::BusyScope busy;
  if (link.ConnectThroughPrompt() == 0) return;
  wxBusyCursor cursor;
  link.ConnectAndLoadNetwork(true);
}

}  // namespace

ProgramServerLink& theServerLink() {
  static ProgramServerLink link;
  return link;
}

void RegisterServerLink() {
  // The link's waits on the main thread keep the windows drawn while the program is busy.
  SetLinkWaitHook(&widgets::KeepDrawn);
  // A long exchange on the main thread makes the program busy while it lasts, so that
  // the windows stay drawn and take no input, wherever the exchange was started.
  SetLinkBusyHooks({[] { LongExchangeScope().emplace(); }, [] { LongExchangeScope().reset(); }});
  // Every load of the network table (start-up, the connect command, the editors and
  // dialogs that reload it, the scheduled jobs' reload) gives the application object the
  // capacity and data folder the server reported then.
  theServerLink().m_jsonClient.SetStoredValuesHook([](const ServerLinkState& state) {
    CClientApp& app = theApp();
    app.m_nMaxUsers = static_cast<int>(state.m_nMaxUsers);
    app.m_strServerPath = state.m_strServerPath;
  });
  CClientApp::SetServerLinkHooks({&StartServerLink, &StopServerLink, &ConnectFromMenu,
                                  [] { theServerLink().m_linkState.m_bPollingStopped = 1; }});
}

}  // namespace vigil
