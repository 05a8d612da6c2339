#pragma once
// A private X server (Xvfb) for one test program, so that test programs run side by
// side never see each other's windows: window captures and look-ups by title stay
// with the program's own windows. The server ends with the test program, also when the
// program fails or is killed.
#include <sys/types.h>

namespace vigil::test {

class PrivateXServer {
 public:
  PrivateXServer() = default;
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // Starts Xvfb and points DISPLAY at it; false (DISPLAY unchanged) when it cannot.
  bool Start();
  // Ends the server (SIGTERM, then SIGKILL when it does not go within 10 s).
  void Stop();

 private:
  pid_t m_pid = 0;
};

}  // namespace vigil::test
