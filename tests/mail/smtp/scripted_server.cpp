// Scripted loopback SMTP server for the session tests.
#include "scripted_server.h"

#include "test_ca.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace vigil::test {

namespace {

// Bounds against a hang, not timing requirements: a gate that stays shut and a client
// that sends nothing for this long fail the test instead of blocking it for ever.
constexpr auto kGateLimit = std::chrono::seconds(60);
constexpr int kIdleLimitMs = 60000;

}  // namespace

void Gate::Open() {
  {
    // m_open changes under the lock, so a waiter cannot test it as false and then miss the
    // notification.
    std::lock_guard guard(m_lock);
    m_open = true;
  }
  m_cv.notify_all();
}

void Gate::Wait() {
  std::unique_lock lock(m_lock);
  // The predicate makes a gate opened before the wait return at once and ignores spurious
  // wake-ups.
  if (!m_cv.wait_for(lock, kGateLimit, [this] { return m_open; })) {
    ADD_FAILURE() << "a gate of the scripted server stayed shut for " << kGateLimit.count() << " s";
  }
}

ScriptedConnection::ScriptedConnection(int fd, SSL_CTX* tls) : m_fd(fd), m_tlsContext(tls) {}

// The SSL object does not own the socket set by SSL_set_fd, so the descriptor is closed here,
// after the SSL is freed. Only a context made for this connection is freed; the shared one belongs
// to the server.
ScriptedConnection::~ScriptedConnection() {
  if (m_ssl) SSL_free(m_ssl);
  if (m_ownContext) SSL_CTX_free(m_ownContext);
  ::close(m_fd);
}

// Loops because a send may take only part of the bytes. An empty string sends nothing. A failure
// ends the call silently and leaves m_closed as it is; a later read finds out that the client has
// gone.
void ScriptedConnection::Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = m_ssl ? SSL_write(m_ssl, bytes.data() + done, static_cast<int>(bytes.size() - done))
                            : ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Appends one chunk of at most 4096 bytes to m_buffer, through TLS once m_ssl is set. End of
// stream, a read error and the idle limit all set m_closed and return false, and only the idle
// limit also fails the test.
bool ScriptedConnection::Fill() {
  // Bytes that TLS has already decrypted are read without waiting for the socket.
  if (!m_ssl || SSL_pending(m_ssl) == 0) {
    pollfd p{m_fd, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, kIdleLimitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      ADD_FAILURE() << "the client sent nothing for " << kIdleLimitMs / 1000 << " s";
      m_closed = true;
      return false;
    }
  }
  char chunk[4096];
  const ssize_t n = m_ssl ? SSL_read(m_ssl, chunk, sizeof chunk) : ::recv(m_fd, chunk, sizeof chunk, 0);
  if (n <= 0) {
    m_closed = true;
    return false;
  }
  m_buffer.append(chunk, static_cast<size_t>(n));
  return true;
}

// Takes a line from the buffer before reading more, so commands sent together come out one per
// call: "NOOP\r\nQUIT\r\n" gives "NOOP" and leaves "QUIT\r\n". An empty line also returns an empty
// string, so callers must ask Closed() to tell it from a client that left.
std::string ScriptedConnection::ReadLine() {
  for (;;) {
    const size_t end = m_buffer.find("\r\n");
    if (end != std::string::npos) {
      std::string line = m_buffer.substr(0, end);
      m_buffer.erase(0, end + 2);
      // The script's thread appends here while the test's thread may be copying the list in
      // Lines().
      std::lock_guard guard(m_linesLock);
      m_lines.push_back(line);
      return line;
    }
    if (!Fill()) return {};
  }
}

// Leaves dot-stuffing in place and does not add the data to the recorded lines. With
// "a\r\n.\r\nQUIT\r\n" in the buffer the marker is found at 1, "a" is returned, and erasing 1 + 5
// bytes leaves "QUIT\r\n" for ReadLine.
std::string ScriptedConnection::ReadData() {
  for (;;) {
    const size_t end = m_buffer.find("\r\n.\r\n");
    if (end != std::string::npos) {
      std::string data = m_buffer.substr(0, end);
      m_buffer.erase(0, end + 5);
      return data;
    }
    if (!Fill()) return {};
  }
}

bool ScriptedConnection::StartTls() {
  // Whatever the client sent before the handshake is not carried over.
  m_buffer.clear();
  // From here on Send and Fill use TLS, since they choose by m_ssl.
  m_ssl = SSL_new(m_tlsContext);
  SSL_set_fd(m_ssl, m_fd);
  return SSL_accept(m_ssl) == 1;
}

