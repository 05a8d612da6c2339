/*
 * Holds the server's next reply through control commands, then frees it from a second thread that
 * the destructor joins.
 */
#include "held_reply.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace vigil::test {

namespace {

// A bound against a hang when the test never gets ready.
constexpr auto kReadyLimit = std::chrono::seconds(30);

}  // namespace

int Received(SimProcess& sim) {
  const std::string stats = sim.Control("STATS");
  const size_t at = stats.find("received=");
  // Skips the nine characters of "received=", so "received=12" gives 12.
  return at == std::string::npos ? -1 : std::stoi(stats.substr(at + 9));
}

HeldReply::HeldReply(SimProcess& sim, std::function<bool()> ready) {
  // Counted before the hold: with 4 received so far, the thread waits for message 5.
  const int received = Received(sim);
  EXPECT_GE(received, 0);
  EXPECT_EQ(sim.Control("MISBEHAVE hold"), "OK");
  m_releaser = std::thread([this, &sim, received, ready = std::move(ready)] {
    m_arrived = sim.Control("WAIT " + std::to_string(received + 1)).rfind("OK", 0) == 0;
    // Time spent in WAIT does not count towards the limit.
    const auto end = std::chrono::steady_clock::now() + kReadyLimit;
    while (!ready() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sim.Control("RELEASE");
  });
}

// Blocks until RELEASE has been sent, so sim must outlive this object.
HeldReply::~HeldReply() { m_releaser.join(); }

}  // namespace vigil::test
