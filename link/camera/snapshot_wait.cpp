#include "link/camera/snapshot_wait.h"

#include "link/link_wait.h"
#include "platform/beep.h"

namespace vigil {

bool WaitForSnapshot(const std::function<bool()>& pending) {
  constexpr int kStepMs = 100;
  // The pauses are the link's, so that the windows stay drawn while the operator waits.
  for (int round = 0; round < kSnapshotWaitRounds; ++round) {
    if (!pending()) return true;
    LinkPause(kStepMs);
    Beep(500 + 20 * round, kStepMs);
    LinkPause(kStepMs);  // the beep's length: the rounds keep its pace
  }
  return !pending();
}

}  // namespace vigil
