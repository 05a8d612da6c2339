// Background tasks: a send on its own thread against aiosmtpd, and suspend, resume,
// abort, the 128-task limit and waits against a scripted server that holds its
// greeting until the test opens a gate. No thread is killed: aborted tasks end at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "mailsend.h"
#include "mailsend_fixture.h"
#include "scripted_server.h"
#include "smtp_peer.h"
#include "test_ca.h"
#include "test_support.h"
#include "thread_start_gate.h"

namespace vigil::test {
namespace {

constexpr uint32_t kForever = 0xFFFFFFFFU;
constexpr char kMessage[] = "Subject: task\r\n\r\nbody\r\n";

class TaskTest : public MailsendTest {
 protected:
  void SetUp() override {
    TestCa::Get();
    MailsendTest::SetUp();
  }
};

// Serves the first connection at once and every later one only after `gate` opens.
ScriptedServer::Script GatedServer(Gate& gate) {
  auto count = std::make_shared<std::atomic<int>>(0);
  return [&gate, count](ScriptedConnection& c) {
    if ((*count)++ > 0) gate.Wait();
    ServeMessages(c);
  };
}

uint32_t StartSend(HCLIENT source, SMTPEVENTPROC proc = nullptr, uintptr_t param = 0) {
  return SmtpAsyncSendMessageA(source, "a@site.test", "b@site.test", kMessage, 0,
                               SMTP_MESSAGE_MEMORY, proc, param);
}

struct Events {
  std::mutex lock;
  std::vector<uint32_t> events;
};

void Record(HCLIENT, uint32_t event, uint32_t, uintptr_t param) {
  auto* e = reinterpret_cast<Events*>(param);
  std::lock_guard guard(e->lock);
  e->events.push_back(event);
}

TEST_F(TaskTest, SendRunsOnItsOwnConnectionAndReportsItsResult) {
  SmtpPeer peer({"--mode", "plain"});
  const HCLIENT source = SmtpConnectA("127.0.0.1", peer.Port(), 5, SMTP_OPTION_EXTENDED, nullptr,
                                      nullptr);
  ASSERT_NE(source, INVALID_CLIENT);
  Events events;
  // The start pauses 50 ms, so that the worker has its copy of the session's settings
  // before the caller goes on.
  const auto before = std::chrono::steady_clock::now();
  const uint32_t id = StartSend(source, Record, reinterpret_cast<uintptr_t>(&events));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
  ASSERT_NE(id, 0u);
  uint32_t elapsed = 0;
  uint32_t error = 1;
  ASSERT_EQ(SmtpTaskWait(id, kForever, 0, &elapsed, &error), 1);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(SmtpGetTaskError(id), 0u);
  EXPECT_EQ(SmtpTaskDone(id), 1u);
  SMTPTRANSFERSTATUS status{};
  EXPECT_EQ(SmtpGetTaskStatus(id, &status), SMTP_TASK_FINISHED);
  EXPECT_EQ(status.dwBytesCopied, sizeof kMessage - 1);
  EXPECT_EQ(peer.Message(1), kMessage);
  std::lock_guard guard(events.lock);
  ASSERT_GE(events.events.size(), 2u);
  EXPECT_EQ(events.events.front(), SMTP_EVENT_CONNECT);
  EXPECT_EQ(events.events.back(), SMTP_EVENT_DISCONNECT);
  SmtpDisconnect(source);
}

TEST_F(TaskTest, SuspendedTaskWaitsUntilResumed) {
  Gate gate;
  ScriptedServer server(GatedServer(gate));
  const HCLIENT source = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(source, INVALID_CLIENT);
  const uint32_t id = StartSend(source);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SmtpTaskSuspend(id), 1);
  gate.Open();
  uint32_t elapsed = 0;
  uint32_t error = 0;
  EXPECT_EQ(SmtpTaskWait(id, kForever, 0, &elapsed, &error), 0);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_TASK_SUSPENDED);
  EXPECT_EQ(SmtpGetTaskStatus(id, nullptr), SMTP_TASK_SUSPENDED);
  uint32_t listed[4] = {};
  EXPECT_EQ(SmtpEnumTasks(listed, 4, SMTP_TASK_SUSPENDED), 1);
  EXPECT_EQ(listed[0], id);
  EXPECT_EQ(SmtpGetTaskError(id), QZ_ERROR_TASK_ACTIVE);
  EXPECT_EQ(SmtpTaskResume(id), 1);
  EXPECT_EQ(SmtpTaskWait(id, kForever, 0, &elapsed, &error), 1);
  EXPECT_EQ(error, 0u);
  SmtpDisconnect(source);
}

