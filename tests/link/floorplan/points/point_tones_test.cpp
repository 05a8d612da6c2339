// The sounds of the point commands as WAVE data: the header a sound server reads, the
// length of each sound, and each tone's pitch and silence.
#include "link/floorplan/points/point_tones.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace vigil {
namespace {

uint32_t Le(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

int16_t Sample(const std::string& wave, long n) {
  return static_cast<int16_t>(Le(wave, 44 + 2 * static_cast<size_t>(n), 2));
}

// Sign changes among samples [from, to).
int Crossings(const std::string& wave, long from, long to) {
  int count = 0;
  for (long n = from + 1; n < to; ++n) {
    if ((Sample(wave, n - 1) < 0) != (Sample(wave, n) < 0)) ++count;
  }
  return count;
}

TEST(PointTones, EachSoundIsAPlayableWaveOfItsLength) {
  struct Case {
    PointSound sound;
    long samples;
  } cases[] = {{PointSound::Success, 441},
               {PointSound::FloorRelease, 4410},
               {PointSound::Failure, 26460 + 11025 + 11025}};
  for (const Case& c : cases) {
    const std::string wave = ToneWave(PointSoundTones(c.sound));
    ASSERT_EQ(wave.size(), 44u + 2 * static_cast<size_t>(c.samples));
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(Le(wave, 4, 4), wave.size() - 8);
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(wave, 20, 2), 1u) << "PCM";
    EXPECT_EQ(Le(wave, 22, 2), 1u) << "mono";
    EXPECT_EQ(Le(wave, 24, 4), 22050u);
    EXPECT_EQ(Le(wave, 34, 2), 16u);
    EXPECT_EQ(wave.substr(36, 4), "data");
    EXPECT_EQ(Le(wave, 40, 4), 2 * static_cast<uint32_t>(c.samples));
  }
}

TEST(PointTones, FailureSoundIsTwoPitchesAroundASilence) {
  const std::string wave = ToneWave(PointSoundTones(PointSound::Failure));
  // 1,500 Hz for 1.2 s: 3,600 sign changes; 1,000 Hz for 0.5 s: 1,000.
  EXPECT_NEAR(Crossings(wave, 0, 26460), 3600, 4);
  EXPECT_EQ(Crossings(wave, 26460 + 10, 26460 + 11025), 0);
  for (long n = 26460; n < 26460 + 11025; ++n) ASSERT_EQ(Sample(wave, n), 0) << n;
  EXPECT_NEAR(Crossings(wave, 26460 + 11025, 26460 + 22050), 1000, 4);
}

}  // namespace
}  // namespace vigil
