// The wait for a manual snapshot: a beep of rising pitch for each round the capture is
// still pending, none once it was served, and an end after fifty rounds when it never is.
#include "link/camera/snapshot_wait.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <string>
#include <vector>

#include "beep_recorder.h"
#include "link/link_wait.h"

namespace vigil::test {
namespace {

TEST(SnapshotWait, RisingBeepsWhilePendingAndAnEndAfterFiftyRounds) {
  struct Case {
    int pendingRounds;  // how often the capture is still pending when asked
    bool served;
    std::vector<std::string> beeps;
  } cases[] = {
      {0, true, {}},
      {3, true, {"Beep(500, 100)", "Beep(520, 100)", "Beep(540, 100)"}},
  };
  for (const Case& c : cases) {
    BeepRecorder recorder;
    int asked = 0;
    EXPECT_EQ(WaitForSnapshot([&] { return asked++ < c.pendingRounds; }), c.served);
    EXPECT_EQ(recorder.Sounds(), c.beeps) << c.pendingRounds;
  }
  BeepRecorder recorder;
  EXPECT_FALSE(WaitForSnapshot([] { return true; }));
  const std::vector<std::string> beeps = recorder.Sounds();
  ASSERT_EQ(beeps.size(), size_t(kSnapshotWaitRounds));
  EXPECT_EQ(beeps.front(), "Beep(500, 100)");
  EXPECT_EQ(beeps.back(), "Beep(1480, 100)") << "the pitch stays below 1,500 Hz";
}

// Each round's two pauses call the link's wait hook on the main thread, so that the
// program's windows stay drawn while the operator waits.
TEST(SnapshotWait, ItsPausesCallTheWaitHook) {
  wxInitializer toolkit;  // the main thread of the toolkit
  BeepRecorder recorder;
  int calls = 0;
  const LinkWaitHook previous = SetLinkWaitHook([&] { ++calls; });
  int asked = 0;
  EXPECT_TRUE(WaitForSnapshot([&] { return asked++ < 2; }));
  SetLinkWaitHook(previous);
  EXPECT_GE(calls, 4);
}

}  // namespace
}  // namespace vigil::test
