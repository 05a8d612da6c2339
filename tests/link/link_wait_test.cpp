// The link's waits call the wait hook between their slices, on the main thread only: the
// wait for a reply the stand-in holds, the wait for the link that another thread's
// exchange holds, the pause between a controller's tries. The stand-in is released from
// inside the hook once it has been called often enough, so no wait depends on how fast
// the machine is.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "link/link_wait.h"
#include "platform/main_thread_answer.h"
#include "link_fixture.h"

namespace vigil::test {
namespace {

const char* kPolling = R"({"c_cmd":1008,"Polling":"N"})";
constexpr int kCallsBeforeRelease = 5;

class LinkWaits : public LinkFixture {
 protected:
  void SetUp() override {
    StartSim();
    CJsonClient::Timings timings = FastTimings();
    timings.receiveTimeoutMs = 10000;
    timings.linkWaitMs = 10000;
    ResetClient(timings);
    m_previous = SetLinkWaitHook([this] {
      ++m_calls;
      if (m_calls == kCallsBeforeRelease && m_release) sim->Control("RELEASE");
    });
  }
  void TearDown() override { SetLinkWaitHook(std::move(m_previous)); }

  // The main thread of the toolkit, so that other threads are told apart.
  wxInitializer m_toolkit;
  LinkWaitHook m_previous;
  int m_calls = 0;
  // Set once the wait under test begins: the control connection's own waits are the
  // main thread's and call the hook too.
  bool m_release = false;
};

TEST_F(LinkWaits, AHeldReplyIsWaitedForInSlicesCallingTheHook) {
  ASSERT_EQ(sim->Control("MISBEHAVE hold"), "OK");
  m_calls = 0;
  m_release = true;
  EXPECT_EQ(Send(kPolling), 1);
  EXPECT_GE(m_calls, kCallsBeforeRelease);
}

TEST_F(LinkWaits, OtherThreadsWaitWithoutTheHook) {
  ASSERT_EQ(sim->Control("MISBEHAVE hold"), "OK");
  std::atomic<int> result = 0;
  std::thread exchange([&] { result = Send(kPolling); });
  ASSERT_EQ(sim->Control("WAIT 1").substr(0, 2), "OK");
  m_calls = 0;  // the control connection's waits are the main thread's
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(m_calls, 0);
  ASSERT_EQ(sim->Control("RELEASE"), "OK");
  exchange.join();
  EXPECT_EQ(result, 1);
}

// While another thread's exchange holds the link, the main thread's wait for it calls
// the hook; once the hook has released the held reply, the link is free.
TEST_F(LinkWaits, TheWaitForTheLinkCallsTheHook) {
  ASSERT_EQ(sim->Control("MISBEHAVE hold"), "OK");
  std::atomic<int> held = 0;
  std::thread exchange([&] { held = Send(kPolling); });
  ASSERT_EQ(sim->Control("WAIT 1").substr(0, 2), "OK");
  m_calls = 0;
  m_release = true;
  EXPECT_EQ(client->EnsureConnected(), 1);
  EXPECT_GE(m_calls, kCallsBeforeRelease);
  exchange.join();
  EXPECT_EQ(held, 1);
}

// Another thread whose connect failed holds the link while it waits for the main
// thread's answer (its address dialog): the main thread's wait for the link gives that
// answer, never waits for it, and then has the link for its own connect.
TEST_F(LinkWaits, TheMainThreadsWaitForTheLinkAnswersTheQuestionOfItsHolder) {
  client->Disconnect();
  state.m_strServerPort = std::to_string(FreeLoopbackPort());
  std::mutex mutex;
  std::condition_variable changed;
  bool workerAsking = false;
  std::vector<bool> answeredOnMain;  // per question, in the order answered
  client->SetAddressPrompt([&](ServerAddress&) {
    if (!wxThread::IsMain()) {
      std::lock_guard<std::mutex> lock(mutex);
      workerAsking = true;
      changed.notify_all();
    }
    return AskMainThread([&] {
             answeredOnMain.push_back(wxThread::IsMain());
             return 0;  // Cancel
           },
                         -1) == 1;
  });
  std::atomic<int> workerResult = -1;
  std::thread worker([&] { workerResult = client->EnsureConnected(); });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return workerAsking; });
  }
  const int mainResult = client->EnsureConnected();
  const std::vector<bool> answeredInTheWait = answeredOnMain;
  // A wait that did not answer leaves the question to the queued call.
  while (workerResult == -1) {
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker.join();
  EXPECT_EQ(workerResult, 0);
  EXPECT_EQ(mainResult, 0) << "the main thread's own dialog, cancelled";
  EXPECT_EQ(answeredInTheWait, (std::vector<bool>{true, true})) << "the worker's question, then the main thread's";
}

// An exchange becomes busy once one of its waits has lasted a slice, and stays so until
// it ends, however many exchanges it holds; a short one, a pause outside exchanges and
// another thread's exchange are never busy.
TEST_F(LinkWaits, OnlyAMainThreadExchangeThatWaitsASliceIsBusyUntilItEnds) {
  int begins = 0, ends = 0;
  bool busyInWait = false;
  const LinkBusyHooks previous = SetLinkBusyHooks({[&] { ++begins; }, [&] { ++ends; }});
  SetLinkWaitHook([&] { busyInWait = busyInWait || begins == ends + 1; });
  const auto start = std::chrono::steady_clock::now();
  {
    LinkExchange exchange;
    LinkExchange inner;
    CallLinkWaitHook();  // a wait that ended at once
  }
  // (On a machine so loaded that the lines above took a slice, the exchange was long.)
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kLinkWaitSliceMs)) {
    EXPECT_EQ(begins, 0);
  }
  begins = ends = 0;
  LinkPause(2 * kLinkWaitSliceMs);
  std::thread([] {
    LinkExchange there;
    LinkPause(2 * kLinkWaitSliceMs);
  }).join();
  EXPECT_EQ(begins, 0);
  EXPECT_EQ(ends, 0);
  {
    LinkExchange exchange;
    {
      LinkExchange inner;
      LinkPause(2 * kLinkWaitSliceMs);
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 0);
    LinkPause(2 * kLinkWaitSliceMs);
    EXPECT_EQ(begins, 1);
  }
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(busyInWait);
  // A request whose reply the stand-in holds is one such exchange.
  begins = ends = 0;
  ASSERT_EQ(sim->Control("MISBEHAVE hold"), "OK");
  SetLinkWaitHook([&] {
    if (begins == 1) sim->Control("RELEASE");
  });
  EXPECT_EQ(Send(kPolling), 1);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  SetLinkBusyHooks(previous);
}

TEST_F(LinkWaits, APauseCallsTheHookAfterEachSlice) {
  const auto start = std::chrono::steady_clock::now();
  LinkPause(5 * kLinkWaitSliceMs);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5 * kLinkWaitSliceMs));
  EXPECT_GE(m_calls, 5);
}

}  // namespace
}  // namespace vigil::test
