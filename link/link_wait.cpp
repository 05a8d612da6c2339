#include "link/link_wait.h"

#include <wx/thread.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace vigil {

namespace {

// Read and written on the main thread only.
LinkWaitHook& Hook() {
  static LinkWaitHook hook;
  return hook;
}

}  // namespace

LinkWaitHook SetLinkWaitHook(LinkWaitHook hook) {
  std::swap(Hook(), hook);
  return hook;
}

void CallLinkWaitHook() {
  if (!wxThread::IsMain()) return;
  // A wait inside the hook does not call it again.
  static bool calling = false;
  const LinkWaitHook& hook = Hook();
  if (!hook || calling) return;
  calling = true;
  hook();
  calling = false;
}

void LinkPause(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(kLinkWaitSliceMs)));
    CallLinkWaitHook();
  }
}

}  // namespace vigil
