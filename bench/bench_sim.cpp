/*
 * Runs other programs as child processes. BenchSim reads the first output line of its server to
 * learn which ports it got, then keeps the process until the destructor ends it. RunProgram waits
 * for its child and looks at the exit status.
 */
#include "bench_sim.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace vigil::bench {

namespace {

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int outFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, so `all` must not change from here until the child is
  // spawned.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

BenchSim::~BenchSim() {
  // m_pid is -1 until a server was spawned, and kill with -1 would signal every process this user
  // may signal. When Start fails after the spawn, m_pid stays set and the child is still ended and
  // reaped.
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  ::waitpid(m_pid, nullptr, 0);
}

bool BenchSim::Start(const std::string& program, const std::vector<std::string>& options,
                     const std::string& folder) {
  int out[2];
  if (::pipe(out) != 0) return false;
  std::vector<std::string> args = options;
  args.insert(args.end(), {"--port", "0", "--control-file", folder + "/sim.control"});
  m_pid = Spawn(program, args, out[1]);
  ::close(out[1]);
  // Because the parent's write end is closed by now, fgets meets the end of the file if the child
  // exits silently, instead of waiting forever.
  std::FILE* lines = ::fdopen(out[0], "r");
  char line[256] = {};
  const bool got = m_pid > 0 && std::fgets(line, sizeof line, lines) != nullptr;
  std::fclose(lines);
  // "vigilserver-sim listening on 127.0.0.1:<port> control 127.0.0.1:<port>"
  const char* at = got ? std::strstr(line, "127.0.0.1:") : nullptr;
  const char* control = at ? std::strstr(at + 10, "127.0.0.1:") : nullptr;
  if (!control) return false;
  m_port = std::atoi(at + 10);
  m_control = std::string(control, std::strcspn(control, " \n"));
  return true;
}

bool RunProgram(const std::string& program, const std::vector<std::string>& args) {
  const pid_t pid = Spawn(program, args, -1);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vigil::bench
