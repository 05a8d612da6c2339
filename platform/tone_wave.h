#pragma once
// Tones rendered as sound: 16-bit mono samples of a sine per tone, each tone faded in and
// out over a few milliseconds so that it starts and stops without a click, and the RIFF
// WAVE file of such samples that a sound server plays.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/beep.h"

namespace vigil {

constexpr int kToneSampleRate = 44100;
constexpr int kToneFadeMs = 5;         // at most; a shorter tone fades over half its length
constexpr int16_t kTonePeak = 12000;   // of the 32,767 a sample can hold

// ms × kToneSampleRate / 1000 samples per tone (a pause is silence); a tone of a
// non-positive length gives no samples.
std::vector<int16_t> RenderTones(const std::vector<Tone>& tones);

// A PCM WAVE file of `samples` at kToneSampleRate.
std::string WaveFile(const std::vector<int16_t>& samples);

}  // namespace vigil
