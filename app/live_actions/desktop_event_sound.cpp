#include "app/live_actions/desktop_event_sound.h"

namespace vigil {

// A file that is missing or a desktop without a sound server leaves the event silent,
// as a missing sound file always has.
void DesktopEventSound::Play(const wxString& path) { m_sound.Play(path); }

}  // namespace vigil
