#include "program_harness.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vigil::test {

namespace {

// Every wait of these helpers ends by this bound: a bound against a busy machine, not a
// timing requirement; reaching it fails the test with what was waited for.
constexpr std::chrono::seconds kWaitLimit{60};

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::string BinaryDir() { return RequireEnv("VIGIL_BINARY_DIR"); }

ChildProcess::~ChildProcess() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    Wait();
  }
  if (m_stdout >= 0) ::close(m_stdout);
}

bool ChildProcess::Start(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env,
                         const std::string& stderrFile) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test program
    ::dup2(out[1], 1);
    const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (err >= 0) ::dup2(err, 2);
    for (const auto& [key, value] : env) ::setenv(key.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(127);
  }
  ::close(out[1]);
  m_stdout = out[0];
  m_pid = pid;
  return true;
}

std::string ChildProcess::ReadLine() {
  const Clock::time_point deadline = Clock::now() + kWaitLimit;
  for (;;) {
    const size_t end = m_buffered.find('\n');
    if (end != std::string::npos) {
      std::string line = m_buffered.substr(0, end);
      m_buffered.erase(0, end + 1);
      return line;
    }
    pollfd p{m_stdout, POLLIN, 0};
    if (::poll(&p, 1, MillisecondsLeft(deadline)) == 0) {
      ADD_FAILURE() << "no line on the child's standard output within " << kWaitLimit.count()
                    << " s; it wrote \"" << m_buffered << "\"";
      return std::string();
    }
    char buffer[256];
    const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
    if (n <= 0) return std::string();
    m_buffered.append(buffer, static_cast<size_t>(n));
  }
}

void ChildProcess::Signal(int signal) {
  if (m_pid > 0) ::kill(m_pid, signal);
}

int ChildProcess::Wait() {
  if (m_pid <= 0) return -1;
  int status = 0;
  const Clock::time_point deadline = Clock::now() + kWaitLimit;
  for (;;) {
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid || (done < 0 && errno != EINTR)) break;
    if (Clock::now() >= deadline) {
      ADD_FAILURE() << "child " << m_pid << " still running after " << kWaitLimit.count()
                    << " s; killed";
      ::kill(m_pid, SIGKILL);
      while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    ::usleep(20 * 1000);
  }
  m_pid = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int ChildProcess::WaitUpTo(int seconds) {
  for (int tenth = 0; m_pid > 0 && tenth < seconds * 10; ++tenth) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0)
      return Wait();
    ::usleep(100 * 1000);
  }
  return -1;
}

SimServer::SimServer(const std::string& eventFolder, const std::string& config,
                     const std::string& logFile) {
  std::vector<std::string> argv = {BinaryDir() + "/tools/vigilserver-sim/vigilserver-sim",
                                   "--port", "0", "--events", eventFolder};
  if (!config.empty()) {
    argv.push_back("--config");
    argv.push_back(config);
  }
  if (!m_process.Start(argv, {}, logFile)) {
    ADD_FAILURE() << "cannot start the server stand-in";
    return;
  }
  // "vigilserver-sim listening on <address>:<port> control ..."
  const std::string line = m_process.ReadLine();
  const size_t colon = line.find(':');
  if (colon == std::string::npos) {
    ADD_FAILURE() << "server stand-in said: " << line;
    return;
  }
  m_port = std::atoi(line.c_str() + colon + 1);
}

bool WaitForFileSize(const std::string& folder, const std::string& name, size_t size,
                     const ChildProcess& watched) {
  const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) return false;
  ::inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE);
  const std::string path = folder + "/" + name;
  const Clock::time_point deadline = Clock::now() + kWaitLimit;
  bool reached = false;
  for (;;) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && static_cast<size_t>(st.st_size) >= size) {
      reached = true;
      break;
    }
    if (Clock::now() >= deadline) {
      ADD_FAILURE() << path << " did not reach " << size << " bytes within " << kWaitLimit.count()
                    << " s; it has " << (exists ? std::to_string(st.st_size) + " bytes" : "not been created")
                    << " and the program is still running";
      break;
    }
    // The child's end is noticed within a second: it makes no file-system event.
    siginfo_t info{};
    if (!watched.Running() ||
        ::waitid(P_PID, static_cast<id_t>(watched.Pid()), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != 0)
      break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, std::min(1000, MillisecondsLeft(deadline))) > 0) {
      char buffer[4096];
      while (::read(fd, buffer, sizeof buffer) > 0) {
      }
    }
  }
  ::close(fd);
  return reached;
}

