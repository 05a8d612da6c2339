// Message transfer on an open session: MAIL, RCPT, DATA with dot-stuffing, the
// end-of-data marker, whole messages from memory or files, and transfer counters.
#include "transfer.h"

#include "address.h"
#include "dot_stuffer.h"
#include "events.h"
#include "frame.h"
#include "mailsend.h"
#include "session_io.h"
#include "platform/clipboard.h"
#include "tasks.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil::smtp {
namespace {

// Drives a mail transaction in the order SMTP demands: SmtpCreateMessageA sends MAIL,
// SmtpAddRecipientA sends RCPT for each usable address, WriteData opens DATA and streams the body,
// and CloseMessage sends the marker and reads the server's verdict. SmtpSendMessageA runs the
// whole chain in one call. Session fields tie the steps together: messageCreated and
// acceptedRecipients must be set before data may flow, dataOpen keeps DATA from being sent twice,
// and stuffState decides which marker ends the message. The byte counters and ticks feed
// SmtpGetTransferStatus.
constexpr size_t kChunk = kLineBufferSize;

int32_t Fail(uint32_t error) {
  SetError(error);
  return SMTP_ERROR;
}

// Sends message data: opens DATA on the first call, stuffs and sends in pieces whose
// stuffed form fits the line buffer. Returns the input length, or -1.
int32_t WriteData(SmtpSession& s, const char* data, size_t length) {
  if (s.sock < 0) return Fail(QZ_ERROR_CONNECTION_CLOSED);
  if (!s.messageCreated) return Fail(QZ_ERROR_NO_RETURN_ADDRESS);
  if (s.acceptedRecipients <= 0) return Fail(QZ_ERROR_NO_VALID_RECIPIENTS);
  if (!s.dataOpen) {
    const int32_t code = SendCommand(s, "DATA", nullptr);
    if (code == SMTP_ERROR) return SMTP_ERROR;
    // The go-ahead for data is a 3xx reply (354 in SMTP); after any other code the server would
    // read message lines as commands.
    if (code < 300 || code > 399) return Fail(QZ_ERROR_UNEXPECTED_SERVER_RESPONSE);
    s.dataOpen = true;
    // The first byte of a message counts as the start of a line, so a leading dot is stuffed too:
    // ".x" has to travel as "..x".
    s.stuffState = DotStuffer::kAfterLf;
  }
  DotStuffer stuffer(s.stuffState);
  std::string out;
  out.reserve(kChunk);
  for (size_t offset = 0; offset < length;) {
    // Half a buffer of input leaves room for stuffing to add one byte per input byte and still fit
    // the kChunk bytes reserved in `out`.
    const size_t piece = std::min(kChunk / 2, length - offset);
    out.clear();
    stuffer.Stuff(data + offset, piece, out);
    // Each piece first waits for the socket to take data; a cancel asked for before or
    // during that wait stops the write.
    s.status = SMTP_STATUS_WRITE;
    s.blocking = true;
    uint32_t rc = WaitSocket(s, true, DataTimeoutMs(s), true);
    if (rc == 0 && s.cancelRequested) rc = QZ_ERROR_OPERATION_CANCELED;
    // Tells a failed wait from a failed send, which decides below whether an event still has to be
    // fired here.
    const bool waited = rc == 0;
    if (waited) rc = SendAll(s, out.data(), out.size(), DataTimeoutMs(s), true);
    s.blocking = false;
    s.status = SMTP_STATUS_IDLE;
    // An abort also arrives as a canceled operation, but it must not reset the session; it falls
    // through to the plain failure branch.
    if (rc == QZ_ERROR_OPERATION_CANCELED && !s.abortRequested) {
      // The session is reset first (an open message reconnects it), then the cancel is
      // reported. Through TLS the writer has already fired its event.
      const bool reported = waited && s.tlsActive;
      SmtpReset(s.handle);
      // Set after the reset, whose own commands may change the last error, so that an event
      // handler finds the cancel.
      SetError(QZ_ERROR_OPERATION_CANCELED);
      if (!reported) FireEvent(s, SMTP_EVENT_CANCEL, QZ_ERROR_OPERATION_CANCELED);
      return Fail(QZ_ERROR_OPERATION_CANCELED);
    }
    if (rc != 0) {
      s.dataOpen = false;
      if (!waited && rc == QZ_ERROR_OPERATION_TIMEOUT) {
        s.timedOut = true;
        SetError(rc);
        FireEvent(s, SMTP_EVENT_TIMEOUT, rc);
      } else if (!waited && rc == QZ_ERROR_OPERATION_CANCELED) {
        FireEvent(s, SMTP_EVENT_CANCEL, rc);  // an abort
      }
      return Fail(rc);
    }
    offset += piece;
  }
  // The cast loses nothing: SmtpWrite passes a positive int32_t and SmtpAppendMessageA at most
  // kChunk bytes.
  return static_cast<int32_t>(length);
}

uint32_t ReadFileSource(const char* name, std::string& out) {
  if (!name || !*name) return QZ_ERROR_INVALID_FILE_NAME;
  struct stat st{};
  if (::stat(name, &st) != 0) return QZ_ERROR_FILE_NOT_FOUND;
  // Directories, pipes and devices are refused, because the read below relies on a size known in
  // advance.
  if (!S_ISREG(st.st_mode)) return QZ_ERROR_INVALID_FILE_TYPE;
  // Message sizes and transfer counters are 32-bit.
  if (static_cast<uint64_t>(st.st_size) > UINT32_MAX) return QZ_ERROR_OUT_OF_MEMORY;
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return QZ_ERROR_ACCESS_DENIED;
  out.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    // A signal that interrupts the read is no error; the same position is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // Falling short means a read error or a file that shrank after stat. Bytes added after stat are
  // ignored, since the buffer keeps the size stat gave.
  if (done != out.size()) return QZ_ERROR_FILE_READ_FAILED;
  return 0;
}

}  // namespace

