#pragma once
// The record behind a session handle.
#include "mailsend.h"
#include "tls_channel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/socket.h>

namespace vigil::smtp {

// Callbacks and the event target of one session.
struct EventState {
  SMTPEVENTPROC callbacks[8] = {};
  uintptr_t params[8] = {};
  SMTPEVENTTARGET* target = nullptr;
  uint32_t message = 0;
  uint32_t mask = 0;
};

struct SmtpSession {
  HCLIENT handle = INVALID_CLIENT;
  uint32_t index = 0;
  std::atomic<uint32_t> owner{0};

  int sock = -1;
  // Written by SmtpCancel and by task aborts to wake the session's waits at once.
  int wakeFd = -1;

  EventState events;

  int32_t authMethod = SMTP_AUTH_LOGIN;
  sockaddr_storage address{};
  socklen_t addressLength = 0;
  int32_t port = 0;
  uint32_t options = 0;
  uint32_t extOptions = 0;
  uint32_t deliveryOptions = 0;

  std::atomic<uint32_t> bytesTotal{0};
  std::atomic<uint32_t> bytesCopied{0};
  std::atomic<int64_t> startTick{0};
  std::atomic<int64_t> endTick{0};

  bool messageCreated = false;
  bool authenticated = false;
  std::atomic<bool> blocking{false};
  std::atomic<bool> cancelRequested{false};
  // Set when a task is aborted or the library shuts down: every wait ends at once.
  std::atomic<bool> abortRequested{false};
  bool replyPending = false;
  bool connected = false;
  bool extended = false;
  bool dataOpen = false;
  bool timedOut = false;
  std::atomic<int32_t> status{SMTP_STATUS_UNUSED};
  int stuffState = 10;
  int32_t acceptedRecipients = 0;
  int32_t timeout = SMTP_TIMEOUT;
  int32_t lastCode = 0;

  std::string hostName;
  std::string localName;
  std::string userName;
  std::string password;
  std::string resultText;

  // TLS: the channel while one is up, the session's credentials and the result of the
  // last server-certificate check (SECURITY_CERTIFICATE_*, VALID when not checked).
  std::unique_ptr<TlsChannel> tls;
  bool tlsActive = false;
  bool hasCredentials = false;
  CredentialsCopy credentials;
  uint32_t certStatus = SECURITY_CERTIFICATE_VALID;
  std::string certIssuer;
  std::string certSubject;
  std::u16string certIssuerW;
  std::u16string certSubjectW;

  SmtpSession();
  ~SmtpSession();
  SmtpSession(const SmtpSession&) = delete;
  SmtpSession& operator=(const SmtpSession&) = delete;
};

// Milliseconds of a monotonic clock (the transfer and task ticks).
int64_t NowTicks();

}  // namespace vigil::smtp
