#pragma once
// The program's feedback of floor-plan point commands: the sounds as beeps, the message
// in a message box.
#include <wx/string.h>

#include "link/floorplan/points/point_command_host.h"

namespace vigil {

class PlanPointFeedback : public PointFeedback {
 public:
  void Sound(PointSound sound) override;
  void Message(const wxString& text) override;
};

}  // namespace vigil
