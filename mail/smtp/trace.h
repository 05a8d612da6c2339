#pragma once
// The library's trace file (SmtpEnableTrace): one line per traced step. Credentials and
// message data are never written to it.
#include <cstdint>

namespace vigil::smtp {

// Opens (appends to) the trace file; 1, or 0 when it cannot be opened.
int32_t EnableTrace(const char* fileName, uint32_t flags);
// Lowers the trace count and closes the file at 0; 0 when no trace was on.
int32_t DisableTrace();
// Writes a formatted line when a trace is on.
void TraceMessage(uint32_t flags, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vigil::smtp
