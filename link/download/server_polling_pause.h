#pragma once
// Switches the server's polling of the controllers off (downloads must not share the
// lines with polling) until Restore switches it back to the state the server reported
// having before. When the switch-off gets no reply nothing was changed and nothing is
// restored; when the reply does not say what the state was, polling is switched back
// on, the server's normal state.
#include <wx/string.h>

namespace vigil {

class CJsonClient;

class ServerPollingPause {
 public:
  ServerPollingPause(CJsonClient& link, const wxString& user);
  ServerPollingPause(const ServerPollingPause&) = delete;
  ServerPollingPause& operator=(const ServerPollingPause&) = delete;

  bool Paused() const { return m_paused; }
  // The state restored at the end: 1 on, 0 off.
  int PreviousState() const { return m_previous; }
  // Ends the pause. False when the server did not confirm that polling, on before, is
  // switched back on (it may be off still): the caller tells the operator.
  [[nodiscard]] bool Restore();

 private:
  CJsonClient& m_link;
  wxString m_user;
  bool m_paused = false;
  int m_previous = 1;
};

}  // namespace vigil
