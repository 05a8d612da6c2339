#pragma once
// The HTTPS server of https_recorder.py as a child process: started by the constructor,
// which waits until it listens, and stopped by the destructor.
#include "test_support.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace vigil::test {

class HttpsPeer {
 public:
  // `arguments` are https_recorder.py's options without --out.
  explicit HttpsPeer(const std::vector<std::string>& arguments);
  ~HttpsPeer();
  HttpsPeer(const HttpsPeer&) = delete;
  HttpsPeer& operator=(const HttpsPeer&) = delete;

  int Port() const { return m_port; }
  // "https://localhost:<port>"
  std::string Service() const;
  // The body of POST number n (from 1), empty when none came.
  std::string Body(int n) const;
  // Its form fields as decoded by the server: a JSON list of [name, value] pairs.
  std::string Form(int n) const;
  // Its path, Authorization and Content-Type, one per line.
  std::string Headers(int n) const;

 private:
  TempDir m_out;
  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_port = 0;
};

}  // namespace vigil::test
