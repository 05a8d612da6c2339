#pragma once
// A test server written in Python, run as a child process: started by the constructor,
// which waits until the server prints "PORT <n>", and stopped by the destructor, which
// closes the server's input (the scripts end when it closes). The script writes what
// it received as files of a temporary folder that it gets as --out.
#include <sys/types.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace vigil::test {

class PythonPeer {
 public:
  // `script` is a path below the source tree ("tests/mail/smtp/smtp_peer.py");
  // `arguments` are its options without --out. Throws when the server does not start.
  PythonPeer(const std::string& script, const std::vector<std::string>& arguments);
  ~PythonPeer();
  PythonPeer(const PythonPeer&) = delete;
  PythonPeer& operator=(const PythonPeer&) = delete;

  int Port() const { return m_port; }
  // The content of the server's output file `name`, empty when it wrote none.
  std::string OutFile(const std::string& name) const;

 private:
  std::string m_script;
  TempDir m_out;
  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_port = 0;
};

}  // namespace vigil::test
