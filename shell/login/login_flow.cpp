/*
 * Ties showing, minimising and logging in again to the current operator and the event log.
 * WriteOperatorEvent records whichever account is current, so logins are written after the new
 * account is set and logouts before the index returns to 0. The globals set here carry the
 * minimised state and the auto-logout countdown between calls.
 */
#include "shell/login/login_flow.h"

#include "shell/login/login_accounts.h"
#include "shell/operator_event.h"
#include "shell/shell_globals.h"

namespace vigil {

void OnMainWindowShown(CLogin& login, const wxString& autoUser, const wxString& autoPassword,
                       const LoginFlowWindow& window) {
  if (!IsNoLoginAccount(login.UserName(0)) && (g_mainMinimized || !login.m_bLoggedIn)) {
    // The dialog runs only when a command-line word is empty or CheckCredentials refuses the pair.
    const bool accepted =
        (!autoUser.empty() && !autoPassword.empty() &&
         login.CheckCredentials(autoUser, autoPassword)) ||
        (window.runLoginDialog && window.runLoginDialog());
    if (accepted) {
      login.WriteOperatorEvent(kEventLogin);
      login.m_bLoggedIn = 1;
    } else if (window.hideToTray) {
      window.hideToTray();
    }
  }
  g_mainMinimized = 0;
  g_autoLogoutTicks = 5 * g_waitHiding;
}

void OnMainWindowMinimized(CLogin& login) {
  if (login.m_bLoggedIn == 1) {
    login.WriteOperatorEvent(kEventLogout);
    login.m_nCurUser = 0;
    g_loggedOutByMinimize = 1;
  }
  login.m_bLoggedIn = 0;
  g_mainMinimized = 1;
}

void LoginAgain(CLogin& login, const LoginFlowWindow& window) {
  if (login.m_nCurUser > 0) login.WriteOperatorEvent(kEventLogout);
  login.m_nCurUser = 0;
  if (window.runLoginDialog && window.runLoginDialog()) login.WriteOperatorEvent(kEventLogin);
}

}  // namespace vigil
