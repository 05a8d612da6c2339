#include "link/camera/snapshot_wait.h"

#include <chrono>
#include <thread>

#include "platform/beep.h"

namespace vigil {

bool WaitForSnapshot(const std::function<bool()>& pending) {
  constexpr auto kStep = std::chrono::milliseconds(100);
  for (int round = 0; round < kSnapshotWaitRounds; ++round) {
    if (!pending()) return true;
    std::this_thread::sleep_for(kStep);
    Beep(500 + 20 * round, static_cast<int>(kStep.count()));
    std::this_thread::sleep_for(kStep);  // the beep's length: the rounds keep its pace
  }
  return !pending();
}

}  // namespace vigil
