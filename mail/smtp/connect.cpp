// Session set-up: name resolution, TCP connect with time-out, implicit TLS or STARTTLS,
// greeting and hello negotiation; and the release of a session.
#include "connect.h"

#include "events.h"
#include "frame.h"
#include "session_io.h"
#include "socket_layer.h"
#include "tasks.h"
#include "trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vigil::smtp {
namespace {

// Runs the TLS handshake and the server-certificate check. Returns 0 when TLS is up
// with a valid (or trusted) certificate, QZ_ERROR_SECURITY_CERTIFICATE when TLS is up
// but the certificate failed the check, or another error when TLS could not start.
uint32_t StartTls(SmtpSession& s) {
  if (!s.tls) s.tls = std::make_unique<TlsChannel>();
  uint32_t rc = s.tls->Prepare(s.credentials, (s.options & SMTP_OPTION_SECURE_FALLBACK) != 0);
  if (rc != 0) return rc;
  const std::string target =
      s.credentials.hostName.empty() ? s.hostName : s.credentials.hostName;
  rc = s.tls->Attach(s.sock, target);
  if (rc != 0) return rc;
  for (;;) {
    const TlsChannel::Step step = s.tls->Handshake();
    if (step == TlsChannel::Step::Done) break;
    if (step == TlsChannel::Step::Closed || step == TlsChannel::Step::Failed) {
      return QZ_ERROR_SECURITY_CONTEXT;
    }
    rc = WaitSocket(s, step == TlsChannel::Step::WantWrite, DataTimeoutMs(s), false);
    if (rc == QZ_ERROR_OPERATION_TIMEOUT) {
      s.timedOut = true;
      FireEvent(s, SMTP_EVENT_TIMEOUT, rc);
    }
    if (rc != 0) return rc;
  }
  s.tlsActive = true;
  if (s.options & SMTP_OPTION_TRUSTEDSITE) {
    s.certStatus = SECURITY_CERTIFICATE_VALID;
    return 0;
  }
  s.certStatus = s.tls->CertificateStatus();
  return s.certStatus == SECURITY_CERTIFICATE_VALID ? 0 : QZ_ERROR_SECURITY_CERTIFICATE;
}

// Opens the TCP connection to the stored address. Returns 0 or an error code.
uint32_t OpenConnection(SmtpSession& s) {
  s.sock = net::CreateStreamSocket(s.address.ss_family);
  if (s.sock < 0) return ToErrorCode(net::WsaError(errno));
  s.blocking = true;
  s.replyPending = true;
  s.status = SMTP_STATUS_CONNECT;
  uint32_t rc = 0;
  const int connected =
      ::connect(s.sock, reinterpret_cast<const sockaddr*>(&s.address), s.addressLength);
  const int err = errno;
  TraceSocketCall(connected, err, "connect(%d)", s.sock);
  if (connected != 0) {
    if (err != EINPROGRESS) {
      rc = ToErrorCode(net::WsaError(err));
    } else {
      rc = WaitSocket(s, true, ReplyTimeoutMs(s), false);
      if (rc == 0) {
        int pending = 0;
        socklen_t length = sizeof pending;
        const int read = ::getsockopt(s.sock, SOL_SOCKET, SO_ERROR, &pending, &length);
        TraceSocketCall(read, errno, "getsockopt(%d, SO_ERROR) = %d", s.sock, pending);
        if (pending != 0) rc = ToErrorCode(net::WsaError(pending));
      }
    }
  }
  s.blocking = false;
  if (rc != 0) return rc;
  s.connected = true;
  s.status = SMTP_STATUS_IDLE;
  return 0;
}

// Implicit TLS, greeting and hello on a freshly opened connection: 0 or an error code.
uint32_t StartSession(SmtpSession& s) {
  if ((s.options & SMTP_OPTION_SECURE) && (s.options & SMTP_OPTION_SECURE_IMPLICIT)) {
    const uint32_t rc = StartTls(s);
    if (rc != 0 && rc != QZ_ERROR_SECURITY_CERTIFICATE) return rc;
  }
  if (ReadReply(s) == SMTP_ERROR || NegotiateHello(s) == SMTP_ERROR) {
    const uint32_t rc = LastError();
    return rc ? rc : QZ_ERROR_UNEXPECTED_SERVER_RESPONSE;
  }
  return 0;
}

bool IsValidLocalChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

}  // namespace

