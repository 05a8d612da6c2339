#pragma once
// The link's waits (for a reply, a connection, the link itself, the pause between a
// controller's tries) last up to seconds. They wait in slices of at most
// kLinkWaitSliceMs and, on the program's main thread, call the wait hook after each
// slice, so that the program can keep its windows drawn meanwhile. The link knows
// nothing of windows: the hook is a plain function that the program's composition sets.
//
// An exchange with the server (the link held for one request and its reply, or a run of
// them such as loading the network table) tells the program when it becomes long: when
// it still waits on the main thread once it has lasted a first slice, the busy hooks'
// `begin` is called, and when the exchange ends, their `end`. A short exchange calls neither, so
// the program becomes busy (and takes input from its windows) only for long ones.
#include <functional>

namespace vigil {

constexpr int kLinkWaitSliceMs = 50;

using LinkWaitHook = std::function<void()>;

// Sets the hook (empty: none) and returns the one it replaces. Set on the main thread.
LinkWaitHook SetLinkWaitHook(LinkWaitHook hook);

// Calls the hook when one is set and the caller is the main thread, not from inside the
// hook itself; other threads' waits call nothing.
void CallLinkWaitHook();

// Sleeps `milliseconds` in slices, calling the hook after each.
void LinkPause(int milliseconds);

struct LinkBusyHooks {
  std::function<void()> begin;
  std::function<void()> end;
};

// Sets the busy hooks (empty: none) and returns the ones they replace. Set on the main
// thread, never during an exchange.
LinkBusyHooks SetLinkBusyHooks(LinkBusyHooks hooks);

// Marks an exchange for as long as it lives. On the main thread the outermost one counts
// (exchanges inside it are part of it); on other threads it does nothing.
class LinkExchange {
 public:
  LinkExchange();
  ~LinkExchange();
  LinkExchange(const LinkExchange&) = delete;
  LinkExchange& operator=(const LinkExchange&) = delete;

 private:
  bool m_outermost = false;
};

}  // namespace vigil
