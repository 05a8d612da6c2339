#pragma once
// The parking over-stay monitor: the occupied slots of a car-park controller with their
// station and stay, the allowed stay and the stay control, and, when opened for an
// over-stay event, where the car came in and the gate opening for it. Every command goes
// to the event's own area and node; opened from the menu, the operator chooses them.
#include <wx/dialog.h>

#include <functional>
#include <optional>

#include "link/control/parking_control.h"

class wxButton;
class wxChoice;
class wxListCtrl;
class wxRadioButton;
class wxTextCtrl;

namespace vigil {

class CJsonClient;
class Profile;

// What the event decoder hands over for an over-stay event.
struct CarStayEvent {
  ParkingTarget target;
  wxString entryText;  // where the car came in
  int stayMinutes = 0;
};

class CDlg_CarStay : public wxDialog {
 public:
  enum {
    IDD = 1736,
    IDC_ENTRY = 2199,
    IDC_STAYED = 2200,
    IDC_ALLOW = 2201,
    IDC_STAY_ENABLED = 2202,
    IDC_STAY_DISABLED = 2203,
    IDC_LIST = 2204,
    IDC_GATE = 1,
    IDC_EXIT = 2,
    IDC_AREA = 2205,  // the controller's area and node, chosen when opened from the menu
    IDC_NODE = 2206,
  };

  // `event` empty: opened from the menu (area 0, node 1 until the operator chooses).
  CDlg_CarStay(wxWindow* parent, CJsonClient& link, Profile& profile,
               std::function<wxString(int address)> userName, std::optional<CarStayEvent> event);

  const ParkingTarget& Target() const { return m_target; }
  // Exit: keeps the dialog open (after the range message) when the allowed stay is not
  // 5 to 100; otherwise writes changed settings to the profile and the controller and
  // closes.
  void OnExit();
  void OnGate();

 private:
  void ReadAndShow();
  void ShowSettings();
  void OnChooseController();

  ParkingControl m_control;
  Profile& m_profile;
  std::function<wxString(int)> m_userName;
  ParkingTarget m_target;
  ParkingSettings m_settings;
  ParkingSlots m_slots;

  wxTextCtrl* m_allow = nullptr;
  wxRadioButton* m_enabled = nullptr;
  wxRadioButton* m_disabled = nullptr;
  wxListCtrl* m_list = nullptr;
  wxChoice* m_area = nullptr;
  wxChoice* m_node = nullptr;
};

}  // namespace vigil
