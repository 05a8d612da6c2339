// The program's own pthread_create: see thread_start_gate.h.
#include "thread_start_gate.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vigil::test::thread_start_gate {
namespace {

// Set by Arm() and taken by the first pthread_create after it.
std::atomic<bool> g_armed{false};
std::mutex g_lock;
std::condition_variable g_cv;
bool g_open = true;

// Carries the caller's routine and argument to the new thread, which frees it.
struct Start {
  void* (*routine)(void*);
  void* argument;
};

void* HeldStart(void* raw) {
  // Copied and freed before the routine runs, since a routine may end its thread without
  // returning.
  const Start start = *static_cast<Start*>(raw);
  delete static_cast<Start*>(raw);
  {
    std::unique_lock lock(g_lock);
    g_cv.wait(lock, [] { return g_open; });
  }
  return start.routine(start.argument);
}

}  // namespace

void Arm() {
  {
    std::lock_guard guard(g_lock);
    // Closed before arming; in the other order a thread could be picked while the gate still stood
    // open and run straight through.
    g_open = false;
  }
  g_armed = true;
}

void Open() {
  g_armed = false;
  {
    std::lock_guard guard(g_lock);
    g_open = true;
  }
  g_cv.notify_all();
}

}  // namespace vigil::test::thread_start_gate

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  // RTLD_NEXT skips this definition; calling pthread_create by name here would recurse.
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  using namespace vigil::test::thread_start_gate;
  // The exchange lets just one of several concurrent creators take the arming.
  if (!g_armed.exchange(false)) return real(thread, attributes, routine, argument);
  auto* start = new Start{routine, argument};
  const int rc = real(thread, attributes, HeldStart, start);
  // No thread started, so HeldStart will not free it.
  if (rc != 0) delete start;
  return rc;
}
