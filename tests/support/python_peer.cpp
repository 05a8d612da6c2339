/*
 * Runs a Python script as a child with pipes on its standard input and output. The constructor
 * reads a single line, the port, from the output and then closes it; the input stays open for the
 * life of the object, because closing it is the signal to end. The destructor gives that signal
 * and reaps the child.
 */
#include "python_peer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace vigil::test {
namespace {

// Bounds against a hang, not timing requirements.
constexpr int kStartLimitMs = 60000;
constexpr int kStopLimitSeconds = 30;

}  // namespace

PythonPeer::PythonPeer(const std::string& script, const std::vector<std::string>& arguments)
    : m_script(script) {
  const std::string path = RequireEnv("VIGIL_SOURCE_DIR") + "/" + script;
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
  m_pid = ::fork();
  if (m_pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::close(in[1]);
    ::close(out[0]);
    std::vector<std::string> args = {"/usr/bin/python3", path, "--out", m_out.Path()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must not change between here and execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // Held open while the server is to run.
  m_stdin = in[1];
  // Waits until the server prints its port (or exits), within the bound.
  pollfd ready{out[0], POLLIN, 0};
  // An output closed by an exiting child also wakes poll, so a script that dies early does not use
  // up the bound: it goes on to fgets, which finds no line.
  if (::poll(&ready, 1, kStartLimitMs) <= 0) {
    ::close(out[0]);
    ::close(m_stdin);
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    throw std::runtime_error(m_script + " printed no port within 60 s");
  }
  FILE* stream = ::fdopen(out[0], "r");
  char line[128] = {};
  // A line "PORT 5025" sets m_port to 5025; any other first line counts as a failed start.
  if (!stream || !std::fgets(line, sizeof line, stream) ||
      std::sscanf(line, "PORT %d", &m_port) != 1) {
    if (stream) std::fclose(stream);
    throw std::runtime_error(m_script + " did not start");
  }
  std::fclose(stream);
}

PythonPeer::~PythonPeer() {
  if (m_stdin >= 0) ::close(m_stdin);
  if (m_pid <= 0) return;
  // The server ends when its input closes; one that does not within the bound is killed.
  int status = 0;
  pid_t done = 0;
  // 30 s times 50 ticks gives 1500 polls, 20 ms apart.
  for (int tick = 0;
       tick < kStopLimitSeconds * 50 && (done = ::waitpid(m_pid, &status, WNOHANG)) == 0; ++tick) {
    ::usleep(20 * 1000);
  }
  // Zero means the child is still running; its process id or -1 means there is nothing left to
  // kill.
  if (done == 0) {
    ADD_FAILURE() << m_script << " still running " << kStopLimitSeconds
                  << " s after its input closed; killed";
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
  }
}

std::string PythonPeer::OutFile(const std::string& name) const {
  struct stat st {};
  const std::string path = m_out.File(name);
  // The check keeps ReadFileBytes from throwing for a file the server did not write.
  return ::stat(path.c_str(), &st) == 0 ? ReadFileBytes(path) : std::string();
}

}  // namespace vigil::test
