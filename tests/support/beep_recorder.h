#pragma once
// Installs itself as the beep sink for its lifetime and records every sound asked for,
// in order, as text: "Beep(3000, 200)" for a tone, "Pause(500)" for a pause within a
// sound (the tones of one sound are joined by a space), "MessageBeep" for the message
// sound. Any thread may sound while it records.
#include <mutex>
#include <string>
#include <vector>

#include "platform/beep.h"

namespace vigil::test {

class BeepRecorder : public BeepSink {
 public:
  BeepRecorder();
  ~BeepRecorder() override;
  BeepRecorder(const BeepRecorder&) = delete;
  BeepRecorder& operator=(const BeepRecorder&) = delete;

  void PlayTones(const std::vector<Tone>& tones) override;
  void MessageBeep() override;
  // Recorded as "Wait" among the sounds, where it came.
  void WaitUntilPlayed() override;

  std::vector<std::string> Sounds() const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_sounds;
  BeepSink* m_previous;
};

}  // namespace vigil::test
