#include "canned_reply_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vigil::test {

namespace {

constexpr int kRequestWaitMs = 5000;  // a client that connects sends at once

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

CannedReplyServer::CannedReplyServer() {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(m_listen, 4) != 0 ||
      ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
    return;
  }
  m_port = ntohs(sa.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

CannedReplyServer::~CannedReplyServer() {
  // Shutting the listening socket down wakes the thread's wait; its accept then fails.
  m_stopping = true;
  if (m_listen >= 0) ::shutdown(m_listen, SHUT_RDWR);
  {
    // Under the lock the connection is not yet closed, so its number names no other file.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_connection >= 0) ::shutdown(m_connection, SHUT_RDWR);
  }
  if (m_thread.joinable()) m_thread.join();
  if (m_listen >= 0) ::close(m_listen);
}

void CannedReplyServer::Queue(const std::string& reply) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_replies.push_back(reply);
}

int CannedReplyServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

void CannedReplyServer::SetConnection(int fd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_connection = fd;
}

bool CannedReplyServer::NextReply(std::string& reply) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_requests;
  if (m_replies.empty()) return false;
  reply = std::move(m_replies.front());
  m_replies.pop_front();
  return true;
}

void CannedReplyServer::Serve() {
  while (!m_stopping) {
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0 && errno == EINTR) continue;
    if (fd < 0) return;
    // Each request read on the connection gets the next reply, as the real server answers
    // on a connection it keeps open; the connection ends when the client closes it or sends
    // nothing for a while. Closing it after each reply would race the client, which reuses
    // a connection it has not yet seen closed.
    SetConnection(fd);
    pollfd request{fd, POLLIN, 0};
    char buffer[4096];
    std::string reply;
    while (!m_stopping && ::poll(&request, 1, kRequestWaitMs) == 1 &&
           ::recv(fd, buffer, sizeof buffer, 0) > 0 && NextReply(reply) && SendAll(fd, reply)) {
    }
    SetConnection(-1);
    ::close(fd);
  }
}

}  // namespace vigil::test
