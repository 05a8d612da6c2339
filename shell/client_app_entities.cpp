// The mail account's start-up steps. The mail settings that keep the account are not
// built yet: the start-up goes on without an account, so no alarm mail is sent.
#include "shell/client_app.h"

namespace vigil {

void CClientApp::InitMailAccount() {}
void CClientApp::ReadMailAccount() {}

}  // namespace vigil
