#include "link/download/server_polling_pause.h"

#include "link/json_client.h"

namespace vigil {

namespace {
constexpr int kUnreported = -1;
}  // namespace

ServerPollingPause::ServerPollingPause(CJsonClient& link, const wxString& user)
    : m_link(link), m_user(user) {
  ServerLinkState& state = link.State();
  // The reply reports the state from before the change; a reply without it leaves the
  // mark, and the state is then taken as on.
  const int known = state.m_bServerPolling;
  state.m_bServerPolling = kUnreported;
  m_paused = link.SetServerPolling(user, 0, 15, 0) == 1;
  if (state.m_bServerPolling == kUnreported) state.m_bServerPolling = m_paused ? 1 : known;
  m_previous = state.m_bServerPolling;
}

bool ServerPollingPause::Restore() {
  if (!m_paused) return true;
  m_paused = false;
  if (m_link.SetServerPolling(m_user, 0, 15, m_previous) != 1) {
    // No reply: the server may have kept the state of the pause, off, which is the one it
    // had only when polling was off before.
    return m_previous == 0;
  }
  // This reply reports "off", the state during the pause; the state now is the one
  // restored.
  m_link.State().m_bServerPolling = m_previous;
  return true;
}

}  // namespace vigil
