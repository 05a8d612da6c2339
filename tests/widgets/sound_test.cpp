// The sound object refuses what it cannot play and reports it by its result.
#include "test_support.h"
#include "widgets/sound.h"

#include <gtest/gtest.h>

namespace vigil::widgets {
namespace {

TEST(SoundTest, UnplayableInputFailsQuietly) {
  vigil::test::MessageRecorder messages;
  vigil::test::TempDir dir;
  vigil::test::WriteFileBytes(dir.File("noise.wav"), "not a wave file");
  COXSound sound;
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_FALSE(sound.Play(wxString::FromUTF8(dir.File("absent.wav"))));
  EXPECT_FALSE(sound.Play(wxString::FromUTF8(dir.File("noise.wav"))));
  EXPECT_FALSE(sound.IsPlaying());
  sound.Stop();
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
}  // namespace vigil::widgets
