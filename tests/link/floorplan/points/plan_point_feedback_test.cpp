// The program's feedback of the point commands: the message goes to a message box, and
// each sound is written once as its WAVE file, which goes with the feedback object.
#include "link/floorplan/points/ui/plan_point_feedback.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <string>

#include "link/floorplan/points/point_tones.h"
#include "test_support.h"

namespace vigil::test {
namespace {

TEST(PlanPointFeedback, MessageBoxAndOneWaveFilePerSound) {
  MessageRecorder messages;
  wxString failure;
  {
    PlanPointFeedback feedback;
    feedback.Message("No Support !");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No Support !"});

    feedback.Sound(PointSound::Failure);  // silent without a sound server
    failure = feedback.SoundFile(PointSound::Failure);
    ASSERT_FALSE(failure.empty());
    EXPECT_EQ(ReadFileBytes(failure.utf8_string()), ToneWave(PointSoundTones(PointSound::Failure)));
    const wxString success = feedback.SoundFile(PointSound::Success);
    EXPECT_NE(success, failure);
    EXPECT_EQ(wxFileName(success).GetPath(), wxFileName(failure).GetPath());
    EXPECT_EQ(ReadFileBytes(success.utf8_string()), ToneWave(PointSoundTones(PointSound::Success)));
  }
  EXPECT_FALSE(wxFileName::DirExists(wxFileName(failure).GetPath())) << "the folder goes too";
}

}  // namespace
}  // namespace vigil::test
