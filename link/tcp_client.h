#pragma once
// A small blocking TCP client with time-outs over POSIX sockets: the transport of the
// server link. Its waits go in slices, the link's wait hook called after each
// (link/link_wait.h); the first slice looks without sleeping for a fraction of a
// millisecond, within which a server nearby mostly answers.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vigil {

class TcpClient {
 public:
  TcpClient() = default;
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Connects to `host` (name or address) at `port`, waiting at most `timeoutMs`.
  bool Connect(const std::string& host, uint16_t port, int timeoutMs);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Sends every byte, looping over partial writes; false on an error or when no byte
  // could be written within `timeoutMs`.
  bool SendAll(const void* data, size_t size, int timeoutMs);

  // Waits at most `timeoutMs` for data and reads what is there, up to `capacity`.
  // Returns the count read, 0 when the peer closed the connection, -1 on an error or
  // a time-out (LastError() tells which).
  long Receive(void* buffer, size_t capacity, int timeoutMs);

  // True when data (or the peer's close) can be read within `timeoutMs`.
  bool DataReady(int timeoutMs) const;

  // errno of the last failure (ETIMEDOUT for a time-out), and its text.
  int LastError() const { return m_lastError; }
  std::string LastErrorText() const;

 private:
  int m_fd = -1;
  int m_lastError = 0;
};

}  // namespace vigil
