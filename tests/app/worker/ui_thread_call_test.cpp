// A job of the worker thread handed to the UI thread: it runs there while the UI thread
// handles its events, or where the UI thread waits for the worker without handling them
// (the close's wait); it is given up, not run, once the calls are given up (the UI
// thread then waits for the worker to end).
#include "app/worker/ui_thread_call.h"

#include "test_deadline.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace vigil {
namespace {

using std::chrono::milliseconds;

// Runs `serve` on this thread until `call` is ready or ten seconds have passed.
void ServeUntilReady(std::future<bool>& call, void (*serve)(UiThreadCalls&), UiThreadCalls& calls) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (call.wait_for(milliseconds(10)) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
    serve(calls);
}

TEST(UiThreadCallTest, RunsOnTheUiThreadFromItsEventsOrItsWait) {
  const struct {
    const char* name;
    void (*serve)(UiThreadCalls&);
  } cases[] = {
      {"events", [](UiThreadCalls&) { wxTheApp->ProcessPendingEvents(); }},
      {"wait", [](UiThreadCalls& calls) { calls.RunWaiting(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiThreadCalls calls;
    std::thread::id ranOn;
    auto call = std::async(std::launch::async, [&] { return calls.Call([&] { ranOn = std::this_thread::get_id(); }); });
    ServeUntilReady(call, c.serve, calls);
    ASSERT_EQ(call.wait_for(milliseconds(0)), std::future_status::ready) << "the job never ran";
    EXPECT_TRUE(call.get());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    wxTheApp->ProcessPendingEvents();  // the queued run finds nothing left
  }
}

// With a schedule the UI thread runs the jobs when the schedule says (the program's says:
// once no dialog waits): the job waits while the schedule holds the run.
TEST(UiThreadCallTest, RunsWhenItsScheduleSays) {
  std::vector<std::function<void()>> held;
  UiThreadCalls calls([&held](std::function<void()> run) { held.push_back(std::move(run)); });
  bool ran = false;
  auto call = std::async(std::launch::async, [&] { return calls.Call([&] { ran = true; }); });
  while (held.empty()) wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(call.wait_for(milliseconds(0)), std::future_status::timeout);
  EXPECT_FALSE(ran) << "the job ran before its schedule said";
  held.front()();
  ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(call.get());
  EXPECT_TRUE(ran);
}

TEST(UiThreadCallTest, GivenUpWhenTheProgramCloses) {
  UiThreadCalls calls;
  bool ran = false;
  auto call = std::async(std::launch::async, [&] { return calls.Call([&] { ran = true; }); });
  // The UI thread is busy (handles no events) and then closes.
  EXPECT_EQ(call.wait_for(milliseconds(300)), std::future_status::timeout);
  calls.GiveUp();
  ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the call did not give up";
  EXPECT_FALSE(call.get());
  wxTheApp->ProcessPendingEvents();
  calls.RunWaiting();
  EXPECT_FALSE(ran);
  // A call after the close returns at once.
  EXPECT_FALSE(calls.Call([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  vigil::test::InstallTestDeadline(120);
  wxApp::SetInstance(new wxAppConsole);
  wxInitializer initializer(argc, argv);
  if (!initializer.IsOk()) return 1;
  return RUN_ALL_TESTS();
}
