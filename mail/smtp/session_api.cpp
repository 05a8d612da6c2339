// Exported session functions: connect, commands and replies, status and options.
#include "mailsend.h"

#include "address.h"
#include "connect.h"
#include "frame.h"
#include "session.h"
#include "session_io.h"
#include "socket_layer.h"
#include "trace.h"
#include "transfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace vigil::smtp;

namespace {

// Copies `text` into a caller buffer of `size` bytes, truncated; returns the length.
int32_t CopyOut(const std::string& text, char* buffer, int32_t size) {
  // `size` must be at least 1: with 0 the subtraction gives -1, which the cast turns into a huge
  // length. With size 5, "Hello" is stored as "Hell" and 4 is returned.
  const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int32_t>(length);
}

// Sends `verb` with the bare address and returns the reply code. The buffer receives what stands
// between the first '<' and the next '>' of the reply text, so "Name <box>" gives "box".
int32_t QueryAddress(HCLIENT hClient, const char* verb, const char* address, char* buffer,
                     int32_t size) {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  if (!buffer || size < 1) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return SMTP_ERROR;
  }
  // Emptied early, so that each later failure leaves a valid empty string.
  buffer[0] = '\0';
  if (!address) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return SMTP_ERROR;
  }
  std::string bare;
  const uint32_t rc = BareAddress(address, bare);
  if (rc != 0 || bare.size() > 127) {
    SetError(rc ? rc : QZ_ERROR_INVALID_ADDRESS);
    return SMTP_ERROR;
  }
  const int32_t code = SendCommand(*s, verb, bare.c_str());
  // Covers SMTP_ERROR as well as 1xx and 3xx replies, which are passed on with the buffer still
  // empty.
  if (code < 200 || code > 299) return code;
  const size_t open = s->resultText.find('<');
  // A positive reply without a bracketed address still counts as a failure, as there is nothing to
  // hand back.
  if (open == std::string::npos) {
    SetError(QZ_ERROR_FEATURE_NOT_SUPPORTED);
    return SMTP_ERROR;
  }
  // Without a closing bracket the rest of the text is taken.
  const size_t close = s->resultText.find('>', open + 1);
  CopyOut(s->resultText.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                    : close - open - 1),
          buffer, size);
  return code;
}

int32_t WaitReady(HCLIENT hClient, bool forWrite, int32_t timeoutSeconds, uint32_t* avail) {
  auto s = FindSession(hClient, true);
  if (!s) return 0;
  if (avail) *avail = 0;
  if (s->blocking) {
    SetError(QZ_ERROR_OPERATION_IN_PROGRESS);
    return 0;
  }
  if (s->sock < 0) return 0;
  // Data already held by the TLS channel would not show up in a wait on the socket, so it is
  // checked first. `avail` stays 0 in this case.
  if (!forWrite && s->tlsActive && s->tls && s->tls->HasPending()) return 1;
  // Without a positive timeout a write check only polls, while a read check waits up to 15 ms.
  const int timeoutMs = timeoutSeconds > 0 ? timeoutSeconds * 1000 : (forWrite ? 0 : 15);
  // The -1 stands in place of the wake-up descriptor, so SmtpCancel does not cut this wait short.
  if (vigil::smtp::net::WaitFd(s->sock, -1, forWrite, timeoutMs) != vigil::smtp::net::Wait::Ready) {
    return 0;
  }
  // FIONREAD counts bytes at the socket, which under TLS are still encrypted. If the query fails
  // or finds none, the result is still 1 with `avail` at 0.
  if (!forWrite && avail && s->connected) {
    int pending = 0;
    const int rc = ::ioctl(s->sock, FIONREAD, &pending);
    vigil::smtp::TraceSocketCall(rc, errno, "ioctlsocket(%d, FIONREAD) = %d", s->sock, pending);
    if (rc == 0 && pending > 0) {
      *avail = static_cast<uint32_t>(pending);
    }
  }
  return 1;
}

}  // namespace

