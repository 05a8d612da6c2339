#include "app/worker/ui_thread_call.h"

#include <wx/app.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vigil {

namespace {

struct CallState {
  std::mutex mutex;
  std::condition_variable finished;
  bool started = false;
  bool done = false;
  bool abandoned = false;
};

}  // namespace

bool CallOnUiThread(std::function<void()> job, const std::atomic<bool>& closing) {
  if (!wxTheApp) return false;
  auto state = std::make_shared<CallState>();
  wxTheApp->CallAfter([state, job = std::move(job)] {
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (state->abandoned) return;
      state->started = true;
    }
    job();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    state->finished.notify_all();
  });
  std::unique_lock<std::mutex> lock(state->mutex);
  while (!state->done) {
    // A job under way finishes; one not yet started is given up at the close.
    if (closing && !state->started) {
      state->abandoned = true;
      return false;
    }
    state->finished.wait_for(lock, std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace vigil
