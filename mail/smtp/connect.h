#pragma once
// Opening, negotiating, re-opening and releasing sessions.
#include "session.h"

#include <string>

namespace vigil::smtp {

// Connects and negotiates a new session (SmtpAsyncConnectA). `credentials` may be null.
// With an event target, SMTP_EVENT_CONNECT is delivered to it when the session is up.
HCLIENT ConnectSession(const char* hostName, int32_t port, int32_t timeout, uint32_t options,
                       const char* localName, const SECURITYCREDENTIALSA* credentials,
                       SMTPEVENTTARGET* target, uint32_t message);

// The connect's rules for the port and the options, in their order: implicit TLS is
// TLS; port 465 without SMTP_OPTION_TUNNEL is implicit TLS; port 587 uses EHLO; with
// TLS a port of 0 is 465 (implicit) or 25, and STARTTLS needs EHLO; without TLS a port
// of 0 is 25.
void ApplyConnectRules(int32_t& port, uint32_t& options);

// EHLO/HELO (and STARTTLS) after the greeting: the last reply code, or -1.
int32_t NegotiateHello(SmtpSession& s);

// Reconnects the session to its server (used by a reset with an open message):
// 0, or -1 after releasing the session. Afterwards a session with an event target has
// every event enabled for it; one without has its events disabled.
int32_t ReconnectSession(SmtpSession& s);

// Closes TLS and the socket and frees the handle; the caller's last error survives.
void ReleaseSession(SmtpSession& s);
// Takes a session from a thread that may still be inside a call on it (a task's worker
// that an abort or the library's shutdown did not see end) and disconnects it: its waits
// end, the connection is shut down and the handle finds nothing at once; the socket and
// TLS state go with the record once that thread has let it go, and the handle is not
// given to another session before.
void TakeOverSession(const std::shared_ptr<SmtpSession>& session);

// Which server-certificate problem blocks a login: 0 when the session may send
// credentials, else QZ_ERROR_SECURITY_CERTIFICATE (an unverified TLS server without
// SMTP_OPTION_TRUSTEDSITE).
uint32_t CertificateBlocksLogin(const SmtpSession& s);

// Extension bits announced in an EHLO reply text.
uint32_t ParseExtensions(const std::string& replyText);

}  // namespace vigil::smtp
