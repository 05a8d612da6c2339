/*
 * Listens on two ports and gives each connection its own detached thread: one port takes client
 * messages, the other takes text lines that steer the server. Client bytes gather in a buffer
 * until a whole message is there; the network answers it, and a queued deviation, if there is one,
 * alters how that answer is sent. m_mutex guards the network, the queue, the counters and the log,
 * and m_changed wakes waiting threads when a message arrives, a hold is released or the server
 * quits. Start must succeed before Run, which returns once QUIT has set m_quit.
 */
#include "sim_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <thread>

#include "link/hex_text.h"
#include "sim_controller_control.h"
#include "sim_messages.h"
#include "sim_point_control.h"

namespace vigil::sim {

namespace {

// Returns a listening descriptor that the caller then owns, or -1 with `error` set once the
// address is refused or the port cannot be taken.
int Listen(const std::string& address, int port, int& boundPort, std::string& error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
    error = "not an IPv4 address: " + address;
    ::close(fd);
    return -1;
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 16) != 0) {
    error = address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  // Port 0 lets the kernel choose, so the real port is read back from the socket: asked for 0 and
  // bound to 40123, the caller gets 40123.
  socklen_t len = sizeof sa;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  boundPort = ntohs(sa.sin_port);
  return fd;
}

// A client's next message mostly follows its reply within microseconds (a download's
// frames come one after the other): sooner than a thread put to sleep on an idle
// processor is woken again. The receive looks for it without sleeping for this long
// before it sleeps.
constexpr std::chrono::microseconds kLookWithoutSleeping{200};

// recv's result, after looking for bytes without sleeping for kLookWithoutSleeping.
ssize_t ReceiveSoon(int fd, char* buffer, size_t size) {
  const auto awake = std::chrono::steady_clock::now() + kLookWithoutSleeping;
  // While nothing has arrived, recv fails at once with EAGAIN and the loop looks again. Data, the
  // end of the stream (0) or another error is returned directly. The blocking recv after the loop
  // can still be interrupted, so the caller has to handle EINTR.
  do {
    const ssize_t n = ::recv(fd, buffer, size, MSG_DONTWAIT);
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return n;
  } while (std::chrono::steady_clock::now() < awake);
  return ::recv(fd, buffer, size, 0);
}

// send may take only part of the bytes, so the loop goes on from `done`. MSG_NOSIGNAL keeps a peer
// that has gone from ending the process with SIGPIPE. A failure drops the rest without telling the
// caller.
void SendBytes(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string Hex(const std::string& bytes) { return HexTextFromBytes(bytes.data(), bytes.size()).substr(2); }

// Takes digits of either case and checks them all before `bytes` is touched: "0a1" is refused for
// its odd length, "0a1f" gives two bytes. An empty string is accepted and gives no bytes, so
// callers that need some must check the size.
bool FromHex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2) return false;
  for (char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bytes.assign(hex.size() / 2, '\0');
  DecodeHexText("0x" + upper, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

Server::Server(Network& network, Options options)
    : m_network(network), m_options(std::move(options)) {}

Server::~Server() {
  if (m_log) std::fclose(m_log);
  if (m_listener >= 0) ::close(m_listener);
  if (m_controlListener >= 0) ::close(m_controlListener);
}

// Opens the log and the event sinks before the sockets, so no client can connect to a server that
// then fails on its files. What was opened before a failing step is left to the destructor.
bool Server::Start(std::string& error) {
  if (!m_options.log.empty()) {
    m_log = std::fopen(m_options.log.c_str(), "a");
    if (!m_log) {
      error = m_options.log + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!m_options.events.empty()) m_dayFiles = std::make_unique<DayFileSink>(m_options.events);
  if (!m_options.odbc.empty()) {
    m_eventlog = std::make_unique<EventlogSink>();
    if (!m_eventlog->Open(m_options.odbc, error)) return false;
  }
  m_listener = Listen(m_options.bind, m_options.port, m_port, error);
  if (m_listener < 0) return false;
  m_controlListener = Listen(m_options.bind, m_options.controlPort, m_controlPort, error);
  return m_controlListener >= 0;
}

void Server::Run() {
  // Both accept loops block in accept4 and are never joined; the return from Run depends on m_quit
  // alone.
  std::thread clients([this] { AcceptLoop(m_listener, false); });
  clients.detach();
  std::thread control([this] { AcceptLoop(m_controlListener, true); });
  control.detach();
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_quit; });
  if (m_log) std::fflush(m_log);
}

void Server::AcceptLoop(int listener, bool control) {
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // A client that gives up before it is accepted, or a signal, must not end the loop; other
      // errors do.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    // Without TCP_NODELAY the kernel could hold back small writes and join them, which would blur
    // the pieces that Split, Drip and Trailing send apart.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!control) {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_connections;
      if (m_log) {
        std::fprintf(m_log, "CONNECT %llu\n", static_cast<unsigned long long>(m_connections));
        std::fflush(m_log);
      }
    }
    std::thread([this, fd, control] { control ? ServeControl(fd) : ServeClient(fd); }).detach();
  }
}

