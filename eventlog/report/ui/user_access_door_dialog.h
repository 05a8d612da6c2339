#pragma once
// The choice of the users' access-door report: the users of one department, a range of
// user addresses, the users who may pass one door, or the users of one area, with the
// range of door numbers the report shows. The caller writes the report from Choice()
// after OK; the dialog reads no user data.
#include "eventlog/decode/event_lookup.h"
#include "eventlog/report/access_door_list.h"

#include <wx/dialog.h>

#include <vector>

class wxChoice;
class wxRadioBox;
class wxTextCtrl;

namespace vigil {

struct UserAccessDoorChoice {
  enum Condition { kDepartment = 0, kAddressRange = 1, kDoor = 2, kArea = 3 };
  int condition = kDepartment;
  int addressFrom = 0, addressTo = 100;  // 0 to 49999
  int firstDoor = 0, lastDoor = 31;      // 0 to 255
  int department = 0;
  uint8_t area = 0, door = 0;
  wxString doorName;
};

class CDlgUserAccessDoor : public wxDialog {
 public:
  CDlgUserAccessDoor(wxWindow* parent, EventLookup& lookup, bool hugeDoorGroupMode,
                     const std::vector<wxString>& depNames);

  // Valid after OK.
  const UserAccessDoorChoice& Choice() const { return m_choice; }
  // Takes the controls into Choice(); false (with the range message, Choice() as it
  // was) when a number is out of range.
  bool TakeControlValues();

 private:
  void OnOK(wxCommandEvent& event);

  std::vector<AccessDoorEntry> m_doors;
  UserAccessDoorChoice m_choice;
  wxRadioBox* m_condition = nullptr;
  wxTextCtrl* m_addressFrom = nullptr;
  wxTextCtrl* m_addressTo = nullptr;
  wxTextCtrl* m_firstDoor = nullptr;
  wxTextCtrl* m_lastDoor = nullptr;
  wxChoice* m_department = nullptr;
  wxChoice* m_doorList = nullptr;
  wxChoice* m_areaList = nullptr;
};

}  // namespace vigil
