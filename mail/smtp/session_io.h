#pragma once
// Byte transport and the command/reply exchange of a session.
#include "session.h"

#include <cstddef>
#include <cstdint>

namespace vigil::smtp {

constexpr size_t kLineBufferSize = 8192;
// The most bytes one reply may take; a longer one is QZ_ERROR_INVALID_SERVER_RESPONSE.
constexpr size_t kMaxReplyBytes = 256 * 1024;

// Waits until the session's socket is ready. A negative time-out waits without limit.
// Returns 0, QZ_ERROR_OPERATION_TIMEOUT, QZ_ERROR_OPERATION_CANCELED (an abort, or a
// cancel when `honourCancel`), or a socket-layer error code.
uint32_t WaitSocket(SmtpSession& s, bool forWrite, int timeoutMs, bool honourCancel);

// Sends all of `data` (through TLS when active). Returns 0 or an error code; a time-out
// marks the session timed out and fires SMTP_EVENT_TIMEOUT, a cancel fires
// SMTP_EVENT_CANCEL.
uint32_t SendAll(SmtpSession& s, const char* data, size_t length, int timeoutMs,
                 bool honourCancel);

// Reads a pending reply (SmtpGetResultCode): its code, or -1 with the last error set.
int32_t ReadReply(SmtpSession& s);

// Sends "command[ param]\r\n" and reads the reply (SmtpCommandA).
int32_t SendCommand(SmtpSession& s, const char* command, const char* param);

// Reply-wait time of the session in milliseconds (0 seconds counts as 20).
int ReplyTimeoutMs(const SmtpSession& s);
// Data and TLS wait time in milliseconds (0 seconds means no limit, -1).
int DataTimeoutMs(const SmtpSession& s);

// The error that a reply code maps to: 0 for success codes (100..399).
uint32_t ReplyCodeError(int code);

}  // namespace vigil::smtp
