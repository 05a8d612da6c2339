// One-call submission: compose, connect, log in, send, disconnect.
#include "mailsend.h"

#include "compose.h"
#include "connect.h"
#include "frame.h"
#include "session.h"

#include <mutex>
#include <string>

using namespace vigil::smtp;

namespace {

// Submissions run one after another. They are serialised by a lock of their own rather
// than the library lock, so that SmtpCancel and SmtpGetTransferStatus from other threads
// are not held up for the length of a network dialogue.
std::mutex& SubmissionLock() {
  static std::mutex lock;
  return lock;
}

int32_t Fail(uint32_t error) {
  SetError(error);
  return SMTP_ERROR;
}

// Logs in when the server record names a user, then sends the message.
uint32_t Deliver(HCLIENT client, const SMTPSERVERA& server, const std::string& sender,
                 const std::string& recipients, const std::string& message) {
  auto session = FindSession(client, true);
  if (!session) return LastError();
  // Nothing is sent to a TLS server whose certificate could not be verified, unless the
  // caller declared the site trusted.
  if (const uint32_t rc = CertificateBlocksLogin(*session)) return rc;
  if (server.lpszUserName && *server.lpszUserName &&
      SmtpAuthenticateA(client, SMTP_AUTH_LOGIN, server.lpszUserName,
                        server.lpszPassword ? server.lpszPassword : "") == SMTP_ERROR) {
    return LastError();
  }
  if (SmtpSendMessageA(client, sender.c_str(), recipients.c_str(), message.data(),
                       static_cast<uint32_t>(message.size()), SMTP_MESSAGE_HGLOBAL) ==
      SMTP_ERROR) {
    return LastError();
  }
  return 0;
}

}  // namespace

extern "C" {

int32_t SmtpSubmitMessageExA(const SMTPSERVERA* lpServer, const SMTPMESSAGEEXA* lpMessageEx,
                             uint32_t dwReserved, SMTPEVENTPROC lpEventProc, uintptr_t dwParam) try {
  if (!IsInitialized()) return Fail(QZ_ERROR_NETWORK_NOT_INITIALIZED);
  if (!lpServer || !lpMessageEx || dwReserved != 0 || lpMessageEx->dwSize != SMTPMESSAGEEX_SIZE) {
    return Fail(QZ_ERROR_INVALID_PARAMETER);
  }
  ComposeInput input;
  input.from = lpMessageEx->lpszFrom;
  input.to = lpMessageEx->lpszTo;
  input.cc = lpMessageEx->lpszCc;
  input.bcc = lpMessageEx->lpszBcc;
  input.date = lpMessageEx->lpszDate;
  input.subject = lpMessageEx->lpszSubject;
  input.headers = lpMessageEx->lpszHeaders;
  input.text = lpMessageEx->lpszText;
  input.html = lpMessageEx->lpszHTML;
  input.attach = lpMessageEx->lpszAttach;
  input.charSet = lpMessageEx->nCharSet;
  input.encoding = lpMessageEx->nEncType;
  std::string sender;
  if (const uint32_t rc = CheckSubmission(input, sender)) return Fail(rc);

  std::lock_guard guard(SubmissionLock());
  std::string message;
  std::string recipients;
  uint32_t error = ComposeSubmission(input, message, recipients);
  HCLIENT client = INVALID_CLIENT;
  if (error == 0) {
    client = SmtpConnectA(lpServer->lpszHostName, lpServer->nHostPort, lpServer->nTimeout,
                          lpServer->dwOptions, nullptr, nullptr);
    if (client == INVALID_CLIENT) error = LastError();
  }
  if (lpEventProc) lpEventProc(client, SMTP_EVENT_CONNECT, error, dwParam);
  if (error == 0) {
    SmtpRegisterEvent(client, SMTP_EVENT_PROGRESS, lpEventProc, dwParam);
    error = Deliver(client, *lpServer, sender, recipients, message);
  }
  if (lpEventProc) lpEventProc(client, SMTP_EVENT_DISCONNECT, 0, dwParam);
  if (client != INVALID_CLIENT) SmtpDisconnect(client);
  SetError(error);
  return error ? SMTP_ERROR : 0;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpSubmitMessageA(const SMTPSERVERA* lpServer, const SMTPMESSAGEA* lpMessage,
                           SMTPEVENTPROC lpEventProc, uintptr_t dwParam) try {
  if (!IsInitialized()) return Fail(QZ_ERROR_NETWORK_NOT_INITIALIZED);
  if (!lpServer || !lpMessage) return Fail(QZ_ERROR_INVALID_PARAMETER);
  SMTPMESSAGEEXA ex{};
  ex.dwSize = SMTPMESSAGEEX_SIZE;
  ex.lpszFrom = lpMessage->lpszFrom;
  ex.lpszTo = lpMessage->lpszTo;
  ex.lpszCc = lpMessage->lpszCc;
  ex.lpszBcc = lpMessage->lpszBcc;
  ex.lpszSubject = lpMessage->lpszSubject;
  ex.lpszText = lpMessage->lpszText;
  ex.lpszHTML = lpMessage->lpszHTML;
  ex.lpszAttach = lpMessage->lpszAttach;
  ex.nCharSet = lpMessage->nCharSet;
  ex.nEncType = lpMessage->nEncType;
  return SmtpSubmitMessageExA(lpServer, &ex, 0, lpEventProc, dwParam);
} SMTP_EXPORT_CATCH(-1)

}  // extern "C"
