#pragma once
// The aiosmtpd server of smtp_peer.py as a child process: started by the constructor,
// which waits until it listens, and stopped by the destructor.
#include <string>
#include <vector>

#include "python_peer.h"

namespace vigil::test {

class SmtpPeer {
 public:
  // `arguments` are smtp_peer.py's options without --out.
  explicit SmtpPeer(const std::vector<std::string>& arguments)
      : m_server("tests/mail/smtp/smtp_peer.py", arguments) {}

  int Port() const { return m_server.Port(); }
  // The message the server accepted as number n (from 1), empty when none.
  std::string Message(int n) const { return m_server.OutFile("msg-" + std::to_string(n) + ".eml"); }
  // Its envelope: sender, then the recipients, one per line.
  std::string Envelope(int n) const { return m_server.OutFile("msg-" + std::to_string(n) + ".env"); }
  // The AUTH attempts the server saw ("LOGIN ok", ...), one per line.
  std::string AuthLog() const { return m_server.OutFile("auth.log"); }

 private:
  PythonPeer m_server;
};

}  // namespace vigil::test
