#pragma once
// The entry dialog of one door name: area (list of the 16 areas), door number (0 to
// 255) and name (at most 20 characters). Renaming fixes area and door.
#include "access/doorgroup/door_group_text.h"

#include <wx/dialog.h>

class wxChoice;
class wxTextCtrl;

namespace vigil {

struct DoorNameEntryValues {
  int area = 0;
  int door = 0;
  wxString name;
  bool rename = false;
};

class CEditDoorNameToolbar : public wxDialog {
 public:
  static constexpr int IDD = 1731;
  static constexpr int IDC_AREA = 2263;
  static constexpr int IDC_DOOR = 2139;
  static constexpr int IDC_NAME = 2133;
  static constexpr size_t kMaxNameChars = 20;

  CEditDoorNameToolbar(wxWindow* parent, const AreaNames& areaNames, DoorNameEntryValues& values);

 private:
  void OnOK(wxCommandEvent& event);

  DoorNameEntryValues& m_values;
  wxChoice* m_area = nullptr;
  wxTextCtrl* m_door = nullptr;
  wxTextCtrl* m_name = nullptr;
};

// Shows the dialog; true when it ended with OK (`values` then hold the entries).
bool RunDoorNameEntryDialog(wxWindow* parent, const AreaNames& areaNames, DoorNameEntryValues& values);

}  // namespace vigil