uint32_t LoadMessageSource(const void* message, uint32_t size, uint32_t options,
                           std::string& out) try {
  out.clear();
  // Only the low 16 bits choose the source; higher option bits are ignored here.
  switch (options & 0xFFFF) {
    case SMTP_MESSAGE_DEFAULT:
    case SMTP_MESSAGE_MEMORY:
    case SMTP_MESSAGE_HGLOBAL: {
      // There is no movable global memory here: a "global" block is a plain pointer.
      if (!message) return QZ_ERROR_INVALID_PARAMETER;
      const char* bytes = static_cast<const char*>(message);
      // A size of 0 means NUL-terminated text. With an explicit size, NUL bytes inside the data
      // are kept: size 5 on "ab\0cd" takes all five bytes.
      out.assign(bytes, size ? size : std::strlen(bytes));
      return 0;
    }
    case SMTP_MESSAGE_FILE: return ReadFileSource(static_cast<const char*>(message), out);
    case SMTP_MESSAGE_CLIPBOARD:
      switch (ReadClipboardText(out)) {
        case ClipboardResult::Ok: return 0;
        case ClipboardResult::Empty: return QZ_ERROR_CLIPBOARD_EMPTY;
        case ClipboardResult::Unavailable: break;
      }
      return QZ_ERROR_CLIPBOARD_UNAVAILABLE;
    default: return QZ_ERROR_INVALID_PARAMETER;
  }
} catch (const std::bad_alloc&) {
  // Leaves no partial message behind when memory runs out, here or in ReadFileSource.
  out.clear();
  return QZ_ERROR_OUT_OF_MEMORY;
}

int32_t CloseMessage(SmtpSession& s) {
  // The marker must stand on a line of its own: data that ended with its line end gets
  // only ".", a lone CR is completed first, and any other data gets CR LF before it. No
  // empty line is added, so the server receives the message exactly as it was given.
  const char* marker = s.stuffState == DotStuffer::kAfterLf   ? ".\r\n"
                       : s.stuffState == DotStuffer::kAfterCr ? "\n.\r\n"
                                                              : "\r\n.\r\n";
  const uint32_t rc = SendAll(s, marker, std::strlen(marker), ReplyTimeoutMs(s), false);
  // Cleared before the result is tested, so the data phase counts as over even when the marker
  // could not be sent.
  s.dataOpen = false;
  if (rc != 0) return Fail(rc);
  s.replyPending = true;
  // Stops the clock before waiting for the reply, so the time the server takes to accept the
  // message does not lower the reported rate.
  s.endTick = NowTicks();
  return ReadReply(s);
}

}  // namespace vigil::smtp

using namespace vigil::smtp;

