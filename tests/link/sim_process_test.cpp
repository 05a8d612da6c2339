// The stand-in server's life: it ends with the test program that started it, also when
// that program is killed (as the test runner does at a time-out) and has no chance to
// stop it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "sim_process.h"
#include "test_support.h"

namespace vigil::test {
namespace {

// Waits for the child `pid` to end, within a bound against a hang; its wait status.
bool Ended(pid_t pid, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return false;
    ::usleep(20 * 1000);
  }
  return false;
}

TEST(SimProcessLife, StandInEndsWhenItsTestProgramIsKilled) {
  TempDir dir;
  // This program adopts the stand-in once its holder is gone, so that it can see it end.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The holder plays a test program: it starts a stand-in, says its number, and waits
  // to be killed.
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(fds[0]);
    SimProcess sim(dir.Path(), "{}");
    const pid_t pid = sim.Running() ? sim.Pid() : -1;
    if (::write(fds[1], &pid, sizeof pid) != sizeof pid) _exit(1);
    for (;;) ::pause();
  }
  ::close(fds[1]);
  pid_t sim = -1;
  const bool told = ::read(fds[0], &sim, sizeof sim) == sizeof sim;
  ::close(fds[0]);
  ::kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(told && sim > 0) << "the holder started no stand-in";

  const bool ended = Ended(sim, status);
  if (!ended) {
    ::kill(sim, SIGKILL);
    ::waitpid(sim, &status, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_TRUE(ended) << "the stand-in outlived its test program";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace
}  // namespace vigil::test