// A task whose worker has ended cannot be suspended any more: the suspension is refused
// and the task's result stays readable.
TEST_F(TaskTest, ATaskWhoseThreadEndedIsNotSuspended) {
  SmtpPeer peer({"--mode", "plain"});
  const HCLIENT source = SmtpConnectA("127.0.0.1", peer.Port(), 5, SMTP_OPTION_EXTENDED, nullptr,
                                      nullptr);
  ASSERT_NE(source, INVALID_CLIENT);
  const uint32_t id = StartSend(source);
  ASSERT_NE(id, 0u);
  // A wait without limit returns once the worker has ended.
  ASSERT_EQ(SmtpTaskWait(id, kForever, 0, nullptr, nullptr), 1);
  EXPECT_EQ(SmtpTaskSuspend(id), 0);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_ACCESS_DENIED);
  EXPECT_EQ(SmtpGetTaskError(id), 0u);
  EXPECT_EQ(SmtpTaskResume(id), 1);  // it was never suspended
  SmtpDisconnect(source);
}

// An aborted task ends at once, and still reports its connect and disconnect: only the
// library's shutdown silences a task's callbacks.
TEST_F(TaskTest, AbortEndsAWaitingTaskWithoutKillingItsThread) {
  Gate gate;
  ScriptedServer server(GatedServer(gate));
  const HCLIENT source = SmtpConnectA("127.0.0.1", server.Port(), 0, 0, "client.test", nullptr);
  ASSERT_NE(source, INVALID_CLIENT);
  ASSERT_EQ(SmtpSetTimeout(source, 600), 0);  // only the abort can end the wait for the greeting
  Events events;
  const uint32_t id = StartSend(source, Record, reinterpret_cast<uintptr_t>(&events));
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SmtpTaskAbort(id, kForever), 1);
  EXPECT_EQ(SmtpTaskDone(id), 1u);
  EXPECT_EQ(SmtpGetTaskError(id), QZ_ERROR_OPERATION_CANCELED);
  {
    std::lock_guard guard(events.lock);
    EXPECT_EQ(events.events, (std::vector<uint32_t>{SMTP_EVENT_CONNECT, SMTP_EVENT_DISCONNECT}));
  }
  EXPECT_EQ(SmtpTaskAbort(id, 0), 0);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_TASK_FINISHED);
  gate.Open();
  SmtpDisconnect(source);
}

TEST_F(TaskTest, AtMost128TasksRunAndAFinishedSlotIsReused) {
  Gate gate;
  ScriptedServer server(GatedServer(gate));
  const HCLIENT source = SmtpConnectA("127.0.0.1", server.Port(), 0, 0, "client.test", nullptr);
  ASSERT_NE(source, INVALID_CLIENT);
  ASSERT_EQ(SmtpSetTimeout(source, 600), 0);
  std::vector<uint32_t> ids;
  for (int i = 0; i < 128; ++i) {
    ids.push_back(StartSend(source));
    ASSERT_NE(ids.back(), 0u) << i;
  }
  EXPECT_EQ(StartSend(source), 0u);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_TOO_MANY_THREADS);
  ASSERT_EQ(SmtpTaskAbort(ids[5], kForever), 1);
  const uint32_t reused = StartSend(source);
  EXPECT_NE(reused, 0u);
  EXPECT_EQ(SmtpGetTaskError(ids[5]), QZ_ERROR_INVALID_TASK);  // its slot now holds another task
  gate.Open();
  ids.erase(ids.begin() + 5);
  ids.push_back(reused);
  EXPECT_EQ(SmtpTaskWaitAll(ids.data(), static_cast<int32_t>(ids.size()), kForever, 0), 1);
  for (const uint32_t id : ids) EXPECT_EQ(SmtpGetTaskError(id), 0u) << id;
  SmtpDisconnect(source);
}

