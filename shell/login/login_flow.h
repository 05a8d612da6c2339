#pragma once
// The login that guards every showing of the main window: a restore or maximise from a
// logged-out state asks for a login (the command-line words first), a minimise logs the
// operator out. The window supplies the dialog and the hiding; the decisions are here.
#include <wx/string.h>

#include <functional>

namespace vigil {

class CLogin;

struct LoginFlowWindow {
  // Runs the login dialog; true when it ended with OK (the operator is then current).
  std::function<bool()> runLoginDialog;
  // Puts the window away after a cancelled login: minimised, and hidden where the tray
  // icon can bring it back.
  std::function<void()> hideToTray;
};

// The window was restored or maximised.
void OnMainWindowShown(CLogin& login, const wxString& autoUser, const wxString& autoPassword,
                       const LoginFlowWindow& window);
// The window was minimised.
void OnMainWindowMinimized(CLogin& login);

// The log-in-again command: logout event for an operator other than account 0, account 0
// current, the login dialog, and a login event on OK.
void LoginAgain(CLogin& login, const LoginFlowWindow& window);

}  // namespace vigil
