#pragma once
// The wait for a manual snapshot: rounds of a 100 ms pause and a 100 ms beep whose pitch
// starts at 500 Hz and rises by 20 Hz a round, while the capture is still pending; at
// most 50 rounds (the last at 1,480 Hz), so the operator hears the wait and it ends after
// ten seconds when the camera never serves the request. The pauses call the link's wait
// hook (link/link_wait.h), so that a busy program keeps its windows drawn meanwhile.
#include <functional>

namespace vigil {

constexpr int kSnapshotWaitRounds = 50;

// Waits while `pending` holds; true when it stopped holding within the rounds.
bool WaitForSnapshot(const std::function<bool()>& pending);

}  // namespace vigil
