#pragma once
// The HTTPS server of https_recorder.py as a child process: started by the constructor,
// which waits until it listens, and stopped by the destructor.
#include <string>
#include <vector>

#include "python_peer.h"

namespace vigil::test {

class HttpsPeer {
 public:
  // `arguments` are https_recorder.py's options without --out.
  explicit HttpsPeer(const std::vector<std::string>& arguments)
      : m_server("tests/shell/https_recorder.py", arguments) {}

  int Port() const { return m_server.Port(); }
  // "https://localhost:<port>"
  std::string Service() const { return "https://localhost:" + std::to_string(Port()); }
  // The body of POST number n (from 1), empty when none came.
  std::string Body(int n) const { return Post(n, ".body"); }
  // Its form fields as decoded by the server: a JSON list of [name, value] pairs.
  std::string Form(int n) const { return Post(n, ".json"); }
  // Its path, Authorization and Content-Type, one per line.
  std::string Headers(int n) const { return Post(n, ".headers"); }

 private:
  std::string Post(int n, const char* part) const {
    return m_server.OutFile("post-" + std::to_string(n) + part);
  }

  PythonPeer m_server;
};

}  // namespace vigil::test
