#pragma once
// Runs a job of another thread on the UI thread and waits for it, so that the job may
// use what only the UI thread uses (the program's database connection, the name tables,
// message boxes). The wait ends early, with the job not run, when `closing` is set
// first: the UI thread may be waiting for the calling thread to end.
#include <atomic>
#include <functional>

namespace vigil {

// True when the job ran; false when it was given up because `closing` was set.
bool CallOnUiThread(std::function<void()> job, const std::atomic<bool>& closing);

}  // namespace vigil