// A task whose source session is gone before its worker copies the settings ends with
// QZ_ERROR_INTERNAL_FAILURE and calls back nothing.
TEST_F(TaskTest, ATaskWhoseSourceSessionIsGoneEndsWithoutCallbacks) {
  Gate gate;
  gate.Open();
  ScriptedServer server(GatedServer(gate));
  const HCLIENT source = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(source, INVALID_CLIENT);
  Events events;
  thread_start_gate::Arm();  // the worker waits at its start
  const uint32_t id = StartSend(source, Record, reinterpret_cast<uintptr_t>(&events));
  ASSERT_NE(id, 0u);
  ASSERT_EQ(SmtpDisconnect(source), 0);
  thread_start_gate::Open();
  uint32_t error = 0;
  ASSERT_EQ(SmtpTaskWait(id, kForever, 0, nullptr, &error), 1);
  EXPECT_EQ(error, QZ_ERROR_INTERNAL_FAILURE);
  EXPECT_EQ(server.Connections(), 1u);  // the task never connected
  std::lock_guard guard(events.lock);
  EXPECT_TRUE(events.events.empty());
}

struct HeldConnect {
  Gate reached;  // the task is connected and in its connect callback
  Gate release;  // lets the callback return
  std::atomic<HCLIENT> client{INVALID_CLIENT};
  Events events;
};

void HoldConnect(HCLIENT client, uint32_t event, uint32_t error, uintptr_t param) {
  auto* held = reinterpret_cast<HeldConnect*>(param);
  Record(client, event, error, reinterpret_cast<uintptr_t>(&held->events));
  if (event != SMTP_EVENT_CONNECT) return;
  held->client = client;
  held->reached.Open();
  held->release.Wait();
}

// An abort whose wait ends before the task's thread does takes the task's session over
// and disconnects it: the server sees the connection end while the worker is still held.
TEST_F(TaskTest, AnAbortThatTimesOutDisconnectsTheTasksSession) {
  Gate closed;  // the task's connection has ended on the server's side
  auto count = std::make_shared<std::atomic<int>>(0);
  ScriptedServer server([&closed, count](ScriptedConnection& c) {
    const bool task = (*count)++ > 0;
    c.Send("220 fake.test ready\r\n");
    for (;;) {
      const std::string line = c.ReadLine();
      if (c.Closed()) break;
      c.Send(line == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
    }
    if (task) closed.Open();
  });
  const HCLIENT source = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(source, INVALID_CLIENT);
  HeldConnect held;
  const uint32_t id = StartSend(source, HoldConnect, reinterpret_cast<uintptr_t>(&held));
  ASSERT_NE(id, 0u);
  held.reached.Wait();
  ASSERT_NE(held.client.load(), INVALID_CLIENT);
  EXPECT_EQ(SmtpTaskAbort(id, 100), 0);  // the worker stays in its callback
  closed.Wait();
  SMTPTRANSFERSTATUS status{};
  EXPECT_EQ(SmtpGetTransferStatus(held.client, &status), SMTP_ERROR);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_HANDLE);
  held.release.Open();
  uint32_t error = 0;
  ASSERT_EQ(SmtpTaskWait(id, kForever, 0, nullptr, &error), 1);
  EXPECT_EQ(error, QZ_ERROR_OPERATION_CANCELED);
  {
    std::lock_guard guard(held.events.lock);
    EXPECT_EQ(held.events.events, (std::vector<uint32_t>{SMTP_EVENT_CONNECT, SMTP_EVENT_DISCONNECT}));
  }
  SmtpDisconnect(source);
}

struct HeldDisconnect {
  Gate reached;  // the task has finished and is in its disconnect callback
  Gate release;  // lets the callback return
};

void HoldDisconnect(HCLIENT, uint32_t event, uint32_t, uintptr_t param) {
  if (event != SMTP_EVENT_DISCONNECT) return;
  auto* held = reinterpret_cast<HeldDisconnect*>(param);
  held->reached.Open();
  held->release.Wait();
}

