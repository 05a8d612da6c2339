#include "test_deadline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace vigil::test {

namespace {

// The message the alarm writes; prepared when a case starts, since the handler may
// only call async-signal-safe functions.
char g_message[512];
size_t g_messageLength = 0;

void OnAlarm(int) {
  const ssize_t written = ::write(STDERR_FILENO, g_message, g_messageLength);
  (void)written;  // nothing more can be done about a failed write here
  _exit(124);
}

class DeadlineListener : public ::testing::EmptyTestEventListener {
 public:
  explicit DeadlineListener(unsigned seconds) : m_seconds(seconds) {}

  void OnTestStart(const ::testing::TestInfo& info) override {
    const int n = std::snprintf(g_message, sizeof g_message,
                                "\n%s.%s: still running after %u s (a wait without an end); "
                                "the test program is ended\n",
                                info.test_suite_name(), info.name(), m_seconds);
    g_messageLength = n > 0 ? std::min(static_cast<size_t>(n), sizeof g_message - 1) : 0;
    ::alarm(m_seconds);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { ::alarm(0); }

 private:
  unsigned m_seconds;
};

}  // namespace

void InstallTestDeadline(unsigned seconds) {
  struct sigaction action {};
  action.sa_handler = OnAlarm;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  ::testing::UnitTest::GetInstance()->listeners().Append(new DeadlineListener(seconds));
}

}  // namespace vigil::test
