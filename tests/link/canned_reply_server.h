#pragma once
// A loopback server that answers each request with the next of a list of canned replies,
// on a connection it keeps open: the replies a real server would never send, for the
// link's parsing of them.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace vigil::test {

class CannedReplyServer {
 public:
  // Listens on a free loopback port; Port() is 0 when that failed.
  CannedReplyServer();
  ~CannedReplyServer();
  CannedReplyServer(const CannedReplyServer&) = delete;
  CannedReplyServer& operator=(const CannedReplyServer&) = delete;

  int Port() const { return m_port; }
  // Queues the reply to a later request.
  void Queue(const std::string& reply);
  // Count of requests read so far.
  int Requests() const;

 private:
  void Serve();
  bool NextReply(std::string& reply);
  void SetConnection(int fd);

  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  mutable std::mutex m_mutex;
  std::deque<std::string> m_replies;
  int m_requests = 0;
  int m_connection = -1;  // the connection being served, shut down on stopping
  std::thread m_thread;
};

}  // namespace vigil::test
