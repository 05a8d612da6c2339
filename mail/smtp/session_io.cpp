// Sending bytes and reading replies on a session, plain or through TLS.
#include "session_io.h"

#include "events.h"
#include "frame.h"
#include "reply_parser.h"
#include "socket_layer.h"
#include "trace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vigil::smtp {
namespace {

void DrainWake(SmtpSession& s) {
  uint64_t value = 0;
  if (s.wakeFd >= 0) (void)::read(s.wakeFd, &value, sizeof value);
}

// A wait of the TLS reader or writer: a cancel that came before it does not count, one
// that comes while it waits ends it.
uint32_t WaitTls(SmtpSession& s, bool forWrite, int timeoutMs) {
  s.cancelRequested = false;
  return WaitSocket(s, forWrite, timeoutMs, true);
}

// Receives up to `length` bytes. Returns 0 with `received` > 0, or an error code
// (QZ_ERROR_CONNECTION_CLOSED when the server closed the connection). Through TLS a
// cancel during a wait ends the read with QZ_ERROR_OPERATION_CANCELED and
// SMTP_EVENT_CANCEL; on a plain socket only `honourCancel` makes the wait look at it.
uint32_t ReceiveSome(SmtpSession& s, char* buffer, size_t length, size_t& received, int timeoutMs,
                     bool honourCancel) {
  received = 0;
  for (;;) {
    if (s.tlsActive && s.tls) {
      const TlsChannel::Step step = s.tls->Read(buffer, length, received);
      if (step == TlsChannel::Step::Done) return 0;
      if (step == TlsChannel::Step::Closed) return QZ_ERROR_CONNECTION_CLOSED;
      if (step == TlsChannel::Step::Failed) return QZ_ERROR_SECURITY_DECRYPTION;
      const uint32_t rc = WaitTls(s, step == TlsChannel::Step::WantWrite, timeoutMs);
      if (rc == QZ_ERROR_OPERATION_CANCELED && !s.abortRequested) {
        FireEvent(s, SMTP_EVENT_CANCEL, rc);
      }
      if (rc != 0) return rc;
      continue;
    }
    const ssize_t n = ::recv(s.sock, buffer, length, 0);
    {
      const int err = errno;
      TraceSocketCall(n, err, "recv(%d, %zu, 0)", s.sock, length);
      errno = err;
    }
    if (n > 0) {
      received = static_cast<size_t>(n);
      return 0;
    }
    if (n == 0) return QZ_ERROR_CONNECTION_CLOSED;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return ToErrorCode(net::WsaError(errno));
    const uint32_t rc = WaitSocket(s, false, timeoutMs, honourCancel);
    if (rc != 0) return rc;
  }
}

struct ReplyCodeMap {
  int code;
  uint32_t error;
};

constexpr ReplyCodeMap kReplyErrors[] = {
    {421, QZ_ERROR_SERVICE_UNAVAILABLE},     {450, QZ_ERROR_MAILBOX_UNAVAILABLE},
    {451, QZ_ERROR_COMMAND_ABORTED},         {452, QZ_ERROR_INSUFFICIENT_STORAGE},
    {552, QZ_ERROR_INSUFFICIENT_STORAGE},    {500, QZ_ERROR_INVALID_COMMAND},
    {501, QZ_ERROR_INVALID_COMMAND},         {502, QZ_ERROR_INVALID_COMMAND},
    {504, QZ_ERROR_INVALID_COMMAND},         {503, QZ_ERROR_INVALID_COMMAND_SEQUENCE},
    {505, QZ_ERROR_AUTHENTICATION_REQUIRED}, {530, QZ_ERROR_AUTHENTICATION_REQUIRED},
    {535, QZ_ERROR_AUTHENTICATION_FAILED},   {550, QZ_ERROR_INVALID_SENDER},
    {551, QZ_ERROR_RELAY_NOT_AUTHORIZED},    {572, QZ_ERROR_RELAY_NOT_AUTHORIZED},
    {553, QZ_ERROR_INVALID_DOMAIN},          {554, QZ_ERROR_SERVER_TRANSACTION_FAILED},
};

}  // namespace

namespace {

// Seconds as milliseconds, capped at the largest wait (a connect stores any timeout).
int Milliseconds(int32_t seconds) {
  return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(seconds) * 1000, INT32_MAX));
}

}  // namespace

int ReplyTimeoutMs(const SmtpSession& s) {
  return Milliseconds(s.timeout > 0 ? s.timeout : SMTP_TIMEOUT);
}

int DataTimeoutMs(const SmtpSession& s) { return s.timeout > 0 ? Milliseconds(s.timeout) : -1; }

uint32_t ReplyCodeError(int code) {
  for (const ReplyCodeMap& entry : kReplyErrors) {
    if (entry.code == code) return entry.error;
  }
  if (code >= 100 && code <= 399) return 0;
  return QZ_ERROR_UNEXPECTED_SERVER_RESPONSE;
}

uint32_t WaitSocket(SmtpSession& s, bool forWrite, int timeoutMs, bool honourCancel) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (s.abortRequested) return QZ_ERROR_OPERATION_CANCELED;
    if (honourCancel && s.cancelRequested) return QZ_ERROR_OPERATION_CANCELED;
    int remaining = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      remaining = left > 0 ? static_cast<int>(left) : 0;
    }
    switch (net::WaitFd(s.sock, s.wakeFd, forWrite, remaining)) {
      case net::Wait::Ready: return 0;
      case net::Wait::Timeout: return QZ_ERROR_OPERATION_TIMEOUT;
      case net::Wait::Failed: return ToErrorCode(net::WsaError(errno));
      case net::Wait::Woken:
        DrainWake(s);
        break;  // checked at the top: abort, or a cancel this wait honours
    }
  }
}

