#pragma once
// The sounds of the point commands as tones (the success beep of 3,000 Hz for 20 ms,
// the longer 200 ms one of a floor release, and the failure sound of 1,500 Hz for
// 1,200 ms, a pause of 500 ms and 1,000 Hz for 500 ms), and the WAVE file that plays
// them through the desktop's sound server.
#include <string>
#include <vector>

#include "link/floorplan/points/point_command_host.h"

namespace vigil {

struct Tone {
  int hz = 0;  // 0: silence
  int ms = 0;
};

constexpr int kToneSampleRate = 22050;

std::vector<Tone> PointSoundTones(PointSound sound);

// A RIFF WAVE file of the tones: 16-bit mono PCM at kToneSampleRate, each tone a sine
// of its frequency.
std::string ToneWave(const std::vector<Tone>& tones);

}  // namespace vigil
