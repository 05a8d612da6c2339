// The mail account of the application object: kept in "Default.email" (file mode) or
// the "Email_Account" row (SQL mode), read at start-up into m_mailAccount.
#include "shell/client_app.h"

namespace vigil {

namespace {
constexpr const char* kAccountPathKey = "EmailPara";
}  // namespace

void CClientApp::InitMailAccount() {
  m_bMailAccountInitTold = !MailAccountStore(m_odbc, Dialect(), m_bDbMode)
                                .Init(EntityPath(kAccountPathKey, kMailAccountFileName), m_mailAccount);
}

// Right after the start-up's Init: a failure Init told is not told a second time.
void CClientApp::ReadMailAccount() {
  MailAccountStore(m_odbc, Dialect(), m_bDbMode)
      .Read(EntityPath(kAccountPathKey, kMailAccountFileName), m_mailAccount, !m_bMailAccountInitTold);
}

void CClientApp::ReadMailAccount(MailAccountRecord& rec) {
  MailAccountStore(m_odbc, Dialect(), m_bDbMode)
      .Read(EntityPath(kAccountPathKey, kMailAccountFileName), rec);
}

void CClientApp::WriteMailAccount(const MailAccountRecord& rec) {
  MailAccountStore(m_odbc, Dialect(), m_bDbMode)
      .Write(EntityPath(kAccountPathKey, kMailAccountFileName), rec);
}

}  // namespace vigil