// A task that has finished but whose thread is still winding down (here: in its
// disconnect callback) gives its slot to a new task at once; starting the new task does
// not wait for the old thread.
TEST_F(TaskTest, AFinishedSlotIsReusedWhileItsThreadStillWindsDown) {
  Gate open;
  open.Open();
  ScriptedServer quick(GatedServer(open));  // serves every connection at once
  Gate gate;
  ScriptedServer held(GatedServer(gate));
  const HCLIENT quickSource =
      SmtpConnectA("127.0.0.1", quick.Port(), 5, 0, "client.test", nullptr);
  const HCLIENT heldSource = SmtpConnectA("127.0.0.1", held.Port(), 0, 0, "client.test", nullptr);
  ASSERT_NE(quickSource, INVALID_CLIENT);
  ASSERT_NE(heldSource, INVALID_CLIENT);
  ASSERT_EQ(SmtpSetTimeout(heldSource, 600), 0);
  HeldDisconnect hold;
  std::vector<uint32_t> ids;
  ids.push_back(StartSend(quickSource, HoldDisconnect, reinterpret_cast<uintptr_t>(&hold)));
  for (int i = 1; i < 128; ++i) {
    ids.push_back(StartSend(heldSource));
    ASSERT_NE(ids.back(), 0u) << i;
  }
  hold.reached.Wait();
  EXPECT_EQ(SmtpTaskDone(ids[0]), 1u);
  const uint32_t reused = StartSend(heldSource);
  EXPECT_NE(reused, 0u) << std::hex << SmtpGetLastError();
  hold.release.Open();
  gate.Open();
  ids.erase(ids.begin());
  if (reused) ids.push_back(reused);
  EXPECT_EQ(SmtpTaskWaitAll(ids.data(), static_cast<int32_t>(ids.size()), kForever, 0), 1);
  SmtpDisconnect(quickSource);
  SmtpDisconnect(heldSource);
}

// A wait for a task waits for its thread to wind down (its disconnect callback, QUIT),
// but never longer than asked; several threads may wait for the same task at once.
TEST_F(TaskTest, WaitsForAWindingDownTaskAreBoundedAndShared) {
  Gate open;
  open.Open();
  ScriptedServer server(GatedServer(open));
  const HCLIENT source = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(source, INVALID_CLIENT);
  HeldDisconnect hold;
  const uint32_t id = StartSend(source, HoldDisconnect, reinterpret_cast<uintptr_t>(&hold));
  ASSERT_NE(id, 0u);
  hold.reached.Wait();  // finished, its thread held in the disconnect callback
  uint32_t error = 1;
  EXPECT_EQ(SmtpTaskWait(id, 0, 0, nullptr, &error), 1);  // finished: no wait for the thread
  EXPECT_EQ(error, 0u);
  std::atomic<pid_t> tids[2] = {0, 0};
  std::atomic<int32_t> results[2] = {-2, -2};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&, i] {
      tids[i] = static_cast<pid_t>(::syscall(SYS_gettid));
      results[i] = SmtpTaskWait(id, kForever, 0, nullptr, nullptr);
    });
  }
  // Both waiters block for the thread before it may end.
  EXPECT_TRUE(YieldUntil([&] { return tids[0] && tids[1] && IsThreadBlocked(tids[0]) && IsThreadBlocked(tids[1]); }))
      << "the waiters never blocked";
  EXPECT_EQ(results[0].load(), -2);
  EXPECT_EQ(results[1].load(), -2);
  hold.release.Open();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(results[0].load(), 1);
  EXPECT_EQ(results[1].load(), 1);
  SmtpDisconnect(source);
}

