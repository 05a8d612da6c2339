#pragma once
// What the application object and the main window ask of the server link, which lives
// above the shell: the program's composition hands these over before the start.
// Without them the program starts without a server and the link's commands do nothing.
#include <functional>

namespace vigil {

class CClientApp;
class Profile;

struct ServerLinkHooks {
  // Start-up, once the settings are read: makes the network table, connects to the
  // server that `profile` names and loads the network table, then puts the server's
  // user capacity and folder into `app`. 0 when done, else the start-up failure number.
  std::function<int(CClientApp& app, Profile& profile)> start;
  // The end of the program, or of a start-up that failed: the network table goes.
  std::function<void()> stop;
  // The main window's Connect command: the address dialog until a typed address
  // connects (or the operator cancels), then the network table loads.
  std::function<void()> connect;
  // The main window's Stop Scanning command.
  std::function<void()> stopPolling;
};

}  // namespace vigil
