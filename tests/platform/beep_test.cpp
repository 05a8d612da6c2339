// Beeps: the tones as samples and as a WAVE file, the sink that tests and the program
// replace, and the tone player on a sound output that works and on none at all.
#include "platform/beep.h"
#include "platform/tone_player.h"
#include "platform/tone_wave.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "beep_recorder.h"
#include "test_support.h"

namespace vigil {
namespace {

uint32_t Le(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Sign changes among samples [from, to).
int Crossings(const std::vector<int16_t>& samples, size_t from, size_t to) {
  int count = 0;
  for (size_t n = from + 1; n < to; ++n) {
    if ((samples[n - 1] < 0) != (samples[n] < 0)) ++count;
  }
  return count;
}

TEST(ToneWave, EachToneHasItsLengthPitchAndFades) {
  struct Case {
    int hz, ms;
  } cases[] = {{3000, 200}, {4000, 2000}, {1500, 20}, {3000, 10}, {500, 100}, {2500, 3000}};
  for (const Case& c : cases) {
    const std::vector<int16_t> samples = RenderTones({{c.hz, c.ms}});
    const size_t count = static_cast<size_t>(c.ms) * kToneSampleRate / 1000;
    ASSERT_EQ(samples.size(), count) << c.hz << " Hz " << c.ms << " ms";
    // A sine of f Hz changes sign 2f times a second.
    EXPECT_NEAR(Crossings(samples, 0, count), 2.0 * c.hz * c.ms / 1000, 2) << c.hz << " Hz " << c.ms << " ms";
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_LE(*high, kTonePeak) << "no clipping";
    EXPECT_GE(*low, -kTonePeak) << "no clipping";
    EXPECT_GT(*high, kTonePeak * 9 / 10) << "the tone reaches its loudness";
    // Faded in and out: no jump from silence at either end.
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
    EXPECT_LT(std::abs(samples[1]), kTonePeak / 4);
    EXPECT_LT(std::abs(samples[count - 2]), kTonePeak / 4);
  }
}

TEST(ToneWave, PausesAreSilenceBetweenTones) {
  const std::vector<int16_t> samples = RenderTones({{1500, 1200}, {0, 500}, {1000, 500}});
  const size_t first = 1200 * 44100 / 1000, pause = 500 * 44100 / 1000;
  ASSERT_EQ(samples.size(), first + 2 * pause);
  EXPECT_NEAR(Crossings(samples, 0, first), 3600, 2);
  for (size_t n = first; n < first + pause; ++n) ASSERT_EQ(samples[n], 0) << n;
  EXPECT_NEAR(Crossings(samples, first + pause, samples.size()), 1000, 2);
  EXPECT_TRUE(RenderTones({{3000, 0}, {3000, -5}}).empty()) << "no length, no samples";
}

TEST(ToneWave, WaveFileIsPcmMonoOfTheSamples) {
  const std::vector<int16_t> samples = RenderTones({{3000, 20}});
  const std::string wave = WaveFile(samples);
  ASSERT_EQ(wave.size(), 44 + 2 * samples.size());
  EXPECT_EQ(wave.substr(0, 4), "RIFF");
  EXPECT_EQ(Le(wave, 4, 4), wave.size() - 8);
  EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le(wave, 20, 2), 1u) << "PCM";
  EXPECT_EQ(Le(wave, 22, 2), 1u) << "mono";
  EXPECT_EQ(Le(wave, 24, 4), uint32_t(kToneSampleRate));
  EXPECT_EQ(Le(wave, 34, 2), 16u);
  EXPECT_EQ(wave.substr(36, 4), "data");
  EXPECT_EQ(Le(wave, 40, 4), 2 * samples.size());
  for (size_t n = 0; n < samples.size(); ++n) {
    ASSERT_EQ(static_cast<int16_t>(Le(wave, 44 + 2 * n, 2)), samples[n]) << n;
  }
}

TEST(BeepSink, SoundsGoToTheInstalledSinkInOrder) {
  test::BeepRecorder outer;
  {
    test::BeepRecorder inner;
    Beep(3000, 200);
    PlayTones({{1500, 1200}, {0, 500}, {1000, 500}});
    MessageBeep();
    WaitForSounds();
    EXPECT_EQ(inner.Sounds(), (std::vector<std::string>{
                                  "Beep(3000, 200)", "Beep(1500, 1200) Pause(500) Beep(1000, 500)",
                                  "MessageBeep", "Wait"}));
  }
  Beep(4000, 2000);
  EXPECT_EQ(outer.Sounds(), std::vector<std::string>{"Beep(4000, 2000)"}) << "the inner one restored it";
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old.empty()) ::unsetenv(m_name);
    else ::setenv(m_name, m_old.c_str(), 1);
  }

 private:
  const char* m_name;
  std::string m_old;
};

bool HasToneFolder(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("vigil-tones-")) return true;
  }
  return false;
}

// Without a sound output the first sound fails at once; the player says so once, in its
// report and never in a dialog, and the later sounds are silent.
TEST(TonePlayer, WithoutSoundOutputReportsOnceAndStaysSilent) {
  ScopedEnv driver("CANBERRA_DRIVER", "vigil-no-such-driver");
  test::MessageRecorder messages;
  std::vector<std::string> reports;
  {
    TonePlayer player([&reports](const std::string& text) { reports.push_back(text); });
    player.PlayTones({{3000, 200}});
    player.MessageBeep();
    player.PlayTones({{1500, 1200}, {0, 500}, {1000, 500}});
    ASSERT_TRUE(player.WaitIdle(std::chrono::seconds(60)));
    player.PlayTones({{4000, 2000}});
    ASSERT_TRUE(player.WaitIdle(std::chrono::seconds(60)));
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].starts_with("Beeps are silent: ")) << reports[0];
  EXPECT_TRUE(messages.Texts().empty());
}

// The wait for the sounds returns once the player has played every one asked for: the
// player is idle at once after it, on a working output as on none.
TEST(TonePlayer, WaitUntilPlayedReturnsOnceEverySoundHasEnded) {
  const struct {
    const char* variable;
    const char* value;
  } outputs[] = {{"CANBERRA_DEVICE", "null"}, {"CANBERRA_DRIVER", "vigil-no-such-driver"}};
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.value);
    ScopedEnv chosen(output.variable, output.value);
    TonePlayer player([](const std::string&) {});
    player.PlayTones({{3000, 300}});
    player.PlayTones({{2500, 300}});
    player.WaitUntilPlayed();
    EXPECT_TRUE(player.WaitIdle(std::chrono::milliseconds(0)));
  }
}

// On a sound output that takes every sound (the sound library's null device), the
// tones and the theme's message sound play to their end without a report, and the
// tone files go with the player.
TEST(TonePlayer, PlaysToAWorkingOutputAndCleansUp) {
  test::TempDir temp;
  ScopedEnv tmp("TMPDIR", temp.Path());
  ScopedEnv device("CANBERRA_DEVICE", "null");
  std::vector<std::string> reports;
  {
    TonePlayer player([&reports](const std::string& text) { reports.push_back(text); });
    player.PlayTones({{3000, 20}});
    player.PlayTones({{1500, 120}, {0, 50}, {1000, 50}});
    player.PlayTones({{3000, 20}});  // played from the file written for the first
    player.MessageBeep();
    ASSERT_TRUE(player.WaitIdle(std::chrono::seconds(60)));
    EXPECT_TRUE(HasToneFolder(temp.Path()));
  }
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_FALSE(HasToneFolder(temp.Path())) << "the tone files went with the player";
}

}  // namespace
}  // namespace vigil