// A task logs in with the credentials of the session it copies only on a server whose
// certificate passes the check.
TEST_F(TaskTest, ATaskDoesNotLogInToAnUnverifiedServer) {
  const TestCa& ca = TestCa::Get();
  ScriptedServer server(
      [](ScriptedConnection& c) {
        c.Send("220 fake.test ready\r\n");
        c.ReadLine();  // EHLO
        c.Send(EhloReply({"STARTTLS"}));
        c.ReadLine();  // STARTTLS
        c.Send("220 go ahead\r\n");
        if (!c.StartTls()) return;
        c.ReadLine();  // EHLO again
        c.Send(EhloReply({"AUTH PLAIN"}));
        for (;;) {
          const std::string line = c.ReadLine();
          if (c.Closed()) return;
          const std::string verb = line.substr(0, line.find(' '));
          c.Send(verb == "AUTH" ? "235 ok\r\n" : verb == "QUIT" ? "221 bye\r\n" : "250 ok\r\n");
        }
      },
      ca.wrongCert, ca.wrongKey);
  const HCLIENT source = SmtpConnectA("127.0.0.1", server.Port(), 5, SMTP_OPTION_SECURE,
                                      "client.test", nullptr);
  ASSERT_NE(source, INVALID_CLIENT) << std::hex << SmtpGetLastError();
  // The caller may log in on such a session itself; the task must not repeat it.
  ASSERT_EQ(SmtpAuthenticateA(source, SMTP_AUTH_PLAIN, "joe", "secret"), 235);
  const uint32_t id = StartSend(source);
  ASSERT_NE(id, 0u);
  uint32_t error = 0;
  ASSERT_EQ(SmtpTaskWait(id, kForever, 0, nullptr, &error), 1);
  EXPECT_EQ(error, QZ_ERROR_SECURITY_CERTIFICATE);
  ASSERT_EQ(server.Connections(), 2u);
  for (const std::string& line : server.Lines(1)) EXPECT_EQ(line.find("AUTH"), std::string::npos);
  SmtpDisconnect(source);
}

std::atomic<int32_t> g_waitResult{-2};
std::atomic<uint32_t> g_waitError{0};

void WaitOnItself(HCLIENT, uint32_t event, uint32_t, uintptr_t param) {
  if (event != SMTP_EVENT_CONNECT) return;
  uint32_t elapsed = 0;
  uint32_t error = 0;
  g_waitResult = SmtpTaskWait(static_cast<uint32_t>(param), kForever, 0, &elapsed, &error);
  g_waitError = SmtpGetLastError();
}

TEST_F(TaskTest, WaitingOnATaskFromItsOwnCallbackIsRefused) {
  Gate gate;
  gate.Open();
  ScriptedServer server(GatedServer(gate));
  const HCLIENT source = SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
  ASSERT_NE(source, INVALID_CLIENT);
  const uint32_t id = StartSend(source, WaitOnItself, 0);  // the parameter becomes the task id
  ASSERT_NE(id, 0u);
  ASSERT_EQ(SmtpTaskWait(id, kForever, 0, nullptr, nullptr), 1);
  EXPECT_EQ(g_waitResult.load(), 0);
  EXPECT_EQ(g_waitError.load(), QZ_ERROR_THREAD_DEADLOCK);
  SmtpDisconnect(source);
}

TEST_F(TaskTest, UnknownTaskIdsAreRefused) {
  EXPECT_EQ(SmtpTaskWait(999999, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_TASK);
  EXPECT_EQ(SmtpTaskDone(999999), QZ_ERROR_INVALID_TASK);
  EXPECT_EQ(SmtpGetTaskError(999999), QZ_ERROR_INVALID_TASK);
  EXPECT_EQ(SmtpGetTaskStatus(999999, nullptr), -1);
  EXPECT_EQ(SmtpAsyncSendMessageA(INVALID_CLIENT, "a@x", "b@x", "m", 0, 0, nullptr, 0), 0u);
  EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_HANDLE);
}

// Accepts one message: DATA is answered 354, its lines are read up to "." and queued.
ScriptedServer::Script AcceptingServer() {
  auto inData = std::make_shared<bool>(false);
  return Responder([inData](const std::string& line) -> std::string {
    if (*inData) {
      if (line != ".") return "";
      *inData = false;
      return "250 queued\r\n";
    }
    if (line == "DATA") {
      *inData = true;
      return "354 go ahead\r\n";
    }
    return BasicAnswer(line, "250 fake.test\r\n");
  });
}

