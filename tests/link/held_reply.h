#pragma once
// Holds the stand-in's reply to the next message it receives and lets it go, from a thread
// of its own, once the stand-in has that message and `ready` holds (or half a minute has
// passed, a bound against a hang): a wait of the main
// thread for the reply lasts as long as the test needs it to, however fast the machine.
#include <atomic>
#include <functional>
#include <thread>

#include "sim_process.h"

namespace vigil::test {

// The count of messages the stand-in has received; -1 when it does not tell.
int Received(SimProcess& sim);

class HeldReply {
 public:
  // Fails the test when the stand-in does not take the hold.
  HeldReply(SimProcess& sim, std::function<bool()> ready);
  // Waits for the release (which waits for the message: start the exchange before).
  ~HeldReply();
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;

  // Whether the stand-in has the message whose reply it holds. (The stand-in's control
  // connection is the releaser's meanwhile: ask this rather than the stand-in.)
  bool Arrived() const { return m_arrived; }

 private:
  std::atomic<bool> m_arrived = false;
  std::thread m_releaser;
};

}  // namespace vigil::test
