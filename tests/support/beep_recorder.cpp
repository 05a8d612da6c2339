/*
 * Each sound request becomes one text entry in a list guarded by a mutex, and the destructor
 * reinstalls the sink that construction got back.
 */
#include "beep_recorder.h"

namespace vigil::test {

BeepRecorder::BeepRecorder() : m_previous(SetBeepSink(this)) {}

BeepRecorder::~BeepRecorder() { SetBeepSink(m_previous); }

void BeepRecorder::PlayTones(const std::vector<Tone>& tones) {
  // Built before the lock is taken; a tone of 2500 Hz for 3000 ms gives "Beep(2500, 3000)", and
  // one with hz 0 gives a pause.
  std::string text;
  for (const Tone& tone : tones) {
    if (!text.empty()) text += ' ';
    text += tone.hz > 0 ? "Beep(" + std::to_string(tone.hz) + ", " + std::to_string(tone.ms) + ")"
                        : "Pause(" + std::to_string(tone.ms) + ")";
  }
  std::lock_guard lock(m_mutex);
  m_sounds.push_back(text);
}

void BeepRecorder::MessageBeep() {
  std::lock_guard lock(m_mutex);
  m_sounds.emplace_back("MessageBeep");
}

void BeepRecorder::WaitUntilPlayed() {
  std::lock_guard lock(m_mutex);
  m_sounds.emplace_back("Wait");
}

std::vector<std::string> BeepRecorder::Sounds() const {
  std::lock_guard lock(m_mutex);
  return m_sounds;
}

void BeepRecorder::Clear() {
  std::lock_guard lock(m_mutex);
  m_sounds.clear();
}

}  // namespace vigil::test