// A background submission in either form copies the caller's records, checks them
// first, and delivers the message as the synchronous submission would.
TEST_F(TaskTest, SubmissionTasksCheckTheirRecordsAndDeliver) {
  ScriptedServer server(AcceptingServer());
  const int32_t port = server.Port();
  const SMTPSERVERA serverA{"127.0.0.1", nullptr, nullptr, port, 5, 0, 0};
  const SMTPSERVERW serverW{u"127.0.0.1", nullptr, nullptr, port, 5, 0, 0};
  const SMTPMESSAGEEXA messageA{SMTPMESSAGEEX_SIZE, "a@x.test", "b@x.test", nullptr, nullptr, nullptr,
                                "narrow", nullptr, "body", nullptr, nullptr, 0, 0, 0};
  const SMTPMESSAGEEXW messageW{SMTPMESSAGEEX_SIZE, u"c@x.test", u"d@x.test", nullptr, nullptr, nullptr,
                                u"wide", nullptr, u"body", nullptr, nullptr, 0, 0, 0};
  SMTPMESSAGEEXA shortA = messageA;
  shortA.dwSize = SMTPMESSAGEEX_SIZE - 4;
  SMTPMESSAGEEXW shortW = messageW;
  shortW.dwSize = SMTPMESSAGEEX_SIZE - 4;
  const struct {
    const char* name;
    std::function<uint32_t()> start;
  } refused[] = {
      {"A without a server", [&] { return SmtpAsyncSubmitMessageExA(nullptr, &messageA, 0, nullptr, 0); }},
      {"A with a reserved value", [&] { return SmtpAsyncSubmitMessageExA(&serverA, &messageA, 1, nullptr, 0); }},
      {"A with a short record", [&] { return SmtpAsyncSubmitMessageExA(&serverA, &shortA, 0, nullptr, 0); }},
      {"W without a message", [&] { return SmtpAsyncSubmitMessageExW(&serverW, nullptr, 0, nullptr, 0); }},
      {"W with a reserved value", [&] { return SmtpAsyncSubmitMessageExW(&serverW, &messageW, 1, nullptr, 0); }},
      {"W with a short record", [&] { return SmtpAsyncSubmitMessageExW(&serverW, &shortW, 0, nullptr, 0); }},
  };
  for (const auto& c : refused) {
    SmtpSetLastError(0);
    EXPECT_EQ(c.start(), 0xFFFFFFFFU) << c.name;
    EXPECT_EQ(SmtpGetLastError(), QZ_ERROR_INVALID_PARAMETER) << c.name;
  }
  EXPECT_EQ(server.Connections(), 0u);

  const struct {
    const char* name;
    std::function<uint32_t()> start;
    const char* mailFrom;
    const char* rcptTo;
  } delivered[] = {
      {"A", [&] { return SmtpAsyncSubmitMessageExA(&serverA, &messageA, 0, nullptr, 0); }, "MAIL FROM:<a@x.test>",
       "RCPT TO:<b@x.test>"},
      {"W", [&] { return SmtpAsyncSubmitMessageExW(&serverW, &messageW, 0, nullptr, 0); }, "MAIL FROM:<c@x.test>",
       "RCPT TO:<d@x.test>"},
  };
  for (size_t i = 0; i < std::size(delivered); ++i) {
    const auto& c = delivered[i];
    const uint32_t id = c.start();
    ASSERT_NE(id, 0u) << c.name << std::hex << " " << SmtpGetLastError();
    ASSERT_NE(id, 0xFFFFFFFFU) << c.name;
    uint32_t error = 1;
    ASSERT_EQ(SmtpTaskWait(id, kForever, 0, nullptr, &error), 1) << c.name;
    EXPECT_EQ(error, 0u) << c.name << std::hex << " " << error;
    ASSERT_EQ(server.Connections(), i + 1) << c.name;
    const std::vector<std::string> lines = server.Lines(i);
    bool mailFrom = false, rcptTo = false;
    for (const std::string& line : lines) {
      mailFrom = mailFrom || line.rfind(c.mailFrom, 0) == 0;
      rcptTo = rcptTo || line.rfind(c.rcptTo, 0) == 0;
    }
    EXPECT_TRUE(mailFrom) << c.name;
    EXPECT_TRUE(rcptTo) << c.name;
  }
}

