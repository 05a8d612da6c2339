#include "link/tcp_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/link_wait.h"

namespace vigil {

namespace {

using Clock = std::chrono::steady_clock;

// A server on this machine or a near one answers a frame within microseconds: sooner than
// a thread put to sleep on an idle processor is woken again (on a virtual machine that
// wake alone can take several times the whole exchange). A wait therefore looks for what
// it waits for without sleeping for this long, and only then sleeps.
constexpr Clock::duration kLookWithoutSleeping = std::chrono::microseconds(100);

// Waits for `events` on `fd`; 1 ready, 0 time-out, -1 error (errno tells which). The
// wait goes in slices, the link's wait hook called after each; the first slice looks
// without sleeping (kLookWithoutSleeping).
int WaitFor(int fd, short events, int timeoutMs) {
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + std::chrono::milliseconds(std::max(timeoutMs, 0));
  const Clock::time_point awake = std::min(end, start + kLookWithoutSleeping);
  pollfd p{fd, events, 0};
  for (;;) {
    const Clock::time_point now = Clock::now();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
    const bool looking = now < awake;
    const int slice = looking ? 0 : int(std::clamp<decltype(left)>(left, 0, kLinkWaitSliceMs));
    const int r = ::poll(&p, 1, slice);
    const int error = errno;
    if (looking && r == 0) continue;
    CallLinkWaitHook();
    if (r < 0 && error == EINTR) continue;
    if (r != 0) {
      errno = error;
      return r < 0 ? -1 : 1;
    }
    if (slice >= left) return 0;
  }
}

}  // namespace

TcpClient::~TcpClient() { Close(); }

void TcpClient::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool TcpClient::Connect(const std::string& host, uint16_t port, int timeoutMs) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
    m_lastError = EHOSTUNREACH;
    return false;
  }
  m_lastError = ECONNREFUSED;
  for (addrinfo* ai = list; ai && m_fd < 0; ai = ai->ai_next) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
      m_lastError = errno;
      continue;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc < 0 && errno == EINPROGRESS) {
      const int w = WaitFor(fd, POLLOUT, timeoutMs);
      int err = 0;
      socklen_t len = sizeof err;
      if (w == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) {
        rc = 0;
      } else {
        errno = (w == 0) ? ETIMEDOUT : (err ? err : errno);
      }
    }
    if (rc == 0) {
      ::fcntl(fd, F_SETFL, flags);
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      m_fd = fd;
    } else {
      m_lastError = errno;
      ::close(fd);
    }
  }
  ::freeaddrinfo(list);
  return m_fd >= 0;
}

bool TcpClient::SendAll(const void* data, size_t size, int timeoutMs) {
  if (m_fd < 0) {
    m_lastError = ENOTCONN;
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const int w = WaitFor(m_fd, POLLOUT, timeoutMs);
    if (w <= 0) {
      m_lastError = (w == 0) ? ETIMEDOUT : errno;
      return false;
    }
    const ssize_t n = ::send(m_fd, p, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      m_lastError = errno;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

long TcpClient::Receive(void* buffer, size_t capacity, int timeoutMs) {
  if (m_fd < 0) {
    m_lastError = ENOTCONN;
    return -1;
  }
  const int w = WaitFor(m_fd, POLLIN, timeoutMs);
  if (w <= 0) {
    m_lastError = (w == 0) ? ETIMEDOUT : errno;
    return -1;
  }
  for (;;) {
    const ssize_t n = ::recv(m_fd, buffer, capacity, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) m_lastError = errno;
    return static_cast<long>(n);
  }
}

bool TcpClient::DataReady(int timeoutMs) const {
  return m_fd >= 0 && WaitFor(m_fd, POLLIN, timeoutMs) == 1;
}

std::string TcpClient::LastErrorText() const { return std::strerror(m_lastError); }

}  // namespace vigil
