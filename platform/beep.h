#pragma once
// Tones of a given pitch and length, and the desktop's default message sound. The calls
// return at once: the sounds are played one after another, in the order they were
// asked for, without holding the calling thread for their length (a caller that must
// wait pauses itself). Every sound goes through one replaceable sink: the program's
// default is the tone player (platform/tone_player.h), tests install a sink that records
// what was asked for. Any thread may call.
#include <vector>

namespace vigil {

// One tone of a sound: `hz` 0 is a pause of `ms` milliseconds.
struct Tone {
  int hz = 0;
  int ms = 0;
  bool operator==(const Tone&) const = default;
};

class BeepSink {
 public:
  virtual ~BeepSink() = default;
  // Sounds `tones` as one sound, after what was asked for before. Returns at once.
  virtual void PlayTones(const std::vector<Tone>& tones) = 0;
  // The desktop's default message sound, after what was asked for before.
  virtual void MessageBeep() = 0;
  // Returns once every sound asked for so far has been played (or could not be).
  virtual void WaitUntilPlayed() = 0;
};

// Installs `sink` (not owned; it must outlive its use) and returns the one it replaces.
// nullptr stands for the default tone player, as argument and as result.
BeepSink* SetBeepSink(BeepSink* sink);

// A tone of `hertz` for `ms` milliseconds.
void Beep(int hertz, int ms);
// Tones and pauses played as one sound.
void PlayTones(const std::vector<Tone>& tones);
// The desktop's default message sound.
void MessageBeep();
// Holds the calling thread until every sound asked for so far has been played, for a
// caller whose next step must come after the sound (as a tone that blocks would).
void WaitForSounds();

}  // namespace vigil