bool RequireCommand(const std::string& command, const std::string& package) {
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    if (::access((folder + "/" + command).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  ADD_FAILURE() << "the command " << command << " is not installed (package " << package
                << ", installed by scripts/setup)";
  return false;
}

bool WaitForWindow(const std::string& title, const ChildProcess& watched) {
  if (!RequireCommand("xwininfo", "x11-utils")) return false;
  // Shown, not only made: under a window manager a window exists some time before the
  // manager maps it, and a picture of it taken then fails.
  const std::string probe =
      "xwininfo -name '" + title + "' 2>/dev/null | grep -q 'Map State: IsViewable'";
  // A bound against a busy machine (60 s), not a timing requirement.
  for (int attempt = 0; attempt < 240 && watched.Running(); ++attempt) {
    if (std::system(probe.c_str()) == 0) return true;
    ::usleep(250 * 1000);
  }
  return false;
}

bool WaitForWindows(const std::string& title, int count, const ChildProcess& watched) {
  // The tree lists each window as: 0x2a00007 "title": ("name" "class") ...
  if (!RequireCommand("xwininfo", "x11-utils")) return false;
  const std::string listed = "\"" + title + "\": (";
  // A bound against a busy machine (60 s), not a timing requirement.
  for (int attempt = 0; attempt < 240 && watched.Running(); ++attempt) {
    FILE* pipe = ::popen("xwininfo -root -tree 2>/dev/null", "r");
    int found = 0;
    if (pipe) {
      char line[1024];
      while (std::fgets(line, sizeof line, pipe))
        if (std::strstr(line, listed.c_str())) ++found;
      ::pclose(pipe);
    }
    if (found >= count) return true;
    ::usleep(250 * 1000);
  }
  return false;
}

namespace {

// The id of the top-level window titled `title` ("0x..."), looked up as xwininfo does,
// which also reads UTF-8 titles; empty when there is none.
std::string WindowIdOf(const std::string& title) {
  const std::string lookup = "xwininfo -name '" + title + "' 2>/dev/null";
  FILE* pipe = ::popen(lookup.c_str(), "r");
  if (!pipe) return std::string();
  std::string id;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    const char* at = std::strstr(line, "Window id: ");
    if (at && id.empty()) id = std::string(at + 11, std::strcspn(at + 11, " \n"));
  }
  ::pclose(pipe);
  return id;
}

}  // namespace

bool SaveWindowPicture(const std::string& title, const std::string& pngPath) {
  if (!RequireCommand("xwininfo", "x11-utils") || !RequireCommand("xwd", "x11-apps") ||
      !RequireCommand("convert", "imagemagick"))
    return false;
  // The main window's title names its active tab, which the program sets once the tab
  // is shown: the window is looked up again until it carries the title (up to 60 times,
  // a bound against a busy machine, not a timing requirement).
  std::string id = WindowIdOf(title);
  for (int attempt = 0; id.empty() && attempt < 60; ++attempt) {
    ::usleep(250 * 1000);
    id = WindowIdOf(title);
  }
  if (id.empty()) return false;
  const std::string xwd = pngPath + ".xwd";
  // A freshly shown window may not be painted yet: a blank picture is taken again (up
  // to 60 times, a bound against a busy machine, not a timing requirement).
  for (int attempt = 0; attempt < 60; ++attempt) {
    const std::string grab = "xwd -silent -id " + id + " -out '" + xwd + "'";
    if (std::system(grab.c_str()) != 0) return false;
    const std::string colours = "convert '" + xwd + "' -format '%k' info:";
    FILE* pipe = ::popen(colours.c_str(), "r");
    int count = 0;
    if (pipe) {
      if (std::fscanf(pipe, "%d", &count) != 1) count = 0;
      ::pclose(pipe);
    }
    if (count > 16) {
      const std::string png = "convert '" + xwd + "' '" + pngPath + "'";
      const bool ok = std::system(png.c_str()) == 0;
      ::unlink(xwd.c_str());
      return ok;
    }
    ::usleep(250 * 1000);
  }
  return false;
}

}  // namespace vigil::test
