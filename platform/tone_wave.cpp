/*
 * Appends the samples of each tone to one buffer, so that tones follow without a gap, and puts a
 * 44-byte header before the samples. Numbers go out lowest byte first, whatever the machine's own
 * order.
 */
#include "platform/tone_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vigil {

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

void RenderTone(const Tone& tone, std::vector<int16_t>& out) {
  // Multiplied before the division: 250 ms give 11025 samples.
  const long count = tone.ms > 0 ? static_cast<long>(tone.ms) * kToneSampleRate / 1000 : 0;
  if (tone.hz <= 0) {
    out.insert(out.end(), static_cast<size_t>(count), 0);
    return;
  }
  // At 5 ms this is 220 samples; the minimum of 1 keeps the gain of a one-sample tone from
  // dividing by zero.
  const long fade = std::max(1L, std::min<long>(kToneFadeMs * kToneSampleRate / 1000, count / 2));
  const double step = 2 * std::numbers::pi * tone.hz / kToneSampleRate;
  for (long n = 0; n < count; ++n) {
    // Rises from 0 at the first sample and falls to 0 at the last.
    const double gain = std::min({1.0, static_cast<double>(n) / fade,
                                  static_cast<double>(count - 1 - n) / fade});
    out.push_back(static_cast<int16_t>(std::lround(kTonePeak * gain * std::sin(step * n))));
  }
}

}  // namespace

std::vector<int16_t> RenderTones(const std::vector<Tone>& tones) {
  std::vector<int16_t> samples;
  for (const Tone& tone : tones) RenderTone(tone, samples);
  return samples;
}

std::string WaveFile(const std::vector<int16_t>& samples) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string wave = "RIFF";
  // Counts what follows this field: 36 header bytes and the samples.
  PutLe(wave, 36 + dataBytes, 4);
  wave += "WAVEfmt ";
  PutLe(wave, 16, 4);  // format chunk size
  PutLe(wave, 1, 2);   // PCM
  PutLe(wave, 1, 2);   // mono
  PutLe(wave, kToneSampleRate, 4);
  PutLe(wave, kToneSampleRate * 2, 4);  // bytes per second
  PutLe(wave, 2, 2);                    // bytes per frame
  PutLe(wave, 16, 2);                   // bits per sample
  wave += "data";
  PutLe(wave, dataBytes, 4);
  wave.reserve(wave.size() + dataBytes);
  for (int16_t sample : samples) PutLe(wave, static_cast<uint16_t>(sample), 2);
  return wave;
}

}  // namespace vigil
