#pragma once
// A second start of the program asks the running one to bring its window to the front.
// The running program (the holder of the single-instance lock) listens on a Unix-domain
// socket beside its profile; the second start connects, sends one line and reads the
// acknowledgement. Only the same user can connect (mode 0600, checked peer), a stale
// socket of a program that crashed is replaced, and a client that says nothing, too much
// or something else is dropped after a short deadline without holding up the others.
#include <wx/string.h>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vigil {

// The socket of the program's profile: the profile's path followed by ".sock".
wxString ShowRequestSocketPath(const wxString& profilePath);

// How long a connection may take to deliver its request (listener) or to be answered
// (second start).
constexpr std::chrono::milliseconds kShowRequestDeadline{2000};

class ShowRequestListener {
 public:
  ShowRequestListener() = default;
  ~ShowRequestListener();
  ShowRequestListener(const ShowRequestListener&) = delete;
  ShowRequestListener& operator=(const ShowRequestListener&) = delete;

  // Listens at `socketPath` on a thread of its own; `onRequest` runs on that thread for
  // each well-formed request. Empty when listening, else what failed.
  wxString Start(const wxString& socketPath, std::function<void()> onRequest);
  // Stops and joins the thread and removes the socket (when it is still this one's).
  void Stop();

 private:
  struct Client;
  void Run();
  void Accept(std::vector<Client>& clients);
  // False when the client is done with (answered, refused, gone).
  bool Read(Client& client);

  std::function<void()> m_onRequest;
  int m_listenFd = -1;
  int m_folderFd = -1;
  int m_wakeFd = -1;
  std::string m_leaf;
  dev_t m_device = 0;
  ino_t m_inode = 0;
  std::thread m_thread;
};

// Listens for the requests of later starts at the socket of the profile `profilePath`
// and runs `onUiThread` on the UI thread for each. A listener that cannot start is
// reported (the program runs on; a second start then only refuses). The listener stops
// when the returned object goes.
std::shared_ptr<ShowRequestListener> ListenForShowRequests(const wxString& profilePath,
                                                           std::function<void()> onUiThread);

// The second start: asks the program listening at `socketPath` to come to the front.
// Empty when it acknowledged within `deadline`, else what failed.
wxString SendShowRequest(const wxString& socketPath,
                         std::chrono::milliseconds deadline = kShowRequestDeadline);

}  // namespace vigil