// Returns false before any handshake when the files cannot be loaded. Otherwise the connection's
// own context replaces the server's for this connection, and the plain StartTls does the rest.
bool ScriptedConnection::StartTls(const std::string& certificate, const std::string& key) {
  m_ownContext = SSL_CTX_new(TLS_server_method());
  if (SSL_CTX_use_certificate_chain_file(m_ownContext, certificate.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(m_ownContext, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    return false;
  }
  m_tlsContext = m_ownContext;
  return StartTls();
}

bool ScriptedConnection::StartTlsAskingForCertificate() {
  m_buffer.clear();
  m_ssl = SSL_new(m_tlsContext);
  // Without SSL_VERIFY_FAIL_IF_NO_PEER_CERT a client that sends no certificate still completes the
  // handshake; the callback's 1 overrides a verification error for one that does.
  SSL_set_verify(m_ssl, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
  SSL_set_fd(m_ssl, m_fd);
  return SSL_accept(m_ssl) == 1;
}

bool ScriptedConnection::StartTls(const std::string& certificate, const std::string& key,
                                  int version) {
  m_ownContext = SSL_CTX_new(TLS_server_method());
  // The same minimum and maximum leave the handshake a single version to agree on.
  SSL_CTX_set_min_proto_version(m_ownContext, version);
  SSL_CTX_set_max_proto_version(m_ownContext, version);
  if (version < TLS1_2_VERSION) SSL_CTX_set_cipher_list(m_ownContext, "AES128-SHA:@SECLEVEL=0");
  if (SSL_CTX_use_certificate_chain_file(m_ownContext, certificate.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(m_ownContext, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    return false;
  }
  m_tlsContext = m_ownContext;
  return StartTls();
}

// Fill returns false on the idle limit too, so a client that never leaves ends the wait with a
// test failure.
void ScriptedConnection::WaitForClose() {
  while (Fill()) {
  }
}

std::vector<std::string> ScriptedConnection::Lines() const {
  std::lock_guard guard(m_linesLock);
  return m_lines;
}

// Wakes a script blocked in poll or recv but keeps the descriptor open, so its number cannot be
// reused while the script's thread still works with it.
void ScriptedConnection::Shutdown() { ::shutdown(m_fd, SHUT_RDWR); }

ScriptedServer::ScriptedServer(Script script, std::string certificate, std::string key)
    : m_script(std::move(script)) {
  const TestCa& ca = TestCa::Get();
  // An empty certificate replaces the key as well, so the two always come as a pair.
  if (certificate.empty()) {
    certificate = ca.serverCert;
    key = ca.serverKey;
  }
  m_tls = SSL_CTX_new(TLS_server_method());
  if (SSL_CTX_use_certificate_chain_file(m_tls, certificate.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(m_tls, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    throw std::runtime_error("cannot load the test certificate");
  }
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which lets the kernel pick a free one; getsockname then reads it back for
  // Port().
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_listener, 256) != 0 ||
      ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on loopback");
  }
  m_port = ntohs(address.sin_port);
  // The socket is already listening, so a client may connect as soon as the constructor returns.
  m_acceptor = std::thread([this] { Accept(); });
}

void ScriptedServer::Accept() {
  for (;;) {
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // the listener was shut down
    }
    // Shared by the list and the script's thread. The list keeps it until the server is destroyed,
    // so Lines() works after the script has returned, and the socket is not closed merely because
    // the script ended.
    auto connection = std::make_shared<ScriptedConnection>(fd, m_tls);
    std::lock_guard guard(m_lock);
    m_connections.push_back(connection);
    m_threads.emplace_back([this, connection] { m_script(*connection); });
  }
}

// The order matters: stopping and joining the acceptor first means no connection or thread can be
// added later. Shutting the connections down then wakes scripts that wait for input.
ScriptedServer::~ScriptedServer() {
  ::shutdown(m_listener, SHUT_RDWR);
  ::close(m_listener);
  m_acceptor.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard guard(m_lock);
    for (auto& c : m_connections) c->Shutdown();
    // The threads are joined outside the lock, so a script that calls Lines() or Connections()
    // while finishing cannot deadlock with this destructor.
    threads.swap(m_threads);
  }
  for (auto& t : threads) t.join();
  SSL_CTX_free(m_tls);
}

std::vector<std::string> ScriptedServer::Lines(size_t n) {
  std::lock_guard guard(m_lock);
  return n < m_connections.size() ? m_connections[n]->Lines() : std::vector<std::string>{};
}

size_t ScriptedServer::Connections() {
  std::lock_guard guard(m_lock);
  return m_connections.size();
}

// SMTP marks each reply line but the last with "-" after the code. No extensions give "250
// fake.test greets you"; {"STARTTLS"} gives "250-fake.test greets you" and then "250 STARTTLS".
std::string EhloReply(const std::vector<std::string>& extensions) {
  std::string reply = "250";
  reply += extensions.empty() ? " " : "-";
  reply += "fake.test greets you\r\n";
  for (size_t i = 0; i < extensions.size(); ++i) {
    reply += i + 1 == extensions.size() ? "250 " : "250-";
    reply += extensions[i] + "\r\n";
  }
  return reply;
}

}  // namespace vigil::test
