// POSIX socket layer with Winsock-style error numbers.
#include "socket_layer.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include "idn_host.h"
#include "mailsend.h"
#include "trace.h"
#include "mail/mime/text_util.h"

namespace vigil::smtp::net {

// Wraps POSIX sockets, name resolution and host-name handling for a session, and turns errno
// values into Winsock-style numbers. A connection typically takes a host name through
// NormalizeHostName, then ResolveHost, whose address family decides the socket that
// CreateStreamSocket makes. Because that socket is non-blocking, a call that would block returns
// at once and WaitFd supplies the time-out and the early wake-up. Once connected, LocalHelloName
// derives the greeting argument from the socket's local address. The code keeps no state of its
// own, so descriptors belong to the caller, and errno is saved around trace calls wherever it is
// needed afterwards.
uint32_t WsaError(int err) {
  switch (err) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case EAGAIN: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    // Writing to a connection the peer has closed counts as a reset, so callers see 10054 for both
    // EPIPE and ECONNRESET.
    case EPIPE: return 10054;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    case ENOMEM: return 10012;
    default: return 10082;
  }
}

// Polls the socket together with the optional wake descriptor, so another thread can end even an
// unlimited wait by making `wakeFd` readable. A negative `wakeFd` leaves only the socket in the
// set.
Wait WaitFd(int fd, int wakeFd, bool forWrite, int timeoutMs) {
  pollfd fds[2] = {};
  fds[0].fd = fd;
  fds[0].events = forWrite ? POLLOUT : POLLIN;
  nfds_t count = 1;
  if (wakeFd >= 0) {
    fds[1].fd = wakeFd;
    fds[1].events = POLLIN;
    count = 2;
  }
  for (;;) {
    const int rc = ::poll(fds, count, timeoutMs < 0 ? -1 : timeoutMs);
    if (rc < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      TraceSocketCall(rc, err, "select(%d)", fd);
      errno = err;
      return Wait::Failed;
    }
    if (rc == 0) return Wait::Timeout;
    // The wake descriptor is tested before the socket, so a wake-up wins when both are ready. It
    // is not drained here: until it is read elsewhere, later waits on it return Woken at once.
    if (count == 2 && (fds[1].revents & POLLIN)) return Wait::Woken;
    return Wait::Ready;  // readiness, hang-up or error: the next call reports which
  }
}

int CreateStreamSocket(int family) {
  const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  const int err = errno;
  TraceSocketCall(fd, err, "socket(%d, 1, 6)", family);
  // Tracing may change errno, and callers read it when the result is -1.
  errno = err;
  if (fd < 0) return -1;
  // The sizes are set before the socket is connected because TCP settles its window scaling during
  // the handshake. The results are not checked: if a size is refused, the socket still works with
  // the system's default.
  int sendBuffer = 131072;
  int receiveBuffer = 262144;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  return fd;
}

// A negative descriptor is ignored, so a socket that was never created may be passed. The shutdown
// lets queued data go out followed by an end of stream; on an unconnected socket it merely fails,
// and the close still happens.
void CloseSocket(int fd) {
  if (fd < 0) return;
  ::shutdown(fd, SHUT_WR);
  const int rc = ::close(fd);
  TraceSocketCall(rc, errno, "closesocket(%d)", fd);
}

namespace {

// Looks the name up in one address family and keeps the first address of the list. The port in
// `address` stays zero, as no service is given, so the caller must fill it in before connecting.
// On failure `address` and `length` are left untouched.
uint32_t ResolveFamily(const std::string& name, int family, sockaddr_storage& address,
                       socklen_t& length) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &list);
  if (rc != 0 || !list) {
    if (list) ::freeaddrinfo(list);
    // Only memory exhaustion has a number of its own (8); other lookup failures become 11001,
    // which is what makes ResolveHost try the second family.
    return rc == EAI_MEMORY ? 8 : 11001;
  }
  std::memcpy(&address, list->ai_addr, list->ai_addrlen);
  length = list->ai_addrlen;
  ::freeaddrinfo(list);
  return 0;
}

}  // namespace

uint32_t ResolveHost(const std::string& name, bool preferV6, sockaddr_storage& address,
                     socklen_t& length) {
  const int first = preferV6 ? AF_INET6 : AF_INET;
  const int second = preferV6 ? AF_INET : AF_INET6;
  uint32_t rc = ResolveFamily(name, first, address, length);
  // Lack of memory (8) is returned straight away, since another family would not help.
  if (rc == 11001) rc = ResolveFamily(name, second, address, length);
  TraceMessage(TRACE_INFO, "getaddrinfo(%s) returned %u", name.c_str(), rc);
  return rc;
}