// Serves every connection at once; opens `closed` when the client of connection number
// `watched` (from 0) has gone.
ScriptedServer::Script WatchingServer(Gate& closed, int watched) {
  auto count = std::make_shared<std::atomic<int>>(0);
  return [&closed, watched, count](ScriptedConnection& c) {
    const int number = (*count)++;
    ServeMessages(c);
    if (number == watched) closed.Open();
  };
}

struct HeldWorker {
  uint32_t holdOn = 0;  // the event whose callback holds the worker, the first time
  Gate reached;
  Gate release;
  std::atomic<HCLIENT> client{INVALID_CLIENT};
  std::atomic<pid_t> tid{0};
};

void HoldWorker(HCLIENT client, uint32_t event, uint32_t, uintptr_t param) {
  auto* held = reinterpret_cast<HeldWorker*>(param);
  if (event != held->holdOn || held->tid != 0) return;
  held->client = client;
  held->tid = static_cast<pid_t>(::syscall(SYS_gettid));
  held->reached.Open();
  held->release.Wait();
}

bool ThreadRuns(pid_t tid) {
  return ::access(("/proc/self/task/" + std::to_string(tid)).c_str(), F_OK) == 0;
}

// The library shuts down while a task's worker is held in a callback: a send in its
// connect callback, a submission in its progress callback, in the middle of its
// message. The shutdown ends the task as an abort does (the server sees its connection
// end), and the worker, once it goes on, reaches no session made after the shutdown,
// not even one that every thread may use: none of them gets the held session's handle
// while the worker lives.
TEST_F(TaskTest, ShutdownTakesTheSessionFromAWorkerStillRunning) {
  const struct {
    const char* name;
    bool submission;
  } cases[] = {{"send", false}, {"submission", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Gate closed;
    // A send's own connection comes after the one of the session it copies.
    ScriptedServer server(WatchingServer(closed, c.submission ? 0 : 1));
    HeldWorker held;
    held.holdOn = c.submission ? SMTP_EVENT_PROGRESS : SMTP_EVENT_CONNECT;
    const auto param = reinterpret_cast<uintptr_t>(&held);
    uint32_t id = 0;
    if (c.submission) {
      const SMTPSERVERA host{"127.0.0.1", nullptr, nullptr, server.Port(), 5, 0, 0};
      const SMTPMESSAGEEXA message{SMTPMESSAGEEX_SIZE, "a@x.test", "b@x.test", nullptr, nullptr,
                                   nullptr, "held", nullptr, "body", nullptr, nullptr, 0, 0, 0};
      id = SmtpAsyncSubmitMessageExA(&host, &message, 0, HoldWorker, param);
    } else {
      const HCLIENT source =
          SmtpConnectA("127.0.0.1", server.Port(), 5, 0, "client.test", nullptr);
      ASSERT_NE(source, INVALID_CLIENT);
      id = StartSend(source, HoldWorker, param);
    }
    ASSERT_NE(id, 0u);
    ASSERT_NE(id, 0xFFFFFFFFU);
    held.reached.Wait();
    SmtpUninitialize();  // the fixture's one initialisation: the library shuts down
    closed.Wait();
    ASSERT_EQ(SmtpInitializeA(nullptr, nullptr), 1);
    std::vector<HCLIENT> fresh;
    for (int i = 0; i < 3; ++i) {
      fresh.push_back(SmtpConnectA("127.0.0.1", server.Port(), 5, SMTP_OPTION_FREETHREAD,
                                   "client.test", nullptr));
      ASSERT_NE(fresh.back(), INVALID_CLIENT);
      EXPECT_NE(fresh.back(), held.client.load());
    }
    held.release.Open();
    EXPECT_TRUE(YieldUntil([&] { return !ThreadRuns(held.tid); })) << "the worker never ended";
    for (const HCLIENT h : fresh) {
      EXPECT_EQ(SmtpCommandA(h, "NOOP", nullptr), 250) << std::hex << SmtpGetLastError();
      SmtpDisconnect(h);
    }
  }
}

}  // namespace
}  // namespace vigil::test
