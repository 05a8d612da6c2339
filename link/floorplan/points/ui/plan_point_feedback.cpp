/*
 * Plays a point sound through PointSoundTones and shows a message as a warning box with just an OK
 * button.
 */
#include "link/floorplan/points/ui/plan_point_feedback.h"

#include "link/floorplan/points/point_tones.h"
#include "platform/beep.h"
#include "platform/message_box.h"

namespace vigil {

void PlanPointFeedback::Sound(PointSound sound) { PlayTones(PointSoundTones(sound)); }

void PlanPointFeedback::Message(const wxString& text) {
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

}  // namespace vigil
