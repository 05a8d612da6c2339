// Trace file of the library.
#include "trace.h"

#include "mailsend.h"
#include "socket_layer.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace vigil::smtp {
namespace {

// Keeps one process-wide log stream behind a mutex, shared by reference count. EnableTrace opens
// it and raises the count, DisableTrace lowers the count and closes the stream at zero, and the
// writers append lines in between. The atomic `on` lets them leave early without taking the lock;
// because the file may close right after that test, `file` is tested again under the lock. Hiding
// credentials is counted per thread, so one thread's login does not blank the dumps of another.
struct TraceState {
  std::mutex lock;
  FILE* file = nullptr;
  int count = 0;
  uint32_t flags = 0;
  std::atomic<bool> on{false};
};

TraceState& State() {
  static TraceState state;
  return state;
}

// A count rather than a flag: nested TraceSecrets scopes keep dumps hidden until the outermost one
// ends.
thread_local int t_secrets = 0;

void WriteLine(TraceState& t, uint32_t flags, const char* text) {
  // TRACE_HEXDUMP only switches dumps on, so it is masked out of the printed number.
  std::fprintf(t.file, "[%u] %s\n", flags & ~static_cast<uint32_t>(TRACE_HEXDUMP), text);
  // Flushed after every line, so that lines already written survive a crash of the process.
  std::fflush(t.file);
}

}  // namespace

int32_t EnableTrace(const char* fileName, uint32_t flags) {
  if (!fileName || !*fileName) return 0;
  TraceState& t = State();
  std::lock_guard guard(t.lock);
  // While a file is open, a further call keeps that file whatever fileName says; it only raises
  // the count and replaces the flags.
  if (!t.file) {
    const int fd = ::open(fileName, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    t.file = ::fdopen(fd, "a");
    if (!t.file) {
      ::close(fd);
      return 0;
    }
  }
  ++t.count;
  t.flags = flags;
  t.on = true;
  return 1;
}

int32_t DisableTrace() {
  TraceState& t = State();
  std::lock_guard guard(t.lock);
  if (t.count <= 0) return 0;
  if (--t.count == 0) {
    t.on = false;
    std::fclose(t.file);
    t.file = nullptr;
    t.flags = 0;
  }
  return 1;
}

bool TraceOn() { return State().on; }

namespace {

// Writes one line to the trace file, if it is still open.
void WriteTraced(uint32_t flags, const char* text) {
  TraceState& t = State();
  std::lock_guard guard(t.lock);
  if (t.file) WriteLine(t, flags, text);
}

}  // namespace

void TraceMessage(uint32_t flags, const char* format, ...) {
  if (!State().on) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  WriteTraced(flags, text);
}

void TraceSocketCall(long result, int err, const char* format, ...) {
  if (!State().on) return;
  char call[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(call, sizeof call, format, args);
  va_end(args);
  char text[1024];
  if (result < 0) {
    std::snprintf(text, sizeof text, "%s returned %ld, error %u", call, result, net::WsaError(err));
  } else {
    std::snprintf(text, sizeof text, "%s returned %ld", call, result);
  }
  WriteTraced(TRACE_INFO, text);
}

void TraceData(const void* data, size_t length) {
  TraceState& t = State();
  if (!t.on) return;
  std::lock_guard guard(t.lock);
  if (!t.file || !(t.flags & TRACE_HEXDUMP)) return;
  if (t_secrets > 0) {
    const std::string text = std::to_string(length) + " bytes of credentials not shown";
    WriteLine(t, TRACE_HEXDUMP, text.c_str());
    return;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t offset = 0; offset < length; offset += 16) {
    // The longest row is 16 offset digits, a space, 48 characters of hex, 2 spaces and 16 of text:
    // 83 plus the NUL, well inside 128.
    char line[128];
    int used = std::snprintf(line, sizeof line, "%04zx ", offset);
    for (size_t i = 0; i < 16; ++i) {
      if (offset + i < length) {
        used += std::snprintf(line + used, sizeof line - used, " %02x", bytes[offset + i]);
      } else {
        used += std::snprintf(line + used, sizeof line - used, "   ");
      }
    }
    used += std::snprintf(line + used, sizeof line - used, "  ");
    for (size_t i = 0; i < 16 && offset + i < length; ++i) {
      const unsigned char c = bytes[offset + i];
      line[used++] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    }
    line[used] = '\0';
    WriteLine(t, TRACE_HEXDUMP, line);
  }
}

TraceSecrets::TraceSecrets() { ++t_secrets; }
TraceSecrets::~TraceSecrets() { --t_secrets; }

}  // namespace vigil::smtp
