#pragma once
// The program's event sounds: played through the desktop's sound server by one sound
// object, so a new event's sound cuts off the one before.
#include "app/live_actions/event_sound.h"
#include "widgets/sound.h"

namespace vigil {

class DesktopEventSound : public EventSoundSink {
 public:
  void Play(const wxString& path) override;

 private:
  widgets::COXSound m_sound;
};

}  // namespace vigil
