#include "shell/show_request.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vigil {

namespace {

using Clock = std::chrono::steady_clock;

// The request line and its acknowledgement.
constexpr char kRequest[] = "show";
constexpr char kReply[] = "ok";
// A line longer than this is not a request.
constexpr size_t kMaxLine = 64;
// Connections served at once; more are dropped at once.
constexpr size_t kMaxClients = 8;
// The socket's name inside the private folder it is made in.
constexpr char kPrivateLeaf[] = "s";

wxString SystemText(const char* what, int error) {
  return wxString::Format("%s: %s", what, std::strerror(error));
}

struct PathParts {
  std::string folder;
  std::string leaf;
};

PathParts SplitPath(const wxString& path) {
  const std::string text = path.utf8_string();
  const size_t slash = text.rfind('/');
  if (slash == std::string::npos) return {".", text};
  return {slash == 0 ? "/" : text.substr(0, slash), text.substr(slash + 1)};
}

// A name in the folder open as `folderFd`, reached through the descriptor, so that a
// socket address stays short however long the folder's path is and the folder is the
// one opened, not whatever its path names later.
std::string InFolder(int folderFd, const std::string& leaf) {
  return "/proc/self/fd/" + std::to_string(folderFd) + "/" + leaf;
}

bool MakeAddress(int folderFd, const std::string& leaf, sockaddr_un& address) {
  const std::string path = InFolder(folderFd, leaf);
  if (path.size() >= sizeof address.sun_path) return false;
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Waits for `events` on `fd` until `deadline`; false when it passed or polling failed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, MillisecondsUntil(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }
  int release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

// Makes a listening socket named `leaf` in the folder open as `folderFd`. It is bound
// in a private folder (mode 0700) made beside it, given mode 0600 there, and renamed
// over `leaf`: a stale socket, or a link someone placed there (never its target), is
// replaced in one step, and nobody else can reach the socket before its mode is set.
wxString MakeListeningSocket(int folderFd, const std::string& leaf, int& listenFd) {
  std::string privatePath = InFolder(folderFd, "." + leaf + ".XXXXXX");
  if (!::mkdtemp(privatePath.data())) return SystemText("cannot make a private folder beside the socket", errno);
  const std::string privateLeaf = privatePath.substr(privatePath.rfind('/') + 1);
  wxString error;
  {
    Descriptor privateFolder(
        ::openat(folderFd, privateLeaf.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    if (privateFolder.get() < 0) error = SystemText("cannot open the private folder", errno);
    else if (socket.get() < 0) error = SystemText("cannot make a socket", errno);
    else if (!MakeAddress(privateFolder.get(), kPrivateLeaf, address)) error = "the socket's address is too long";
    else if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      error = SystemText("cannot bind the socket", errno);
    else if (::fchmodat(privateFolder.get(), kPrivateLeaf, 0600, 0) != 0)
      error = SystemText("cannot set the socket's mode", errno);
    else if (::listen(socket.get(), static_cast<int>(kMaxClients)) != 0)
      error = SystemText("cannot listen on the socket", errno);
    else if (::renameat(privateFolder.get(), kPrivateLeaf, folderFd, leaf.c_str()) != 0)
      error = SystemText("cannot put the socket in its place", errno);
    if (error.empty()) listenFd = socket.release();
    else if (privateFolder.get() >= 0) ::unlinkat(privateFolder.get(), kPrivateLeaf, 0);
  }
  if (::unlinkat(folderFd, privateLeaf.c_str(), AT_REMOVEDIR) != 0 && error.empty()) {
    // The socket works; only an empty folder is left behind.
    wxLogWarning("%s", SystemText("The private folder of the socket could not be removed", errno));
  }
  return error;
}

}  // namespace

struct ShowRequestListener::Client {
  int fd = -1;
  Clock::time_point deadline;
  std::string line;
};

wxString ShowRequestSocketPath(const wxString& profilePath) { return profilePath + ".sock"; }

ShowRequestListener::~ShowRequestListener() { Stop(); }

wxString ShowRequestListener::Start(const wxString& socketPath, std::function<void()> onRequest) {
  Stop();
  const PathParts parts = SplitPath(socketPath);
  m_leaf = parts.leaf;
  auto fail = [this](const wxString& error) {
    Stop();
    return error;
  };
  m_folderFd = ::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (m_folderFd < 0) return fail(SystemText("cannot open the socket's folder", errno));
  // A file of that name that is neither a socket nor a link is not ours to replace.
  struct stat existing {};
  if (::fstatat(m_folderFd, m_leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISSOCK(existing.st_mode) && !S_ISLNK(existing.st_mode))
    return fail("'" + socketPath + "' exists and is not a socket; it is left alone");
  const wxString error = MakeListeningSocket(m_folderFd, m_leaf, m_listenFd);
  if (!error.empty()) return fail(error);
  struct stat made {};
  if (::fstatat(m_folderFd, m_leaf.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0)
    return fail(SystemText("cannot find the socket in its place", errno));
  m_device = made.st_dev;
  m_inode = made.st_ino;
  m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_wakeFd < 0) return fail(SystemText("cannot make the listener's wake-up", errno));
  m_onRequest = std::move(onRequest);
  m_thread = std::thread([this] { Run(); });
  return wxString();
}

void ShowRequestListener::Stop() {
  if (m_thread.joinable()) {
    const uint64_t one = 1;
    // An eventfd takes the write unless its counter is full, which one write never makes;
    // a thread that cannot be woken would be joined for ever, so that is the end.
    if (::write(m_wakeFd, &one, sizeof one) != sizeof one) std::abort();
    m_thread.join();
  }
  if (m_listenFd >= 0) {
    ::close(m_listenFd);
    m_listenFd = -1;
    // Removed only when the name still is this socket.
    struct stat current {};
    if (::fstatat(m_folderFd, m_leaf.c_str(), &current, AT_SYMLINK_NOFOLLOW) == 0 &&
        current.st_dev == m_device && current.st_ino == m_inode)
      ::unlinkat(m_folderFd, m_leaf.c_str(), 0);
  }
  m_device = 0;
  m_inode = 0;
  for (int* fd : {&m_wakeFd, &m_folderFd}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  m_onRequest = nullptr;
}

void ShowRequestListener::Run() {
  std::vector<Client> clients;
  for (;;) {
    std::vector<pollfd> fds = {{m_wakeFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
    Clock::time_point nearest = Clock::time_point::max();
    for (const Client& client : clients) {
      fds.push_back({client.fd, POLLIN, 0});
      nearest = std::min(nearest, client.deadline);
    }
    const int timeout = clients.empty() ? -1 : MillisecondsUntil(nearest);
    if (::poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      wxLogWarning("%s", SystemText("The listener for a second start stopped", errno));
      break;
    }
    if (fds[0].revents) break;
    const Clock::time_point now = Clock::now();
    for (size_t i = clients.size(); i-- > 0;) {
      const bool keep = fds[i + 2].revents ? Read(clients[i]) : true;
      if (!keep || now >= clients[i].deadline) {
        ::close(clients[i].fd);
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (fds[1].revents & POLLIN) Accept(clients);
  }
  for (const Client& client : clients) ::close(client.fd);
}

void ShowRequestListener::Accept(std::vector<Client>& clients) {
  const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;  // gone again before it was taken
  if (!PeerIsThisUser(fd) || clients.size() >= kMaxClients) {
    ::close(fd);
    return;
  }
  clients.push_back({fd, Clock::now() + kShowRequestDeadline, std::string()});
}

bool ShowRequestListener::Read(Client& client) {
  char buffer[kMaxLine];
  const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, 0);
  if (got < 0) return errno == EAGAIN || errno == EINTR;
  if (got == 0) return false;  // gone before a whole line
  client.line.append(buffer, static_cast<size_t>(got));
  const size_t end = client.line.find('\n');
  if (end == std::string::npos) return client.line.size() < kMaxLine;
  if (client.line.compare(0, end, kRequest) == 0 && end == std::strlen(kRequest)) {
    m_onRequest();
    const std::string reply = std::string(kReply) + "\n";
    // A client that left no longer needs the answer.
    ::send(client.fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  return false;  // one request per connection
}

std::shared_ptr<ShowRequestListener> ListenForShowRequests(const wxString& profilePath,
                                                           std::function<void()> onUiThread) {
  auto listener = std::make_shared<ShowRequestListener>();
  // Shared, so that no copy of the action (which may hold the UI's objects) is made or
  // destroyed on the listener's thread.
  auto action = std::make_shared<const std::function<void()>>(std::move(onUiThread));
  const wxString error = listener->Start(ShowRequestSocketPath(profilePath), [action] {
    if (wxTheApp) wxTheApp->CallAfter([action] { (*action)(); });
  });
  if (!error.empty())
    wxLogWarning("A second start of the program cannot bring this window to the front: %s", error);
  return listener;
}

wxString SendShowRequest(const wxString& socketPath, std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  const PathParts parts = SplitPath(socketPath);
  Descriptor folder(::open(parts.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return SystemText("cannot open the socket's folder", errno);
  // Only a socket of this user is spoken to, never what a link points at.
  struct stat found {};
  if (::fstatat(folder.get(), parts.leaf.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0)
    return SystemText("no socket", errno);
  if (!S_ISSOCK(found.st_mode) || found.st_uid != ::geteuid())
    return "'" + socketPath + "' is not a socket of this user";
  sockaddr_un address{};
  if (!MakeAddress(folder.get(), parts.leaf, address)) return "the socket's address is too long";
  Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return SystemText("cannot make a socket", errno);
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return SystemText("cannot connect", errno);
  if (!PeerIsThisUser(socket.get())) return "the listener is not of this user";

  const std::string request = std::string(kRequest) + "\n";
  for (size_t sent = 0; sent < request.size();) {
    if (!WaitFor(socket.get(), POLLOUT, end)) return "the running program does not take the request";
    const ssize_t n = ::send(socket.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return SystemText("cannot send the request", errno);
    if (n > 0) sent += static_cast<size_t>(n);
  }
  std::string reply;
  while (reply.find('\n') == std::string::npos && reply.size() < kMaxLine) {
    if (!WaitFor(socket.get(), POLLIN, end)) return "the running program does not answer";
    char buffer[kMaxLine];
    const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
    if (n == 0) return "the running program ignored the request";
    if (n < 0 && errno != EAGAIN && errno != EINTR) return SystemText("cannot read the answer", errno);
    if (n > 0) reply.append(buffer, static_cast<size_t>(n));
  }
  if (reply != std::string(kReply) + "\n") return "the running program gave an unknown answer";
  return wxString();
}

}  // namespace vigil