// Creating a socket is the whole test: it shows that the system supports the family, not that an
// IPv6 route exists.
bool IsIPv6Available() {
  const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

uint32_t ParseIPv4Address(const char* text) {
  constexpr uint32_t kBad = 0xFFFFFFFFU;
  if (!text) return kBad;
  uint32_t parts[4] = {};
  int count = 0;
  const char* p = text;
  for (;;) {
    // Reached with four parts stored only after a further dot, so both "1.2.3.4.5" and "1.2.3.4."
    // are refused.
    if (count == 4) return kBad;
    // 64 bits hold one more digit beyond the 32-bit limit, so the check after each digit catches
    // overflow before the value can wrap.
    uint64_t value = 0;
    bool any = false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      p += 2;
      while (std::isxdigit(static_cast<unsigned char>(*p))) {
        const char c = *p++;
        value = value * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : (std::tolower(c) - 'a' + 10));
        any = true;
        if (value > 0xFFFFFFFFULL) return kBad;
      }
    } else {
      // A leading zero does not mean octal here: "010" is ten.
      while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + static_cast<uint64_t>(*p++ - '0');
        any = true;
        if (value > 0xFFFFFFFFULL) return kBad;
      }
    }
    // Refuses an empty part, as in "1..2", and a bare "0x".
    if (!any) return kBad;
    parts[count++] = static_cast<uint32_t>(value);
    if (*p == '.') {
      ++p;
      continue;
    }
    if (*p == '\0' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') break;
    return kBad;
  }
  // Every part but the last stands for a single byte; the last fills all remaining bytes.
  for (int i = 0; i + 1 < count; ++i) {
    if (parts[i] > 255) return kBad;
  }
  uint32_t host = 0;
  const uint32_t last = parts[count - 1];
  switch (count) {
    case 1: host = last; break;
    case 2:
      if (last > 0xFFFFFF) return kBad;
      host = (parts[0] << 24) | last;
      break;
    case 3:
      if (last > 0xFFFF) return kBad;
      host = (parts[0] << 24) | (parts[1] << 16) | last;
      break;
    default:
      if (last > 0xFF) return kBad;
      host = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | last;
      break;
  }
  return htonl(host);
}

std::string FormatIPv4Address(uint32_t networkOrder) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr a{};
  a.s_addr = networkOrder;
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

namespace {

constexpr size_t kMaxHostName = 255;

bool IsAsciiHostChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.';
}

// An ASCII host name: 3 to 255 letters, digits, '-' and '.', not beginning with '-' or
// '.', labels of at most 63 characters.
bool IsValidHostName(const std::string& name) {
  if (name.size() < 3 || name.size() > kMaxHostName) return false;
  if (name[0] == '-' || name[0] == '.') return false;
  size_t label = 0;
  for (const char c : name) {
    if (c == '.') {
      // The count restarts at each dot, so the limit of 63 applies to a label and not to the whole
      // name.
      label = 0;
      continue;
    }
    if (!IsAsciiHostChar(static_cast<unsigned char>(c))) return false;
    if (++label > 63) return false;
  }
  return true;
}

// The characters an international host name may be written in: those of an ASCII host
// name, and well-made UTF-8 sequences of 2 to 4 bytes. It may not begin with '-' or '.'.
bool HasInternationalHostChars(const std::string& name) {
  if (name.empty() || name[0] == '-' || name[0] == '.') return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass here and are judged as whole sequences by the UTF-8 check below.
    if (u < 0x80 && !IsAsciiHostChar(u)) return false;
  }
  return mime::IsValidUtf8(name);
}

bool IsAscii(const std::string& name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

// `out` is cleared first, so it is empty whenever false is returned. Leading blanks and control
// characters are skipped, and the name ends at the next one: " Mail.Example.COM. x" gives
// "mail.example.com".
bool NormalizeHostName(const char* name, std::string& out) {
  out.clear();
  if (!name) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  while (*p && *p < '!') ++p;
  // One byte beyond the limit is read so that a longer name is refused, not cut short
  // into the name of another host.
  std::string host;
  while (*p >= '!' && host.size() <= kMaxHostName) {
    const char c = static_cast<char>(*p++);
    host += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // The loop stops at 256 bytes, and a visible character still waiting means the name is longer. A
  // name of 255 bytes plus a trailing dot just passes, as the dot is dropped next.
  if (*p >= '!') return false;
  if (!host.empty() && host.back() == '.') host.pop_back();
  if (host.size() <= 2 || host.size() > kMaxHostName) return false;

  // Only text made of these characters can be an address literal. Rewriting it gives one spelling
  // per address: "2001:DB8:0:0:0:0:0:1" becomes "2001:db8::1". A name such as "abc.de" also gets
  // in here, fails both parses and goes on as a host name.
  if (host.find_first_not_of("0123456789abcdef.:") == std::string::npos) {
    unsigned char bytes[16];
    char text[INET6_ADDRSTRLEN] = {};
    if (::inet_pton(AF_INET, host.c_str(), bytes) == 1) {
      ::inet_ntop(AF_INET, bytes, text, sizeof text);
      out = text;
      return true;
    }
    if (::inet_pton(AF_INET6, host.c_str(), bytes) == 1) {
      ::inet_ntop(AF_INET6, bytes, text, sizeof text);
      out = text;
      return true;
    }
  }
  // A name with non-ASCII letters goes by its ASCII form. The conversion maps some
  // characters onto ASCII ones (the full-width low line onto '_'), so its result must
  // itself be a valid ASCII host name.
  std::string ascii = host;
  if (!IsAscii(host) &&
      (!HasInternationalHostChars(host) || !HostNameToAscii(host, ascii))) {
    return false;
  }
  if (!IsValidHostName(ascii)) return false;
  out = ascii;
  return true;
}

// The socket must already be connected, since only then does the system have a definite local
// address to report.
uint32_t LocalHelloName(int fd, std::string& out) {
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  const int rc = ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  const int err = errno;
  TraceSocketCall(rc, err, "getsockname(%d)", fd);
  if (rc != 0) return WsaError(err);
  char host[NI_MAXHOST] = {};
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&local), length, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) == 0 &&
      std::strlen(host) <= 255) {
    out = host;
    return 0;
  }
  char text[INET6_ADDRSTRLEN] = {};
  if (local.ss_family == AF_INET6) {
    ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr, text,
                sizeof text);
    out = std::string("[IPv6:") + text + "]";
  } else {
    out = "[" + FormatIPv4Address(reinterpret_cast<sockaddr_in*>(&local)->sin_addr.s_addr) + "]";
  }
  return 0;
}

}  // namespace vigil::smtp::net
