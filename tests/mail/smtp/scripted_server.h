#pragma once
// A scripted SMTP server on loopback for the session tests: each accepted connection
// runs the test's script on a thread of its own, which sends exact reply bytes, reads
// and records command lines, can switch to TLS, and can wait on gates the test opens.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace vigil::test {

// A one-way latch: Wait blocks until Open.
class Gate {
 public:
  void Open();
  // Blocks until Open(); a gate still shut after a minute fails the test and lets go.
  void Wait();

 private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  bool m_open = false;
};

class ScriptedConnection {
 public:
  ScriptedConnection(int fd, SSL_CTX* tls);
  ~ScriptedConnection();

  // Sends bytes exactly as given.
  void Send(const std::string& bytes);
  // The next line without its CR LF; empty with Closed() true when the client left.
  std::string ReadLine();
  // The DATA bytes up to (not including) the CR LF "." CR LF marker, as sent.
  std::string ReadData();
  // Server side of a TLS handshake with the server's certificate, or with the given
  // certificate and key files.
  bool StartTls();
  bool StartTls(const std::string& certificate, const std::string& key);
  // The server's certificate, asking the client for one of its own (any is accepted, none
  // too).
  bool StartTlsAskingForCertificate();
  // The same with one protocol version only (TLS1_1_VERSION, ...); below TLS 1.2 with RSA
  // key exchange at security level 0, which today's clients still accept (needs an RSA
  // certificate).
  bool StartTls(const std::string& certificate, const std::string& key, int version);
  // Blocks until the client closes the connection.
  void WaitForClose();
  bool Closed() const { return m_closed; }
  // Every line read so far.
  std::vector<std::string> Lines() const;
  void Shutdown();

 private:
  bool Fill();
  int m_fd;
  SSL_CTX* m_tlsContext;
  SSL* m_ssl = nullptr;
  SSL_CTX* m_ownContext = nullptr;
  std::string m_buffer;
  bool m_closed = false;
  mutable std::mutex m_linesLock;
  std::vector<std::string> m_lines;
};

class ScriptedServer {
 public:
  using Script = std::function<void(ScriptedConnection&)>;
  // `certificate` and `key` serve StartTls; empty means the test CA's "localhost".
  explicit ScriptedServer(Script script, std::string certificate = {}, std::string key = {});
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int Port() const { return m_port; }
  // Lines received on connection n (from 0), once its script has read them.
  std::vector<std::string> Lines(size_t n);
  size_t Connections();

 private:
  void Accept();
  Script m_script;
  SSL_CTX* m_tls = nullptr;
  int m_listener = -1;
  int m_port = 0;
  std::thread m_acceptor;
  std::mutex m_lock;
  std::vector<std::shared_ptr<ScriptedConnection>> m_connections;
  std::vector<std::thread> m_threads;
};

// A reply of the usual greeting and an EHLO answer with these extension lines.
std::string EhloReply(const std::vector<std::string>& extensions);

}  // namespace vigil::test
