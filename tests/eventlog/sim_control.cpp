#include "sim_control.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace vigil::test {

std::string RecordHex(const EventRecord& record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  std::string hex;
  // Two digits and the terminating zero; with less room snprintf would cut off the second digit.
  char pair[3];
  for (size_t i = 0; i < sizeof record; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    hex += pair;
  }
  return hex;
}

SimEvents::SimEvents(const std::string& eventFolder, const std::string& logFile,
                     const std::string& odbc) {
  // The stand-in writes day files when it has an event folder, else "Eventlog" rows.
  std::vector<std::string> argv = {BinaryDir() + "/tools/vigilserver-sim/vigilserver-sim",
                                   "--port", "0"};
  if (odbc.empty()) {
    argv.insert(argv.end(), {"--events", eventFolder});
  } else {
    argv.insert(argv.end(), {"--odbc", odbc});
  }
  if (!m_process.Start(argv, {}, logFile)) {
    ADD_FAILURE() << "cannot start the server stand-in";
    return;
  }
  // "vigilserver-sim listening on <address>:<port> control <address>:<control port>"
  const std::string line = m_process.ReadLine();
  // The first colon precedes the client port, and atoi stops at the blank after it. The second
  // search starts at " control ", or it would find the client port again.
  const size_t portColon = line.find(':');
  if (portColon != std::string::npos) m_port = std::atoi(line.c_str() + portColon + 1);
  const size_t control = line.find(" control ");
  const size_t colon = control == std::string::npos ? control : line.find(':', control);
  if (colon == std::string::npos) {
    ADD_FAILURE() << "server stand-in said: " << line;
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(std::atoi(line.c_str() + colon + 1)));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  m_control = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_control < 0 ||
      ::connect(m_control, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot reach the stand-in's control port";
    if (m_control >= 0) ::close(m_control);
    // Makes Connected() false and keeps the destructor from closing the descriptor a second time.
    m_control = -1;
  }
}

SimEvents::~SimEvents() {
  if (m_control >= 0) {
    // Command waits for the answer, so QUIT is not lost to the close; m_process is destroyed only
    // after this body.
    Command("QUIT");
    ::close(m_control);
  }
}

std::string SimEvents::Command(const std::string& line) {
  if (m_control < 0) return "ERR not connected";
  const std::string text = line + "\n";
  // MSG_NOSIGNAL turns a vanished peer into an error return, where SIGPIPE would end the whole
  // test program.
  if (::send(m_control, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
    return "ERR send";
  for (;;) {
    // An answer may arrive in pieces, or together with the start of the next; what follows the
    // newline stays in m_buffered for the next call.
    const size_t end = m_buffered.find('\n');
    if (end != std::string::npos) {
      std::string answer = m_buffered.substr(0, end);
      m_buffered.erase(0, end + 1);
      return answer;
    }
    // The stand-in answers at once (WAIT at most after 30 s): a bound against a hang.
    pollfd p{m_control, POLLIN, 0};
    if (::poll(&p, 1, 60000) == 0) return "ERR no answer to " + line + " within 60 s";
    char chunk[256];
    const ssize_t n = ::recv(m_control, chunk, sizeof chunk, 0);
    if (n <= 0) return "ERR closed";
    m_buffered.append(chunk, static_cast<size_t>(n));
  }
}

std::string SimEvents::Event(const EventRecord& record) { return Command("EVENT " + RecordHex(record)); }

std::string SimEvents::EventBegin(const EventRecord& record, int bytes) {
  return Command("EVENT-BEGIN " + std::to_string(bytes) + " " + RecordHex(record));
}

std::string SimEvents::EventEnd() { return Command("EVENT-END"); }

}  // namespace vigil::test
