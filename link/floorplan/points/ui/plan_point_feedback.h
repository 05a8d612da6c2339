#pragma once
// The program's feedback of floor-plan point commands: the sounds played through the
// desktop's sound server (each written once as a WAVE file into a private folder, which
// goes with the object), and the message in a message box. Without a sound server the
// sounds are silent.
#include <wx/string.h>

#include <map>
#include <memory>

#include "link/floorplan/points/point_command_host.h"

namespace vigil {

namespace widgets {
class COXSound;
}

class PlanPointFeedback : public PointFeedback {
 public:
  PlanPointFeedback();
  ~PlanPointFeedback() override;
  PlanPointFeedback(const PlanPointFeedback&) = delete;
  PlanPointFeedback& operator=(const PlanPointFeedback&) = delete;

  void Sound(PointSound sound) override;
  void Message(const wxString& text) override;

  // The WAVE file of `sound` (written at its first use); empty when it cannot be written.
  wxString SoundFile(PointSound sound);

 private:
  std::unique_ptr<widgets::COXSound> m_player;
  wxString m_folder;  // empty until the first sound
  std::map<PointSound, wxString> m_files;
};

}  // namespace vigil