uint32_t ParseExtensions(const std::string& replyText) {
  std::string text(replyText);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const struct {
    const char* keyword;
    uint32_t bit;
  } kKeywords[] = {{"EXPN", SMTP_EXTOPT_EXPN},
                   {"VRFY", SMTP_EXTOPT_VRFY},
                   {"DSN", SMTP_EXTOPT_DSN},
                   {"SIZE", SMTP_EXTOPT_SIZE},
                   {"ETRN", SMTP_EXTOPT_ETRN},
                   {"8BITMIME", SMTP_EXTOPT_8BITMIME},
                   {"SMTPUTF8", SMTP_EXTOPT_UTF8},
                   {"STARTTLS", SMTP_EXTOPT_STARTTLS},
                   {"AUTH=LOGIN", SMTP_EXTOPT_AUTHLOGIN},
                   {"AUTH=PLAIN", SMTP_EXTOPT_AUTHPLAIN},
                   {"AUTH=CRAM-MD5", SMTP_EXTOPT_CRAM_MD5},
                   {"AUTH=XOAUTH2", SMTP_EXTOPT_XOAUTH2},
                   {"AUTH=OAUTHBEARER", SMTP_EXTOPT_BEARER}};
  static const struct {
    const char* keyword;
    uint32_t bit;
  } kMethods[] = {{"LOGIN", SMTP_EXTOPT_AUTHLOGIN},
                  {"PLAIN", SMTP_EXTOPT_AUTHPLAIN},
                  {"CRAM-MD5", SMTP_EXTOPT_CRAM_MD5},
                  {"XOAUTH2", SMTP_EXTOPT_XOAUTH2},
                  {"OAUTHBEARER", SMTP_EXTOPT_BEARER}};
  uint32_t bits = 0;
  for (const auto& k : kKeywords) {
    if (text.find(k.keyword) != std::string::npos) bits |= k.bit;
  }
  if (text.find("AUTH ") != std::string::npos) {
    for (const auto& k : kMethods) {
      if (text.find(k.keyword) != std::string::npos) bits |= k.bit;
    }
  }
  return bits;
}

int32_t NegotiateHello(SmtpSession& s) {
  if (s.options & SMTP_OPTION_EXTENDED) s.extended = true;
  std::string argument;
  if (!s.localName.empty()) {
    const uint32_t address = net::ParseIPv4Address(s.localName.c_str());
    argument = address != 0xFFFFFFFFU ? "[" + net::FormatIPv4Address(address) + "]"
                                      : s.localName;
  } else {
    const uint32_t rc = net::LocalHelloName(s.sock, argument);
    if (rc != 0) {
      SetError(rc);
      return SMTP_ERROR;
    }
  }
  const bool explicitTls =
      (s.options & SMTP_OPTION_SECURE) && !(s.options & SMTP_OPTION_SECURE_IMPLICIT);
  int32_t code = SMTP_ERROR;
  if (s.extended) {
    code = SendCommand(s, "EHLO", argument.c_str());
    if (code >= 200 && code <= 299) {
      s.extOptions |= ParseExtensions(s.resultText);
      if (explicitTls && (s.extOptions & SMTP_EXTOPT_STARTTLS)) {
        code = SendCommand(s, "STARTTLS", nullptr);
        if (code < 200 || code > 299) return SMTP_ERROR;
        // Nothing the server sent before the handshake is kept: the reply reader does
        // not buffer beyond a reply, and the channel reads only encrypted records.
        const uint32_t rc = StartTls(s);
        if (rc != 0 && rc != QZ_ERROR_SECURITY_CERTIFICATE) {
          SetError(rc);
          return SMTP_ERROR;
        }
        code = SendCommand(s, "EHLO", argument.c_str());
        if (code == SMTP_ERROR) {
          SetError(QZ_ERROR_UNEXPECTED_SERVER_RESPONSE);
          return SMTP_ERROR;
        }
        s.extOptions = ParseExtensions(s.resultText);
      }
    } else if (s.timedOut || !s.connected) {
      return SMTP_ERROR;
    } else {
      s.options &= ~SMTP_OPTION_EXTENDED;
      s.extended = false;
      SendCommand(s, "RSET", nullptr);
    }
  }
  if (!s.extended) code = SendCommand(s, "HELO", argument.c_str());
  if (code == SMTP_ERROR) return SMTP_ERROR;
  // A session that asked for STARTTLS never goes on in clear: a server that does not
  // offer it (or an attacker who removed it from the reply) fails the connect.
  if (explicitTls && !s.tlsActive) {
    SetError(QZ_ERROR_SECURITY_NOT_INITIALIZED);
    return SMTP_ERROR;
  }
  return code;
}

