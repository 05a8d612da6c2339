#pragma once
// Switches the server's polling of the controllers off for as long as the object lives
// (downloads must not share the lines with polling) and then back to the state the
// server reported having before. When the switch-off gets no reply nothing was changed
// and nothing is restored; when the reply does not say what the state was, polling is
// switched back on, the server's normal state.
#include <wx/string.h>

namespace vigil {

class CJsonClient;

class ServerPollingPause {
 public:
  ServerPollingPause(CJsonClient& link, const wxString& user);
  ~ServerPollingPause();
  ServerPollingPause(const ServerPollingPause&) = delete;
  ServerPollingPause& operator=(const ServerPollingPause&) = delete;

  bool Paused() const { return m_paused; }
  // The state restored at the end: 1 on, 0 off.
  int PreviousState() const { return m_previous; }

 private:
  CJsonClient& m_link;
  wxString m_user;
  bool m_paused = false;
  int m_previous = 1;
};

}  // namespace vigil
