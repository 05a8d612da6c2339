#include "link/floorplan/points/point_tones.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace vigil {

namespace {

constexpr double kAmplitude = 12000.0;  // of the 32,767 a sample can hold

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

std::vector<Tone> PointSoundTones(PointSound sound) {
  switch (sound) {
    case PointSound::Success:
      return {{3000, 20}};
    case PointSound::FloorRelease:
      return {{3000, 200}};
    case PointSound::Failure:
      return {{1500, 1200}, {0, 500}, {1000, 500}};
  }
  return {};
}

std::string ToneWave(const std::vector<Tone>& tones) {
  std::string samples;
  for (const Tone& tone : tones) {
    const long count = static_cast<long>(tone.ms) * kToneSampleRate / 1000;
    for (long n = 0; n < count; ++n) {
      const double value =
          tone.hz > 0 ? kAmplitude * std::sin(2 * std::numbers::pi * tone.hz * n / kToneSampleRate)
                      : 0.0;
      PutLe(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value))), 2);
    }
  }
  std::string wave = "RIFF";
  PutLe(wave, static_cast<uint32_t>(36 + samples.size()), 4);
  wave += "WAVEfmt ";
  PutLe(wave, 16, 4);  // format chunk size
  PutLe(wave, 1, 2);   // PCM
  PutLe(wave, 1, 2);   // mono
  PutLe(wave, kToneSampleRate, 4);
  PutLe(wave, kToneSampleRate * 2, 4);  // bytes per second
  PutLe(wave, 2, 2);                    // bytes per frame
  PutLe(wave, 16, 2);                   // bits per sample
  wave += "data";
  PutLe(wave, static_cast<uint32_t>(samples.size()), 4);
  return wave + samples;
}

}  // namespace vigil
