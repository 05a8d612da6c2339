/*
 * Maps an event's sound category to a file and plays it through the sink, or hands it to the tray
 * pop-up.
 */
#include "app/live_actions/event_sound.h"

#include <wx/filefn.h>

#include <array>

namespace vigil {

wxString EventSoundFileName(int category) {
  static const std::array<const char*, 16> kFiles = {
      "",              "MNormal.wav",   "MAlarm.wav",     "MEmergency.wav",
      "MLogoff.wav",   "MLogin.wav",    "MGoodBye.wav",   "MRun.wav",
      "Incorrect.wav", "Egress.wav",    "",               "",
      "MX435DIO.wav",  "MUnclose.wav",  "Invalid User.wav", "Signal Alert.wav"};
  // The range test comes before the cast, as a negative category would become a huge index.
  if (category < 0 || category >= static_cast<int>(kFiles.size())) return wxString();
  return kFiles[static_cast<size_t>(category)];
}

void PlayEventSound(const EventSoundRequest& request, const wxString& soundFolder,
                    EventSoundSink& sound, const TrayPopupFn& popup) {
  wxString file;
  switch (request.category) {
    case 10:
      file = request.pointFile;
      break;
    case 11: {
      const wxString pointPath = soundFolder + request.pointFile;
      // All three conditions are needed for the pop-up. It receives the sound path itself, so the
      // sink is not used as well.
      if (!request.pointFile.empty() && wxFileExists(pointPath) && popup) {
        popup(request.popupTitle, request.popupText, pointPath);
        return;
      }
      file = kMissingPointSoundFile;
      break;
    }
    default:
      file = EventSoundFileName(request.category);
  }
  // Without this test a category with no file would pass the bare folder to the sink.
  if (!file.empty()) sound.Play(soundFolder + file);
}

}  // namespace vigil
