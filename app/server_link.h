#pragma once
// The program's server link: the values it reads and fills and the client that talks
// over them, living as long as the program. The shell's application object starts,
// reconnects and stops it through the hooks that RegisterServerLink hands it.
#include "link/json_client.h"
#include "link/server_state.h"

namespace vigil {

struct ProgramServerLink {
  ServerLinkState m_linkState;
  CJsonClient m_jsonClient{m_linkState};
};

ProgramServerLink& theServerLink();

// Gives the application object its server-link hooks: the start-up connection with the
// network table, its end, and the main window's Connect and Stop Scanning commands; and
// the link its wait hook, which keeps the windows drawn while the program is busy.
void RegisterServerLink();

}  // namespace vigil
