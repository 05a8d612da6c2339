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
// marks the session timed out and fires SMTP_EVENT_TIMEOUT. Through TLS the writer first
// waits for writability, and a cancel during any of its waits (one that came before does
// not count) fails it and fires SMTP_EVENT_CANCEL; on a plain socket a cancel is looked
// at only with `honourCancel`, while a send would block, and is left to the caller to
// report. An abort fires SMTP_EVENT_CANCEL either way.
uint32_t SendAll(SmtpSession& s, const char* data, size_t length, int timeoutMs,
                 bool honourCancel);

// Reads a pending reply (SmtpGetResultCode): its code, or -1 with the last error set. A
// cancel ends it only through TLS, whose reader gives up a wait that a cancel interrupts
// (QZ_ERROR_OPERATION_CANCELED, SMTP_EVENT_CANCEL).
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