void Server::ServeClient(int fd) {
  std::string buffer;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ReceiveSoon(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    bool open = true;
    // One receive may bring several messages or only part of one. Complete ones are handled in
    // order, and an incomplete rest stays in `buffer` for the next receive.
    for (;;) {
      size_t length = 0;
      const MessageKind kind = FirstMessage(buffer, length);
      if (kind == MessageKind::Incomplete) break;
      if (kind == MessageKind::Garbage) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_log) {
          std::fprintf(m_log, "GARBAGE %s\n", Hex(buffer).c_str());
          std::fflush(m_log);
        }
        // No message boundary can be found in garbage, so everything buffered is dropped; the
        // connection stays open.
        buffer.clear();
        break;
      }
      const std::string message = buffer.substr(0, length);
      buffer.erase(0, length);
      open = Handle(fd, message, kind == MessageKind::Json);
      if (!open) break;
    }
    if (!open) break;
  }
  ::close(fd);
}

// Works in two stages: under the lock the message is counted, matched with a plan and answered by
// the network; the sending, with its pauses, comes after the lock is released so that a slow reply
// does not stall other connections. The network has run the command even when the plan then
// withholds or spoils the reply.
bool Server::Handle(int fd, const std::string& message, bool json) {
  // The kind set here is only a filler. Reply is also a real misbehaviour, so `kind` may be read
  // only when `planned` is true.
  Misbehaviour plan{Misbehaviour::Reply, 0, 0, {}};
  bool planned = false;
  std::string reply;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_log) {
      if (json) std::fprintf(m_log, "JSON %s\n", message.c_str());
      else std::fprintf(m_log, "FRAME %s\n", Hex(message).c_str());
      std::fflush(m_log);
    }
    ++m_received;
    m_changed.notify_all();
    // The queue is shared by all client connections: a plan goes to whichever message arrives
    // next, JSON or frame, and is used up by it.
    if (!m_plan.empty()) {
      plan = m_plan.front();
      m_plan.pop_front();
      planned = true;
    }
    if (planned && plan.kind == Misbehaviour::Hold) {
      // The wait gives up the mutex, so other clients and the control port go on. Only a RELEASE
      // after this point counts: with m_releases at 2, the ticket is 2 and the next RELEASE makes
      // it 3. One RELEASE frees every message held by then. The message was counted before the
      // hold, so a WAIT can confirm its arrival first.
      const uint64_t ticket = m_releases;
      m_changed.wait(lock, [&] { return m_releases > ticket || m_quit; });
    }
    if (json) {
      std::string refusal;
      reply = m_network.AnswerJson(message, refusal);
      if (!refusal.empty()) {
        ++m_refused;
        if (m_log) {
          std::fprintf(m_log, "REFUSED %s\n", refusal.c_str());
          std::fflush(m_log);
        }
        std::fprintf(stderr, "vigilserver-sim: request refused: %s\n", refusal.c_str());
      }
    } else {
      // A planned status reaches only controller frames; a JSON request uses up the plan and gets
      // its normal answer.
      const int status = planned && plan.kind == Misbehaviour::Status ? plan.arg : -1;
      const auto bytes =
          m_network.AnswerFrame(std::vector<uint8_t>(message.begin(), message.end()), status);
      reply.assign(bytes.begin(), bytes.end());
    }
  }
  if (!planned) {
    SendBytes(fd, reply);
    return true;
  }
  switch (plan.kind) {
    case Misbehaviour::NoReply:
      return true;
    case Misbehaviour::Empty:
      return false;  // the connection closes without a reply
    case Misbehaviour::Malformed:
      // JSON that breaks off; a frame whose length byte promises more than follows.
      if (json) SendBytes(fd, reply.substr(0, reply.size() / 2));
      else if (reply.size() >= 2) SendBytes(fd, reply.substr(0, reply.size() - 1));
      return true;
    case Misbehaviour::Split: {
      // An odd length puts the extra byte in the second part: 7 bytes go out as 3 and 4.
      const size_t half = reply.size() / 2;
      SendBytes(fd, reply.substr(0, half));
      std::this_thread::sleep_for(std::chrono::milliseconds(plan.arg));
      SendBytes(fd, reply.substr(half));
      return true;
    }
    case Misbehaviour::Overlong:
      if (json && reply.size() > 1) {
        // The padding goes in before the last character, so that an object stays valid JSON:
        // {"a":1} with arg 3 becomes {"a":1,"pad":"xxx"}. A frame gets zero bytes at its end
        // instead.
        reply.insert(reply.size() - 1, ",\"pad\":\"" + std::string(static_cast<size_t>(plan.arg), 'x') + "\"");
      } else {
        reply.append(static_cast<size_t>(plan.arg), '\0');
      }
      SendBytes(fd, reply);
      return true;
    case Misbehaviour::Reply:
      SendBytes(fd, plan.bytes);
      return true;
    case Misbehaviour::Drip: {
      // A piece of at least one byte keeps the loop advancing. Five bytes in pieces of 2 go out as
      // 2, 2 and 1, with a pause of plan.arg milliseconds before the second and third.
      const size_t piece = static_cast<size_t>(std::max(plan.arg2, 1));
      for (size_t at = 0; at < reply.size(); at += piece) {
        if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(plan.arg));
        SendBytes(fd, reply.substr(at, piece));
      }
      return true;
    }
    case Misbehaviour::Trailing: {
      const std::string trailing(static_cast<size_t>(std::max(plan.arg, 0)), '\xEE');
      // Without a pause the extra bytes go out together with the reply; with one, they follow
      // singly, plan.arg2 milliseconds apart.
      if (plan.arg2 <= 0) {
        SendBytes(fd, reply + trailing);
        return true;
      }
      SendBytes(fd, reply);
      for (char byte : trailing) {
        std::this_thread::sleep_for(std::chrono::milliseconds(plan.arg2));
        SendBytes(fd, std::string(1, byte));
      }
      return true;
    }
    case Misbehaviour::Normal:
    case Misbehaviour::Status:
    case Misbehaviour::Hold:
      SendBytes(fd, reply);
      return true;
  }
  return true;
}

