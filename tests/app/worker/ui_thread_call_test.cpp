// A job of the worker thread handed to the UI thread: it runs there while the UI thread
// handles its events, and it is given up, not run, when the program closes while the UI
// thread is not handling events (the UI thread then waits for the worker to end).
#include "app/worker/ui_thread_call.h"

#include "test_deadline.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace vigil {
namespace {

using std::chrono::milliseconds;

TEST(UiThreadCallTest, RunsOnTheUiThread) {
  std::atomic<bool> closing{false};
  std::thread::id ranOn;
  auto call = std::async(std::launch::async, [&] {
    return CallOnUiThread([&] { ranOn = std::this_thread::get_id(); }, closing);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (call.wait_for(milliseconds(10)) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
    wxTheApp->ProcessPendingEvents();
  ASSERT_EQ(call.wait_for(milliseconds(0)), std::future_status::ready) << "the job never ran";
  EXPECT_TRUE(call.get());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(UiThreadCallTest, GivenUpWhenTheProgramCloses) {
  std::atomic<bool> closing{false};
  bool ran = false;
  auto call = std::async(std::launch::async, [&] { return CallOnUiThread([&] { ran = true; }, closing); });
  // The UI thread is busy (handles no events) and then closes.
  EXPECT_EQ(call.wait_for(milliseconds(300)), std::future_status::timeout);
  closing = true;
  ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the call did not give up";
  EXPECT_FALSE(call.get());
  wxTheApp->ProcessPendingEvents();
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
