#pragma once
// The application's values that the server link reads (the address) and fills from the
// server's replies. The application object embeds one and hands it to its link.
#include <wx/string.h>

#include <cstdint>

#include "link/area_node_table.h"

namespace vigil {

struct ServerLinkState {
  wxString m_strServerIP = "127.0.0.1";
  wxString m_strServerPort = "1631";

  // c_cmd 1000
  wxString m_strServerName;
  uint32_t m_nMaxUsers = 0;  // as reported; per-user loops bound it by their arrays
  uint32_t m_nServerDutyType = 0;
  int m_nDbUsed = 0;
  wxString m_strServerPath;
  wxString m_strClientPath;

  // c_cmd 1001: hours added to local time for each area's time download
  int16_t m_timeShift[kAreaCount] = {};

  // c_cmd 1008, and the flag that SetServerPolling records
  int m_bServerPolling = 0;
  int m_bPollingStopped = 0;
};

}  // namespace vigil
