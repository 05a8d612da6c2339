/*
 * Passes jobs from a calling thread to the UI thread through a queue and blocks the caller until
 * its job has run or the queue is given up. Call queues the job and posts an event; RunWaiting,
 * reached from that event or called directly, takes jobs off the front and runs them. One mutex
 * guards the queue, givenUp and the two flags of each call.
 */
#include "app/worker/ui_thread_call.h"

#include <wx/app.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace vigil {

namespace {

struct PendingCall {
  std::function<void()> job;
  bool started = false;
  bool done = false;
};

}  // namespace

// Shared with the UI thread's queued runs, which may come after the calls have gone.
struct UiThreadCalls::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<PendingCall>> waiting;
  bool givenUp = false;
  UiThreadCalls::Schedule schedule;

  void RunWaiting() {
    for (;;) {
      std::shared_ptr<PendingCall> call;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (givenUp || waiting.empty()) return;
        call = waiting.front();
        waiting.pop_front();
        // Set under the lock that takes the call off the queue, so GiveUp either drops a call that
        // has not started or leaves its caller waiting for done.
        call->started = true;
      }
      // The mutex is free while the job runs, so other threads can queue calls meanwhile.
      call->job();
      {
        std::lock_guard<std::mutex> lock(mutex);
        call->done = true;
      }
      changed.notify_all();
    }
  }
};

UiThreadCalls::UiThreadCalls(Schedule schedule) : m_shared(std::make_shared<Shared>()) {
  m_shared->schedule = std::move(schedule);
}

UiThreadCalls::~UiThreadCalls() { GiveUp(); }

bool UiThreadCalls::Call(std::function<void()> job) {
  if (!wxTheApp) return false;
  auto call = std::make_shared<PendingCall>();
  call->job = std::move(job);
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->givenUp) return false;
    m_shared->waiting.push_back(call);
  }
  wxTheApp->CallAfter([shared = m_shared] {
    if (shared->schedule) shared->schedule([shared] { shared->RunWaiting(); });
    else shared->RunWaiting();
  });
  std::unique_lock<std::mutex> lock(m_shared->mutex);
  // A job under way finishes; one not yet started is given up with the calls.
  m_shared->changed.wait(lock, [&] { return call->done || (m_shared->givenUp && !call->started); });
  return call->done;
}

void UiThreadCalls::RunWaiting() { m_shared->RunWaiting(); }

void UiThreadCalls::GiveUp() {
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->givenUp = true;
    m_shared->waiting.clear();
  }
  m_shared->changed.notify_all();
}

}  // namespace vigil