extern "C" {

HCLIENT SmtpAsyncConnectA(const char* lpszHostName, int32_t nRemotePort, int32_t nTimeout,
                          uint32_t dwOptions, const char* lpszLocalName,
                          const SECURITYCREDENTIALSA* lpCredentials, SMTPEVENTTARGET* hEventWnd,
                          uint32_t uEventMsg) try {
  return ConnectSession(lpszHostName, nRemotePort, nTimeout, dwOptions, lpszLocalName,
                        lpCredentials, hEventWnd, uEventMsg);
} SMTP_EXPORT_CATCH(-1)

HCLIENT SmtpConnectA(const char* lpszHostName, int32_t nRemotePort, int32_t nTimeout,
                     uint32_t dwOptions, const char* lpszLocalName,
                     const SECURITYCREDENTIALSA* lpCredentials) try {
  // Same path as the asynchronous form, but with no event target and no message number.
  return ConnectSession(lpszHostName, nRemotePort, nTimeout, dwOptions, lpszLocalName,
                        lpCredentials, nullptr, 0);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpDisconnect(HCLIENT hClient) try {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  s->status = SMTP_STATUS_DISCONNECT;
  // After a cancel, an abort or a timeout the polite goodbye is skipped, since it could wait for a
  // full reply timeout.
  if (!s->cancelRequested && !s->abortRequested && !s->timedOut && s->connected) {
    // SendCommand refuses to run while a message is open or a reply is pending, so both are
    // settled before QUIT. Its result is ignored because the session is released either way.
    if (s->dataOpen) CloseMessage(*s);
    s->replyPending = false;
    SendCommand(*s, "QUIT", nullptr);
  }
  ReleaseSession(*s);
  return 0;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpCommandA(HCLIENT hClient, const char* lpszCommand, const char* lpszParam) try {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  // Returns codes 100 to 399. Other replies give SMTP_ERROR, but their code and text are still
  // stored in the session.
  return SendCommand(*s, lpszCommand, lpszParam);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpGetResultCode(HCLIENT hClient) try {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  // With no reply pending this returns the stored code, even one that made the command fail: after
  // a 550 reply SmtpCommandA gives SMTP_ERROR and this gives 550.
  return ReadReply(*s);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpGetResultStringA(HCLIENT hClient, char* lpszMessage, int32_t cbMessage) try {
  auto s = FindSession(hClient, true);
  if (!s) return 0;
  if (!lpszMessage || cbMessage <= 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The return value is ignored because an error reply such as 550 also yields SMTP_ERROR, yet its
  // text is wanted. If the read itself fails, the text of the previous reply is returned.
  if (s->replyPending) ReadReply(*s);
  return CopyOut(s->resultText, lpszMessage, cbMessage);
} SMTP_EXPORT_CATCH(0)

int32_t SmtpGetTimeout(HCLIENT hClient) try {
  auto s = FindSession(hClient, true);
  return s ? s->timeout : -1;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpSetTimeout(HCLIENT hClient, int32_t nTimeout) try {
  auto s = FindSession(hClient, true);
  if (!s) return -1;
  // Negative values become 0 and 1000 becomes 600. Zero selects the default SMTP_TIMEOUT for
  // replies, but an unlimited wait in DataTimeoutMs.
  s->timeout = std::clamp(nTimeout, 0, 600);
  return 0;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpIsBlocking(HCLIENT hClient) try {
  auto s = FindSession(hClient, false);
  return s && s->blocking ? 1 : 0;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpIsConnected(HCLIENT hClient) try {
  auto s = FindSession(hClient, true);
  return s && s->connected ? 1 : 0;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpIsReadable(HCLIENT hClient, int32_t nTimeout, uint32_t* lpdwAvail) try {
  return WaitReady(hClient, false, nTimeout, lpdwAvail);
} SMTP_EXPORT_CATCH(0)

int32_t SmtpIsWritable(HCLIENT hClient, int32_t nTimeout) try {
  return WaitReady(hClient, true, nTimeout, nullptr);
} SMTP_EXPORT_CATCH(0)

int32_t SmtpGetStatus(HCLIENT hClient) try {
  auto s = FindSession(hClient, false);
  return s ? s->status.load() : -1;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpReset(HCLIENT hClient) try {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  // The flag is not cleared here, so a session that timed out cannot be revived by a reset.
  if (s->timedOut) {
    SetError(QZ_ERROR_OPERATION_TIMEOUT);
    return SMTP_ERROR;
  }
  s->cancelRequested = false;
  // While message data is open the server would read RSET as message text, and SendCommand would
  // refuse it, so the connection is made anew first.
  if (s->dataOpen && ReconnectSession(*s) == SMTP_ERROR) return SMTP_ERROR;
  s->messageCreated = false;
  s->acceptedRecipients = 0;
  return SendCommand(*s, "RSET", nullptr);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpCancel(HCLIENT hClient) try {
  if (hClient == INVALID_CLIENT) {
    SetError(QZ_ERROR_OPERATION_NOT_BLOCKING);
    return SMTP_ERROR;
  }
  auto s = FindSession(hClient, false);
  if (!s) return SMTP_ERROR;
  // The flag must be set before the wake-up: WaitSocket drains the descriptor and then tests the
  // flag, so in the reverse order it could find nothing and go back to sleep. Waits that do not
  // honour a cancel, such as a plain reply read, carry on.
  s->cancelRequested = true;
  // An eventfd takes writes of exactly eight bytes and adds them to its counter, so several
  // cancels are drained by one read.
  const uint64_t one = 1;
  if (s->wakeFd >= 0) (void)::write(s->wakeFd, &one, sizeof one);
  return 0;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpGetExtendedOptions(HCLIENT hClient, uint32_t* lpdwOptions) try {
  auto s = FindSession(hClient, true);
  if (!s) return 0;
  // Cleared before the checks, so a caller on a session without extensions reads 0 along with the
  // error. SmtpGetDeliveryOptions leaves the caller's value alone in that case.
  if (lpdwOptions) *lpdwOptions = 0;
  if (!s->extended) {
    SetError(QZ_ERROR_OPTION_NOT_SUPPORTED);
    return 0;
  }
  if (!lpdwOptions) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  *lpdwOptions = s->extOptions;
  return 1;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpGetDeliveryOptions(HCLIENT hClient, uint32_t* lpdwOptions) try {
  auto s = FindSession(hClient, true);
  if (!s) return 0;
  if (!s->extended) {
    SetError(QZ_ERROR_OPTION_NOT_SUPPORTED);
    return 0;
  }
  if (!lpdwOptions) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  *lpdwOptions = s->deliveryOptions;
  return 1;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpSetDeliveryOptions(HCLIENT hClient, uint32_t dwOptions) try {
  auto s = FindSession(hClient, true);
  if (!s) return 0;
  if (!s->extended || !(s->extOptions & SMTP_EXTOPT_DSN)) {
    SetError(QZ_ERROR_OPTION_NOT_SUPPORTED);
    return 0;
  }
  // SMTP_NOTIFY_NEVER excludes every other bit, so it is accepted only alone.
  if ((dwOptions & SMTP_NOTIFY_NEVER) && (dwOptions & ~SMTP_NOTIFY_NEVER)) {
    SetError(QZ_ERROR_INVALID_OPTION);
    return 0;
  }
  // Only stored here; nothing is sent to the server.
  s->deliveryOptions = dwOptions;
  return 1;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpExpandAddressA(HCLIENT hClient, const char* lpszAddress, char* lpszBuffer,
                           int32_t cbBuffer) try {
  return QueryAddress(hClient, "EXPN", lpszAddress, lpszBuffer, cbBuffer);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpVerifyAddressA(HCLIENT hClient, const char* lpszAddress, char* lpszBuffer,
                           int32_t cbBuffer) try {
  return QueryAddress(hClient, "VRFY", lpszAddress, lpszBuffer, cbBuffer);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpGetCurrentDateA(char* lpszDate, int32_t cbMaxDate) try {
  if (!lpszDate || cbMaxDate <= 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Fixed English names keep the date independent of the process locale, unlike strftime.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) {
    lpszDate[0] = '\0';
    return 0;
  }
  // Worked example: 19800 seconds east gives west = -19800 and offset = 330 minutes, printed as
  // +0530. West 18000 gives 300 minutes and -0500, and UTC itself prints +0000.
  const long west = -local.tm_gmtoff;  // seconds west of UTC, daylight saving included
  const long offset = (west < 0 ? -west : west) / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d %c%04ld",
                kDays[local.tm_wday], local.tm_mday, kMonths[local.tm_mon],
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                west > 0 ? '-' : '+', (offset / 60) * 100 + offset % 60);
  // The full text has 31 characters with a four-digit year, so a buffer under 32 bytes gets it cut
  // short.
  return CopyOut(text, lpszDate, cbMaxDate);
} SMTP_EXPORT_CATCH(-1)

}  // extern "C"
