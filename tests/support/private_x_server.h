#pragma once
// A private X server (Xvfb) for one test program, so that test programs run side by
// side never see each other's windows: window captures and look-ups by title stay
// with the program's own windows.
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

 private:
  pid_t m_pid = 0;
};

}  // namespace vigil::test
