// Trace file of the library.
#include "trace.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace vigil::smtp {
namespace {

struct TraceState {
  std::mutex lock;
  FILE* file = nullptr;
  int count = 0;
};

TraceState& State() {
  static TraceState state;
  return state;
}

}  // namespace

int32_t EnableTrace(const char* fileName, uint32_t /*flags*/) {
  if (!fileName || !*fileName) return 0;
  TraceState& t = State();
  std::lock_guard guard(t.lock);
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
  return 1;
}

int32_t DisableTrace() {
  TraceState& t = State();
  std::lock_guard guard(t.lock);
  if (t.count <= 0) return 0;
  if (--t.count == 0) {
    std::fclose(t.file);
    t.file = nullptr;
  }
  return 1;
}

void TraceMessage(uint32_t flags, const char* format, ...) {
  TraceState& t = State();
  std::lock_guard guard(t.lock);
  if (!t.file) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(t.file, "[%u] %s\n", flags & ~4U, text);
  std::fflush(t.file);
}

}  // namespace vigil::smtp
