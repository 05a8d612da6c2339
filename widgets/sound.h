#pragma once
// A sound object that plays a WAVE file through the desktop's sound server. Without a
// sound server (or without a readable file) playing fails quietly: the result says so
// and nothing is shown to the operator.
#include <wx/string.h>

struct ca_context;

namespace vigil::widgets {

class COXSound {
 public:
  COXSound();
  ~COXSound();
  COXSound(const COXSound&) = delete;
  COXSound& operator=(const COXSound&) = delete;

  // Starts playing `wavFile` (stopping what this object played before). Returns true
  // when the sound server accepted the sound.
  bool Play(const wxString& wavFile);
  // Stops playback, if any.
  void Stop();
  // True while the sound server is still playing this object's sound.
  bool IsPlaying() const;

 private:
  bool EnsureContext();

  ca_context* m_context = nullptr;
  unsigned m_id;
  bool m_started = false;
};

}  // namespace vigil::widgets
