#pragma once
// The library's trace file (SmtpEnableTrace): one line per traced step, among them one
// after each socket call with its result. Data are dumped in hex only when the trace was
// switched on with TRACE_HEXDUMP, and never while credentials are on their way.
#include <cstddef>
#include <cstdint>

namespace vigil::smtp {

// Opens (appends to) the trace file; 1, or 0 when it cannot be opened.
int32_t EnableTrace(const char* fileName, uint32_t flags);
// Lowers the trace count and closes the file at 0; 0 when no trace was on.
int32_t DisableTrace();
// True while a trace is on (a cheap test before formatting a line).
bool TraceOn();
// Writes a formatted line when a trace is on.
void TraceMessage(uint32_t flags, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes `data` as a hex dump when a trace with TRACE_HEXDUMP is on; inside a
// TraceSecrets scope only the count of bytes left out.
void TraceData(const void* data, size_t length);
// Writes a socket call and its result, with the socket-layer error number when the
// result is negative: "<call> returned <result>[, error <n>]".
void TraceSocketCall(long result, int err, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// While one lives on a thread, data traced by that thread are not dumped (credentials).
class TraceSecrets {
 public:
  TraceSecrets();
  ~TraceSecrets();
  TraceSecrets(const TraceSecrets&) = delete;
  TraceSecrets& operator=(const TraceSecrets&) = delete;
};

}  // namespace vigil::smtp
