#pragma once
// The link's waits (for a reply, a connection, the link itself, the pause between a
// controller's tries) last up to seconds. They wait in slices of at most
// kLinkWaitSliceMs and, on the program's main thread, call the wait hook after each
// slice, so that the program can keep its windows drawn meanwhile. The link knows
// nothing of windows: the hook is a plain function that the program's composition sets.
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

}  // namespace vigil