uint32_t CertificateBlocksLogin(const SmtpSession& s) {
  if (!s.tlsActive || (s.options & SMTP_OPTION_TRUSTEDSITE)) return 0;
  return s.certStatus == SECURITY_CERTIFICATE_VALID ? 0 : QZ_ERROR_SECURITY_CERTIFICATE;
}

void ReleaseSession(SmtpSession& s) {
  const uint32_t saved = LastError();
  // Out of the table first: a take-over (TakeOverSession) then no longer reaches the
  // socket closed below.
  RemoveSessionRecord(s);
  s.events = EventState{};
  if (s.tls) {
    s.tls->Close();
    s.tls.reset();
  }
  s.tlsActive = false;
  net::CloseSocket(s.sock);
  s.sock = -1;
  s.connected = false;
  s.status = SMTP_STATUS_UNUSED;
  SetError(saved);
}

void TakeOverSession(const std::shared_ptr<SmtpSession>& s) {
  // Under the library lock, so that the session is still in the table (not released by
  // its thread meanwhile) when its connection is shut down.
  std::lock_guard guard(LibraryLock());
  if (!RetireSessionRecord(s)) return;
  s->owner = CurrentThreadId();
  s->abortRequested = true;
  s->status = SMTP_STATUS_DISCONNECT;
  const uint64_t one = 1;
  if (s->wakeFd >= 0) (void)::write(s->wakeFd, &one, sizeof one);
  if (s->sock >= 0) ::shutdown(s->sock, SHUT_RDWR);
}

void ApplyConnectRules(int32_t& port, uint32_t& options) {
  if (options & SMTP_OPTION_SECURE_IMPLICIT) options |= SMTP_OPTION_SECURE;
  if (!(options & SMTP_OPTION_TUNNEL) && port == SMTP_PORT_SECURE) {
    options |= SMTP_OPTION_SECURE_IMPLICIT | SMTP_OPTION_SECURE;
  }
  if (port == SMTP_PORT_SUBMIT) options |= SMTP_OPTION_EXTENDED;
  if (options & SMTP_OPTION_SECURE) {
    if (port == 0) {
      port = (options & SMTP_OPTION_SECURE_IMPLICIT) ? SMTP_PORT_SECURE : SMTP_PORT_DEFAULT;
    }
    // STARTTLS is announced only in an EHLO reply.
    if (!(options & SMTP_OPTION_SECURE_IMPLICIT)) options |= SMTP_OPTION_EXTENDED;
  } else if (port == 0) {
    port = SMTP_PORT_DEFAULT;
  }
}

