#pragma once
// Jobs of another thread run on the UI thread, the calling thread waiting for each, so
// that a job may use what only the UI thread uses (the program's database connection,
// the name tables, message boxes). The UI thread runs them as it handles its events, or
// at once where it waits for the calling thread's work without handling its events
// (RunWaiting). Once the calls are given up (the UI thread is about to wait for the
// calling thread and will run no more of them), a call not yet started returns at once
// without running its job; one under way finishes.
#include <functional>
#include <memory>

namespace vigil {

class UiThreadCalls {
 public:
  // Has the UI thread run `run` when it may run the jobs: at once, or later.
  using Schedule = std::function<void(std::function<void()> run)>;

  // The UI thread runs the jobs as it handles its events; with `schedule`, when that
  // says (a window may have to wait for its code below to return first).
  explicit UiThreadCalls(Schedule schedule = {});
  ~UiThreadCalls();  // gives the calls up
  UiThreadCalls(const UiThreadCalls&) = delete;
  UiThreadCalls& operator=(const UiThreadCalls&) = delete;

  // On another thread: runs `job` on the UI thread and waits for it. True when it ran;
  // false when the calls were given up before it started.
  bool Call(std::function<void()> job);
  // On the UI thread: runs the jobs waiting now.
  void RunWaiting();
  // Gives up the calls waiting and those to come.
  void GiveUp();

 private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace vigil
