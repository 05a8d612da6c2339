#pragma once
// The in/out door report's set-up dialog: its display title, the titles of the
// entry-time and exit-time columns, and 20 entry and 20 exit doors chosen from the named
// doors ("none" first). OK writes the settings, Cancel nothing. A stored door that has
// no name any more shows "none" and is written back as 0.
#include "eventlog/report/dialogs/door_monitor_settings.h"

#include <wx/dialog.h>

class wxChoice;
class wxTextCtrl;

namespace vigil {

class Profile;

class CDlgDoorMonitor : public wxDialog {
 public:
  // `doorName` gives a door's name (empty: the door has none); `allAreas` offers the
  // doors of all 16 areas, else those of area 0.
  CDlgDoorMonitor(wxWindow* parent, Profile& profile,
                  const std::function<wxString(uint8_t area, uint8_t door)>& doorName, bool allAreas);

  DoorMonitorSettings TakeControlValues() const;

 private:
  void OnOK(wxCommandEvent& event);

  Profile& m_profile;
  std::vector<DoorChoice> m_doors;
  wxTextCtrl* m_title = nullptr;
  wxTextCtrl* m_leftTitle = nullptr;
  wxTextCtrl* m_rightTitle = nullptr;
  std::array<wxChoice*, kMonitoredDoors> m_left{}, m_right{};
};

}  // namespace vigil