void Server::ServeControl(int fd) {
  std::string buffer;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    size_t end;
    while ((end = buffer.find('\n')) != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Control locks m_mutex itself, so the lock for reading m_quit may be taken only after it
      // returns.
      SendBytes(fd, Control(line) + "\n");
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_quit) break;
    }
  }
  ::close(fd);
}

// Returns the day file's path or the database row's index; an empty string means failure, with the
// reason in `error`. The caller must hold m_mutex. Day files take precedence when both sinks are
// configured.
std::string Server::Event(const std::string& hex, size_t count, std::string& error) {
  std::string bytes;
  if (!FromHex(hex, bytes) || bytes.size() != sizeof(EventRecord)) {
    error = "an event is 200 hex digits (100 bytes)";
    return {};
  }
  EventRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  if (m_dayFiles) {
    // The second part of a pending record has to follow its first part directly, so no other
    // record may be appended in between.
    if (m_pendingDone) {
      error = "a half-written record is pending (EVENT-END)";
      return {};
    }
    if (!m_dayFiles->Append(record, 0, count, error)) return {};
    if (count < sizeof record) {
      m_pending = record;
      m_pendingDone = count;
    }
    return m_dayFiles->PathFor(record);
  }
  if (m_eventlog) {
    if (count < sizeof record) {
      error = "a half-written record exists only in day files";
      return {};
    }
    uint64_t index = 0;
    if (!m_eventlog->Insert(record, index, error)) return {};
    return std::to_string(index);
  }
  error = "no event folder or database (see --events and --odbc)";
  return {};
}

