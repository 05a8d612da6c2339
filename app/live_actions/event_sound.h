#pragma once
// The sound of a live event: the WAVE file of its category from the sound folder
// ("Files"/"Sound", used as a prefix), played without a default sound when the file is
// missing; category 11 raises the tray pop-up with its per-point file instead, or plays
// "MX263EDI.wav" when that file does not exist.
#include <wx/string.h>

#include <functional>

namespace vigil {

// Where event sounds are played; the program plays them through the desktop's sound
// server, a test records them.
class EventSoundSink {
 public:
  virtual ~EventSoundSink() = default;
  // Starts `path` (cutting off the sound this sink played before).
  virtual void Play(const wxString& path) = 0;
};

// The tray pop-up with its title, text and sound file.
using TrayPopupFn =
    std::function<void(const wxString& title, const wxString& text, const wxString& soundPath)>;

constexpr const char* kMissingPointSoundFile = "MX263EDI.wav";

// The fixed file of a category (1-9, 12-15); empty for 0, 10, 11 and unknown categories.
wxString EventSoundFileName(int category);

struct EventSoundRequest {
  int category = 0;
  wxString pointFile;  // categories 10 and 11: the file the decoder named
  wxString popupTitle;
  wxString popupText;
};

// Plays the request's sound from `soundFolder`; nothing for category 0 or a category
// without a file. A missing file is left to the sink: nothing is heard.
void PlayEventSound(const EventSoundRequest& request, const wxString& soundFolder,
                    EventSoundSink& sound, const TrayPopupFn& popup);

}  // namespace vigil
