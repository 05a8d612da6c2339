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

LinkBusyHooks& BusyHooks() {
  static LinkBusyHooks hooks;
  return hooks;
}

using Clock = std::chrono::steady_clock;

// The main thread's exchange: whether one lives, since when, and whether it has called
// `begin`.
struct ExchangeState {
  bool active = false;
  bool busy = false;
  Clock::time_point start{};
};

ExchangeState& Exchange() {
  static ExchangeState state;
  return state;
}

}  // namespace

LinkWaitHook SetLinkWaitHook(LinkWaitHook hook) {
  std::swap(Hook(), hook);
  return hook;
}

LinkBusyHooks SetLinkBusyHooks(LinkBusyHooks hooks) {
  std::swap(BusyHooks(), hooks);
  return hooks;
}

void CallLinkWaitHook() {
  if (!wxThread::IsMain()) return;
  // A wait inside the hooks does not call them again.
  static bool calling = false;
  if (calling) return;
  calling = true;
  // An exchange that still waits after a slice is a long one. (A wait calls the hook also
  // after a slice cut short by what it waited for.)
  ExchangeState& exchange = Exchange();
  if (exchange.active && !exchange.busy && BusyHooks().begin &&
      Clock::now() - exchange.start >= std::chrono::milliseconds(kLinkWaitSliceMs)) {
    exchange.busy = true;
    BusyHooks().begin();
  }
  if (const LinkWaitHook& hook = Hook()) hook();
  calling = false;
}

LinkExchange::LinkExchange() {
  if (!wxThread::IsMain() || Exchange().active) return;
  Exchange().active = true;
  Exchange().start = Clock::now();
  m_outermost = true;
}

LinkExchange::~LinkExchange() {
  if (!m_outermost) return;
  ExchangeState& exchange = Exchange();
  const bool wasBusy = exchange.busy;
  exchange = ExchangeState{};
  if (wasBusy && BusyHooks().end) BusyHooks().end();
}

void LinkPause(int milliseconds) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(kLinkWaitSliceMs)));
    CallLinkWaitHook();
  }
}

}  // namespace vigil
