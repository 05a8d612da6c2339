// The program's feedback of the point commands: each sound as the beeps heard, the
// message in a message box.
#include "link/floorplan/points/ui/plan_point_feedback.h"

#include <gtest/gtest.h>

#include "beep_recorder.h"
#include "test_support.h"

namespace vigil::test {
namespace {

TEST(PlanPointFeedback, SoundsAreBeepsAndTheMessageABox) {
  BeepRecorder beeps;
  MessageRecorder messages;
  PlanPointFeedback feedback;
  feedback.Sound(PointSound::Success);
  feedback.Sound(PointSound::FloorRelease);
  feedback.Sound(PointSound::Failure);
  feedback.Message("No Support !");
  EXPECT_EQ(beeps.Sounds(), (std::vector<std::string>{"Beep(3000, 20)", "Beep(3000, 200)",
                                                      "Beep(1500, 1200) Pause(500) Beep(1000, 500)"}));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No Support !"});
}

}  // namespace
}  // namespace vigil::test
