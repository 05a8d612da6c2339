// Child process running the HTTPS test server.
#include "https_peer.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace vigil::test {
namespace {

// A path that does not exist gives an empty string, so a test can ask for a POST that never came
// and compare the result with nothing.
std::string ReadIfExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? ReadFileBytes(path) : std::string();
}

}  // namespace

HttpsPeer::HttpsPeer(const std::vector<std::string>& arguments) {
  const std::string script = RequireEnv("VIGIL_SOURCE_DIR") + "/tests/shell/https_recorder.py";
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
  m_pid = ::fork();
  if (m_pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::close(in[1]);
    ::close(out[0]);
    // The caller's options follow --out, so the server writes its records into the folder that
    // Body, Form and Headers read.
    std::vector<std::string> args = {"/usr/bin/python3", script, "--out", m_out.Path()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change or grow between here and
    // execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // The write end stays open as long as the peer lives; the destructor closes it.
  m_stdin = in[1];
  // Blocks until the server prints its port (or exits).
  FILE* stream = ::fdopen(out[0], "r");
  char line[128] = {};
  // A first line "PORT 40123" sets m_port to 40123. Any other line, or output that ends without
  // one, counts as a failed start.
  if (!stream || !std::fgets(line, sizeof line, stream) ||
      std::sscanf(line, "PORT %d", &m_port) != 1) {
    if (stream) std::fclose(stream);
    throw std::runtime_error("https_recorder.py did not start");
  }
  std::fclose(stream);
}

HttpsPeer::~HttpsPeer() {
  // The close must come before waitpid: end of input on the child's stdin is the only stop request
  // sent here, and waitpid blocks until the child exits.
  if (m_stdin >= 0) ::close(m_stdin);
  if (m_pid > 0) {
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }
}

std::string HttpsPeer::Service() const { return "https://localhost:" + std::to_string(m_port); }

std::string HttpsPeer::Body(int n) const {
  return ReadIfExists(m_out.File("post-" + std::to_string(n) + ".body"));
}

std::string HttpsPeer::Form(int n) const {
  return ReadIfExists(m_out.File("post-" + std::to_string(n) + ".json"));
}

std::string HttpsPeer::Headers(int n) const {
  return ReadIfExists(m_out.File("post-" + std::to_string(n) + ".headers"));
}

}  // namespace vigil::test
