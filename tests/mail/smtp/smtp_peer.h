#pragma once
// The aiosmtpd server of smtp_peer.py as a child process: started by the constructor,
// which waits until it listens, and stopped by the destructor.
#include <string>
#include <sys/types.h>
#include <vector>

#include "test_support.h"

namespace vigil::test {

class SmtpPeer {
 public:
  // `arguments` are smtp_peer.py's options without --out.
  explicit SmtpPeer(const std::vector<std::string>& arguments);
  ~SmtpPeer();
  SmtpPeer(const SmtpPeer&) = delete;
  SmtpPeer& operator=(const SmtpPeer&) = delete;

  int Port() const { return m_port; }
  // The message the server accepted as number n (from 1), empty when none.
  std::string Message(int n) const;
  // Its envelope: sender, then the recipients, one per line.
  std::string Envelope(int n) const;
  // The AUTH attempts the server saw ("LOGIN ok", ...), one per line.
  std::string AuthLog() const;

 private:
  TempDir m_out;
  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_port = 0;
};

}  // namespace vigil::test