uint32_t SendAll(SmtpSession& s, const char* data, size_t length, int timeoutMs,
                 bool honourCancel) {
  size_t offset = 0;
  uint32_t rc = 0;
  const bool tls = s.tlsActive && s.tls;
  const bool wasBlocking = s.blocking;
  if (tls) {
    // The TLS writer first waits for writability.
    s.blocking = true;
    rc = WaitTls(s, true, timeoutMs);
  }
  while (offset < length && rc == 0) {
    if (tls) {
      size_t written = 0;
      const TlsChannel::Step step = s.tls->Write(data + offset, length - offset, written);
      if (step == TlsChannel::Step::Done) {
        offset += written;
      } else if (step == TlsChannel::Step::WantRead || step == TlsChannel::Step::WantWrite) {
        rc = WaitTls(s, step == TlsChannel::Step::WantWrite, timeoutMs);
      } else {
        rc = step == TlsChannel::Step::Closed ? QZ_ERROR_CONNECTION_CLOSED
                                              : QZ_ERROR_SECURITY_ENCRYPTION;
      }
      continue;
    }
    const ssize_t n = ::send(s.sock, data + offset, length - offset, MSG_NOSIGNAL);
    {
      const int err = errno;
      TraceSocketCall(n, err, "send(%d, %zu, 0)", s.sock, length - offset);
      errno = err;
    }
    if (n > 0) {
      offset += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      rc = WaitSocket(s, true, timeoutMs, honourCancel);
    } else {
      rc = ToErrorCode(net::WsaError(n < 0 ? errno : EPIPE));
    }
  }
  if (tls) s.blocking = wasBlocking;
  if (rc == QZ_ERROR_OPERATION_TIMEOUT) {
    s.timedOut = true;
    FireEvent(s, SMTP_EVENT_TIMEOUT, rc);
  } else if (rc == QZ_ERROR_OPERATION_CANCELED && (tls || s.abortRequested)) {
    // A cancel on a plain socket comes only to the data writer, which reports it itself
    // once it has reset the session.
    FireEvent(s, SMTP_EVENT_CANCEL, rc);
  }
  return rc;
}

int32_t ReadReply(SmtpSession& s) {
  if (!s.replyPending) return s.lastCode;
  s.replyPending = false;
  s.blocking = true;
  s.status = SMTP_STATUS_READ;
  const int timeoutMs = ReplyTimeoutMs(s);

  ReplyParser parser;
  char chunk[kLineBufferSize];
  size_t bytesRead = 0;
  ReplyParser::State state = ReplyParser::State::NeedMore;
  uint32_t error = 0;
  while (state == ReplyParser::State::NeedMore) {
    // A reply that never ends (a server sending continuation lines without end) would
    // hold the session for ever: past this size it is refused as malformed.
    if (bytesRead >= kMaxReplyBytes) {
      state = ReplyParser::State::Invalid;
      break;
    }
    // The code and its separator are read a byte at a time, the rest in chunks; bytes
    // after the end of the reply are not kept.
    const size_t want = bytesRead < 4 ? 1 : sizeof chunk;
    size_t received = 0;
    error = ReceiveSome(s, chunk, want, received, timeoutMs, false);
    if (error != 0) break;
    for (size_t i = 0; i < received && state == ReplyParser::State::NeedMore; ++i) {
      state = parser.Feed(chunk[i]);
    }
    bytesRead += received;
  }
  s.blocking = false;
  s.status = SMTP_STATUS_IDLE;
  if (error != 0) {
    if (error == QZ_ERROR_OPERATION_TIMEOUT) {
      s.timedOut = true;
      SetError(error);
      FireEvent(s, SMTP_EVENT_TIMEOUT, error);
    }
    SetError(error);
    return SMTP_ERROR;
  }
  if (state == ReplyParser::State::Invalid) {
    SetError(QZ_ERROR_INVALID_SERVER_RESPONSE);
    FireEvent(s, SMTP_EVENT_COMMAND, QZ_ERROR_INVALID_SERVER_RESPONSE);
    return SMTP_ERROR;
  }
  s.lastCode = parser.Code();
  s.resultText = parser.Text();
  const uint32_t replyError = ReplyCodeError(s.lastCode);
  FireEvent(s, SMTP_EVENT_COMMAND, replyError);
  if (replyError != 0) {
    SetError(replyError);
    return SMTP_ERROR;
  }
  return s.lastCode;
}

int32_t SendCommand(SmtpSession& s, const char* command, const char* param) {
  if (s.replyPending || !command || !*command) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return SMTP_ERROR;
  }
  if (s.dataOpen) {
    SetError(QZ_ERROR_ALREADY_IN_PROGRESS);
    return SMTP_ERROR;
  }
  const size_t commandLength = std::strlen(command);
  const bool withParam = param && *param;
  const size_t paramLength = withParam ? std::strlen(param) : 0;
  if (commandLength + 2 >= kLineBufferSize ||
      (withParam && commandLength + paramLength + 3 >= kLineBufferSize)) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return SMTP_ERROR;
  }
  std::string line(command, commandLength);
  if (withParam) {
    line += ' ';
    line.append(param, paramLength);
  }
  line += "\r\n";
  const uint32_t rc = SendAll(s, line.data(), line.size(), ReplyTimeoutMs(s), false);
  if (rc != 0) {
    SetError(rc);
    return SMTP_ERROR;
  }
  s.replyPending = true;
  return ReadReply(s);
}

}  // namespace vigil::smtp