// Holds the mutex for the whole command, including the helpers for controllers and points; only
// WAIT gives it up while it sleeps.
std::string Server::Control(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  std::unique_lock<std::mutex> lock(m_mutex);
  const auto plan = [&](Misbehaviour::Kind kind, int arg, std::string bytes = {}, int arg2 = 0) {
    m_plan.push_back({kind, arg, arg2, std::move(bytes)});
    return std::string("OK");
  };
  if (word == "PING") return "OK";
  if (word == "MISBEHAVE") {
    std::string mode;
    int arg = 0, arg2 = 0;
    in >> mode >> arg >> arg2;
    if (mode == "drip") return plan(Misbehaviour::Drip, arg, {}, arg2);
    if (mode == "trailing") return plan(Misbehaviour::Trailing, arg, {}, arg2);
    if (mode == "normal") return plan(Misbehaviour::Normal, 0);
    if (mode == "noreply") return plan(Misbehaviour::NoReply, 0);
    if (mode == "empty") return plan(Misbehaviour::Empty, 0);
    if (mode == "malformed") return plan(Misbehaviour::Malformed, 0);
    if (mode == "split") return plan(Misbehaviour::Split, arg);
    if (mode == "overlong") return plan(Misbehaviour::Overlong, arg);
    // The mask keeps the value within 0 to 255, so it can never be the -1 that stands for the
    // controller's own status: -1 becomes 255.
    if (mode == "status") return plan(Misbehaviour::Status, arg & 0xFF);
    if (mode == "hold") return plan(Misbehaviour::Hold, 0);
    return "ERR unknown misbehaviour " + mode;
  }
  if (word == "REPLY") {
    std::string hex, bytes;
    in >> hex;
    if (!FromHex(hex, bytes)) return "ERR REPLY takes hex digits";
    return plan(Misbehaviour::Reply, 0, bytes);
  }
  if (word == "RELEASE") {
    ++m_releases;
    m_changed.notify_all();
    return "OK";
  }
  if (word == "SILENT") {
    // A missing third number leaves `on` at 1: "SILENT 1 2" silences the controller, "SILENT 1 2
    // 0" lets it answer again.
    int area = -1, node = -1, on = 1;
    in >> area >> node >> on;
    m_network.SetSilent(area, node, on != 0);
    return "OK";
  }
  if (word == "WAIT") {
    uint64_t count = 0;
    in >> count;
    // Counts messages since the server started, not since this command, so a count already reached
    // returns at once. The answer gives the actual number, which may be higher, or lower when QUIT
    // ended the wait.
    const bool reached = m_changed.wait_for(lock, std::chrono::seconds(30),
                                            [&] { return m_received >= count || m_quit; });
    return reached ? "OK " + std::to_string(m_received) : "ERR timeout";
  }
  if (word == "STATS") {
    return "OK connections=" + std::to_string(m_connections) +
           " received=" + std::to_string(m_received) +
           " refused=" + std::to_string(m_refused) +
           " polling=" + (m_network.Polling() ? "Y" : "N");
  }
  if (word == "NODE") {
    int area = -1, node = -1;
    in >> area >> node;
    return "OK " + m_network.Describe(area, node);
  }
  if (IsControllerControl(word)) return ControllerControl(m_network, word, in);
  if (IsPointControl(word)) return PointControl(m_network, m_options.events, word, in);
  if (word == "EVENT" || word == "EVENT-BEGIN") {
    size_t count = sizeof(EventRecord);
    if (word == "EVENT-BEGIN") in >> count;
    std::string hex, error;
    in >> hex;
    if (count == 0 || count > sizeof(EventRecord)) return "ERR EVENT-BEGIN takes 1 to 100 bytes";
    const std::string where = Event(hex, count, error);
    return where.empty() ? "ERR " + error : "OK " + where;
  }
  if (word == "EVENT-END") {
    if (!m_pendingDone || !m_dayFiles) return "ERR no half-written record";
    std::string error;
    // Writes the rest of the record from where EVENT-BEGIN stopped: after 40 of 100 bytes, the
    // remaining 60. If that fails, m_pendingDone stays set and EVENT-END can be sent again.
    if (!m_dayFiles->Append(m_pending, m_pendingDone, sizeof m_pending - m_pendingDone, error)) {
      return "ERR " + error;
    }
    m_pendingDone = 0;
    return "OK " + m_dayFiles->PathFor(m_pending);
  }
  if (word == "QUIT") {
    m_quit = true;
    // Wakes Run, and also messages on hold and WAIT commands, whose conditions all test m_quit.
    m_changed.notify_all();
    return "OK";
  }
  return "ERR unknown command " + word;
}

}  // namespace vigil::sim
