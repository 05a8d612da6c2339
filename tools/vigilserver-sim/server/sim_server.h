#pragma once
// The stand-in server's sockets: the client port (JSON requests and controller frames,
// answered from the network), and the control port, a line protocol through which a
// test or the demo steers the server (misbehaviour, events, state queries).
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "event_sink.h"
#include "sim_network.h"

namespace vigil::sim {

struct Options {
  std::string config;
  std::string bind = "127.0.0.1";
  int port = 1631;
  int controlPort = 0;  // 0: any free port
  std::string log;
  std::string events;   // event folder for day files
  std::string odbc;     // ODBC connection string for "Eventlog" rows
};

// One planned deviation from a normal answer, used for the next message received.
struct Misbehaviour {
  enum Kind { Normal, NoReply, Empty, Malformed, Split, Overlong, Status, Hold, Reply, Drip, Trailing } kind;
  int arg = 0;
  int arg2 = 0;
  std::string bytes;
};

class Server {
 public:
  Server(Network& network, Options options);
  ~Server();

  bool Start(std::string& error);
  int Port() const { return m_port; }
  int ControlPort() const { return m_controlPort; }
  // Accepts connections until a control client sends QUIT.
  void Run();

  // One control line and its one-line answer (exposed for the command-line help).
  std::string Control(const std::string& line);

 private:
  void AcceptLoop(int listener, bool control);
  void ServeClient(int fd);
  void ServeControl(int fd);
  // Handles one complete message; false when the connection is to be closed.
  bool Handle(int fd, const std::string& message, bool json);
  std::string Event(const std::string& hex, size_t count, std::string& error);

  Network& m_network;
  Options m_options;
  int m_listener = -1, m_controlListener = -1;
  int m_port = 0, m_controlPort = 0;
  std::FILE* m_log = nullptr;
  std::unique_ptr<DayFileSink> m_dayFiles;
  std::unique_ptr<EventlogSink> m_eventlog;
  EventRecord m_pending{};       // the record whose second part EVENT-END writes
  size_t m_pendingDone = 0;      // bytes of it written so far (0: none pending)

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Misbehaviour> m_plan;
  uint64_t m_received = 0, m_connections = 0, m_releases = 0;
  uint64_t m_refused = 0;  // requests refused by the request check
  bool m_quit = false;
};

}  // namespace vigil::sim