HCLIENT ConnectSession(const char* hostName, int32_t port, int32_t timeout, uint32_t options,
                       const char* localName, const SECURITYCREDENTIALSA* credentials,
                       SMTPEVENTTARGET* target, uint32_t message) {
  if (!IsInitialized()) {
    SetError(QZ_ERROR_NETWORK_NOT_INITIALIZED);
    return INVALID_CLIENT;
  }
  std::string host;
  if (!net::NormalizeHostName(hostName, host)) {
    SetError(QZ_ERROR_INVALID_HOSTNAME);
    return INVALID_CLIENT;
  }
  if ((options & SMTP_OPTION_PREFER_IPV6) && !net::IsIPv6Available()) {
    options &= ~SMTP_OPTION_PREFER_IPV6;
  }
  if (localName) {
    while (*localName && std::isspace(static_cast<unsigned char>(*localName))) ++localName;
  }
  if (target && (!target->lpfnDeliver || message < SMTP_EVENT_MESSAGE_BASE)) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return INVALID_CLIENT;
  }
  ApplyConnectRules(port, options);
  if (options & SMTP_OPTION_SECURE) OPENSSL_init_ssl(0, nullptr);
  if (port < 1 || port > 65535) {
    SetError(QZ_ERROR_INVALID_SERVICE_PORT);
    return INVALID_CLIENT;
  }

  auto session = CreateSessionRecord();
  if (!session) return INVALID_CLIENT;
  AdoptTaskSession(session);
  SmtpSession& s = *session;
  if (localName && *localName) {
    std::string name(localName, strnlen(localName, 255));
    for (const char c : name) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u <= 0x20 || u >= 0x80) {
        ReleaseSession(s);
        SetError(QZ_ERROR_INVALID_HOSTNAME);
        return INVALID_CLIENT;
      }
    }
    bool usable = true;
    for (const char c : name) usable = usable && IsValidLocalChar(c);
    if (usable) s.localName = name;
  }
  // 0 takes the default; a negative timeout is stored as 0, as SmtpSetTimeout stores it.
  s.timeout = timeout == 0 ? SMTP_TIMEOUT : std::max(timeout, 0);
  s.options = options;
  s.port = port;
  s.hostName = host;

  if (options & SMTP_OPTION_SECURE) {
    if (credentials) {
      s.credentials.protocol = credentials->dwProtocol;
      s.credentials.options = credentials->dwOptions;
      s.credentials.hostName = credentials->lpszHostName ? credentials->lpszHostName : "";
      s.credentials.password = credentials->lpszPassword ? credentials->lpszPassword : "";
      s.credentials.certStore = credentials->lpszCertStore ? credentials->lpszCertStore : "";
      s.credentials.certName = credentials->lpszCertName ? credentials->lpszCertName : "";
    }
    if (s.credentials.protocol == 0) s.credentials.protocol = SECURITY_PROTOCOL_DEFAULT;
    s.hasCredentials = credentials != nullptr;
    s.tls = std::make_unique<TlsChannel>();
    const uint32_t rc = s.tls->Prepare(s.credentials, (options & SMTP_OPTION_SECURE_FALLBACK) != 0);
    if (rc != 0) {
      ReleaseSession(s);
      SetError(rc);
      return INVALID_CLIENT;
    }
  }

  uint32_t rc = net::ResolveHost(host, (options & SMTP_OPTION_PREFER_IPV6) != 0, s.address,
                                 s.addressLength);
  if (rc != 0) {
    ReleaseSession(s);
    SetError(QZ_ERROR_INVALID_HOSTNAME);
    return INVALID_CLIENT;
  }
  if (s.address.ss_family != AF_INET6) s.options &= ~SMTP_OPTION_PREFER_IPV6;
  if (s.address.ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(&s.address)->sin6_port = htons(static_cast<uint16_t>(port));
  } else {
    reinterpret_cast<sockaddr_in*>(&s.address)->sin_port = htons(static_cast<uint16_t>(port));
  }
  if (target) {
    s.events.target = target;
    s.events.message = message;
    s.events.mask = 0xFFFFFFFFU;
  }
  rc = OpenConnection(s);
  if (rc == 0) rc = StartSession(s);
  if (rc != 0) {
    if (rc == QZ_ERROR_OPERATION_TIMEOUT && s.status == SMTP_STATUS_CONNECT) {
      FireEvent(s, SMTP_EVENT_TIMEOUT, rc);
    }
    FireEvent(s, SMTP_EVENT_CONNECT, rc);
    ReleaseSession(s);
    SetError(rc);
    return INVALID_CLIENT;
  }
  FireEvent(s, SMTP_EVENT_CONNECT, 0);
  // The last error stays as the connect's steps left it: a client certificate the
  // server asked for and did not get is told there although the connect succeeded.
  return s.handle;
}

int32_t ReconnectSession(SmtpSession& s) {
  s.dataOpen = false;
  s.cancelRequested = false;
  s.replyPending = false;
  if (s.tls) s.tls->Close();
  s.tlsActive = false;
  net::CloseSocket(s.sock);
  s.sock = -1;
  s.connected = false;
  s.extOptions = 0;
  uint32_t rc = 0;
  if (s.options & SMTP_OPTION_SECURE) {
    if (!s.tls) s.tls = std::make_unique<TlsChannel>();
    rc = s.tls->Prepare(s.credentials, (s.options & SMTP_OPTION_SECURE_FALLBACK) != 0);
  }
  if (rc == 0) rc = OpenConnection(s);
  if (rc == 0) rc = StartSession(s);
  // The stored credentials go only to a server whose certificate passed the check (or
  // to a site the caller declared trusted), as for any automatic login.
  if (rc == 0 && s.authenticated) rc = CertificateBlocksLogin(s);
  if (rc == 0 && s.authenticated) {
    const std::string user = s.userName;
    const std::string password = s.password;
    if (SmtpAuthenticateA(s.handle, s.authMethod, user.c_str(), password.c_str()) == SMTP_ERROR) {
      rc = LastError();
    }
  }
  if (rc != 0) {
    ReleaseSession(s);
    SetError(rc);
    return SMTP_ERROR;
  }
  // Events are enabled again for the kept event target and message, with every event in
  // the mask, as SmtpEnableEvents does; a session without a target (blocking mode) has
  // its events disabled as SmtpDisableEvents does: callbacks and mask are cleared.
  if (s.events.target) {
    s.events.mask = 0xFFFFFFFFU;
  } else {
    s.events = EventState{};
  }
  return 0;
}

}  // namespace vigil::smtp