extern "C" {

int32_t SmtpCreateMessageA(HCLIENT hClient, const char* lpszSender, uint32_t dwMessageSize,
                           uint32_t /*dwReserved*/) try {
  auto session = FindSession(hClient, true);
  if (!session) return SMTP_ERROR;
  SmtpSession& s = *session;
  s.acceptedRecipients = 0;
  s.bytesTotal = 0;
  s.bytesCopied = 0;
  s.startTick = 0;
  s.endTick = 0;
  std::string address;
  // A null, empty or "<>" sender leaves `address` empty and gives "FROM:<>", the null return path
  // that SMTP uses for delivery reports.
  if (lpszSender && *lpszSender && std::strcmp(lpszSender, "<>") != 0) {
    const uint32_t rc = BareAddress(lpszSender, address);
    if (rc != 0) return Fail(rc);
    if (address.size() >= 121) return Fail(QZ_ERROR_INVALID_PARAMETER);
  }
  s.messageCreated = false;
  // Drops any transaction still open on the server, which would otherwise refuse a second MAIL.
  // The reply is not examined; the one to MAIL decides.
  SendCommand(s, "RSET", nullptr);
  std::string param = "FROM:<" + address + ">";
  if (s.extended) {
    if ((s.extOptions & SMTP_EXTOPT_SIZE) && dwMessageSize != 0) {
      param += " SIZE=" + std::to_string(dwMessageSize);
    }
    if (s.extOptions & SMTP_EXTOPT_DSN) {
      if (s.deliveryOptions & SMTP_RETURN_MESSAGE) {
        param += " RET=FULL";
      } else if (s.deliveryOptions & SMTP_RETURN_HEADERS) {
        param += " RET=HDRS";
      }
    }
  }
  const int32_t code = SendCommand(s, "MAIL", param.c_str());
  // Any other reply code is still returned to the caller, but messageCreated stays false, and
  // SmtpAddRecipientA then fails with QZ_ERROR_NO_RETURN_ADDRESS.
  if (code >= 200 && code <= 299) {
    s.messageCreated = true;
    s.startTick = NowTicks();
    s.endTick = 0;
  }
  return code;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpAddRecipientA(HCLIENT hClient, const char* lpszAddress) try {
  auto session = FindSession(hClient, true);
  if (!session) return SMTP_ERROR;
  SmtpSession& s = *session;
  if (!lpszAddress || !*lpszAddress) return Fail(QZ_ERROR_INVALID_PARAMETER);
  if (!s.messageCreated) return Fail(QZ_ERROR_NO_RETURN_ADDRESS);
  int32_t result = SMTP_ERROR;
  for (const std::string& piece : SplitAddressList(lpszAddress)) {
    std::string address;
    // An overlong or unparsable piece is skipped, not fatal: the rest of the list still gets its
    // RCPT.
    if (piece.size() > 127 || BareAddress(piece, address) != 0) continue;
    std::string param = "TO:<" + address + ">";
    if (s.extended && (s.extOptions & SMTP_EXTOPT_DSN)) {
      const uint32_t notify = s.deliveryOptions & 0x0F;
      // Compared as a whole value, because the DSN extension does not let NEVER be combined with
      // other conditions.
      if (notify == SMTP_NOTIFY_NEVER) {
        param += " NOTIFY=NEVER";
      } else {
        std::string list;
        if (notify & SMTP_NOTIFY_SUCCESS) list += "SUCCESS";
        if (notify & SMTP_NOTIFY_FAILURE) list += list.empty() ? "FAILURE" : ",FAILURE";
        if (notify & SMTP_NOTIFY_DELAY) list += list.empty() ? "DELAY" : ",DELAY";
        // Success plus delay gives " NOTIFY=SUCCESS,DELAY ORCPT=rfc822;" followed by the address.
        // With no condition chosen, nothing is added and the server's default applies.
        if (!list.empty()) param += " NOTIFY=" + list + " ORCPT=rfc822;" + address;
      }
    }
    const int32_t code = SendCommand(s, "RCPT", param.c_str());
    if (code >= 200 && code <= 299) {
      ++s.acceptedRecipients;
      // With several recipients, the code of the last accepted one is returned.
      result = code;
    }
  }
  // Only this call's pieces count: recipients accepted by an earlier call do not.
  if (result == SMTP_ERROR) return Fail(QZ_ERROR_NO_VALID_RECIPIENTS);
  // One accepted address makes the call a success, so an error left by a refused piece is cleared.
  SetError(0);
  return result;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpWrite(HCLIENT hClient, const void* lpBuffer, int32_t cbBuffer) try {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  if (!lpBuffer) return Fail(QZ_ERROR_INVALID_BUFFER);
  if (cbBuffer <= 0) return Fail(QZ_ERROR_BUFFER_TOO_SMALL);
  return WriteData(*s, static_cast<const char*>(lpBuffer), static_cast<size_t>(cbBuffer));
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpCloseMessage(HCLIENT hClient) try {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  return CloseMessage(*s);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpAppendMessageA(HCLIENT hClient, const void* lpvMessage, uint32_t dwMessageSize,
                           uint32_t dwOptions) try {
  auto session = FindSession(hClient, true);
  if (!session) return SMTP_ERROR;
  SmtpSession& s = *session;
  std::string message;
  const uint32_t rc = LoadMessageSource(lpvMessage, dwMessageSize, dwOptions, message);
  if (rc != 0) return Fail(rc);
  // Added to, not set: several appends may build one message, and the total grows with each. The
  // counters measure the caller's bytes, before dot-stuffing.
  s.bytesTotal += static_cast<uint32_t>(message.size());
  for (size_t offset = 0; offset < message.size();) {
    const size_t chunk = std::min(kChunk, message.size() - offset);
    if (WriteData(s, message.data() + offset, chunk) == SMTP_ERROR) return SMTP_ERROR;
    // Catches a cancel that WriteData did not report, such as one requested while its last piece
    // was going out.
    if (s.cancelRequested) {
      SmtpReset(s.handle);
      FireEvent(s, SMTP_EVENT_CANCEL, QZ_ERROR_OPERATION_CANCELED);
      return Fail(QZ_ERROR_OPERATION_CANCELED);
    }
    offset += chunk;
    s.bytesCopied += static_cast<uint32_t>(chunk);
    FireEvent(s, SMTP_EVENT_PROGRESS, 0);
    if (!TaskCheckpoint()) return Fail(QZ_ERROR_OPERATION_CANCELED);
  }
  SetError(0);
  return 0;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpSendMessageA(HCLIENT hClient, const char* lpszSender, const char* lpszRecipient,
                         const void* lpvMessage, uint32_t dwMessageSize, uint32_t dwOptions) try {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  std::string message;
  // Loaded before MAIL is sent, so an unreadable source fails without starting a transaction and
  // the real size is known for SIZE=.
  const uint32_t rc = LoadMessageSource(lpvMessage, dwMessageSize, dwOptions, message);
  if (rc != 0) return Fail(rc);
  if (message.empty()) {
    return Fail((dwOptions & 0xFFFF) == SMTP_MESSAGE_FILE ? QZ_ERROR_FILE_EMPTY
                                                          : QZ_ERROR_NO_MESSAGE_TEXT);
  }
  const uint32_t size = static_cast<uint32_t>(message.size());
  // The chain stops at the first SMTP_ERROR. The append takes the bytes already loaded, so a file
  // or the clipboard is read only once; size is not 0 here, so it is never taken as NUL-terminated
  // text.
  if (SmtpCreateMessageA(hClient, lpszSender, size, 0) == SMTP_ERROR ||
      SmtpAddRecipientA(hClient, lpszRecipient) == SMTP_ERROR ||
      SmtpAppendMessageA(hClient, message.data(), size, SMTP_MESSAGE_MEMORY) == SMTP_ERROR ||
      SmtpCloseMessage(hClient) == SMTP_ERROR) {
    return SMTP_ERROR;
  }
  SetError(0);
  return 0;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpGetTransferStatus(HCLIENT hClient, SMTPTRANSFERSTATUS* lpStatus) try {
  auto s = FindSession(hClient, false);
  if (!s) return SMTP_ERROR;
  if (!lpStatus) return Fail(QZ_ERROR_INVALID_PARAMETER);
  *lpStatus = SMTPTRANSFERSTATUS{};
  const uint32_t copied = s->bytesCopied;
  // Raising the total to at least `copied` keeps the unsigned subtraction for the estimate from
  // wrapping around.
  lpStatus->dwBytesTotal = std::max(s->bytesTotal.load(), copied);
  lpStatus->dwBytesCopied = copied;
  const int64_t start = s->startTick;
  // No MAIL has been accepted yet, so there is no clock to compute from; the byte counts alone are
  // returned.
  if (start == 0) return 0;
  // While the message is still open endTick is 0 and the current time stands in for it.
  const int64_t end = s->endTick ? s->endTick.load() : NowTicks();
  const uint32_t elapsed = static_cast<uint32_t>((end - start) / 1000);
  lpStatus->dwTimeElapsed = elapsed;
  if (elapsed == 0) return 0;
  // Whole seconds throughout: 4500 ticks give 4 seconds, 8000 bytes copied give 2000 per second,
  // and with a total of 20000 the remaining 12000 need 6 seconds.
  lpStatus->dwBytesPerSecond = copied / elapsed;
  // When fewer bytes than seconds have passed the rate rounds down to 0; the estimate is then a
  // fixed 3600 instead of a division by zero.
  lpStatus->dwTimeEstimated = (copied && lpStatus->dwBytesPerSecond)
                                  ? (lpStatus->dwBytesTotal - copied) / lpStatus->dwBytesPerSecond
                                  : 3600;
  return 0;
} SMTP_EXPORT_CATCH(-1)

}  // extern "C"
