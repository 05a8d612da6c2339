// Mails and HTTP notifications sent by the application object.
#include "shell/client_app.h"

#include "platform/message_box.h"
#include "platform/profile.h"
#include "shell/mail/line_notify.h"
#include "shell/mail/mail_sender.h"

namespace vigil {

int CClientApp::SendMail(const wxString& subject, const wxString& text, const wxString& recipient,
                         const wxString& copyTo, const wxString& attachment) {
  wxString error;
  const int result =
      SubmitMail(m_mailAccount, {subject, text, recipient, copyTo, attachment}, error);
  // A zero result shows nothing; otherwise at most the first 127 characters of the error text
  // appear, and the caller gets the result code unchanged either way.
  if (result != 0) MessageBox(error.Left(127), wxString(), MB_OK | MB_ICONINFORMATION);
  return result;
}

int CClientApp::SendLineNotify(uint16_t key, const wxString* token, int packageId, int stickerId,
                               const wxString& message) {
  // InitInstance reads this switch with a default of 0, so without the setting the call ends here
  // and neither token nor key is looked at.
  if (!m_bLineNotify) return 0;
  return SendNotify(AppProfile(), key, token, packageId, stickerId, message);
}

}  // namespace vigil
