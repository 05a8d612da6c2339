#pragma once
// The window of a user's own door set: every named door with a check mark (the door
// belongs to the set) and the user's time zone at it. Clear all, Copy, Paste and Modify
// zone store the set at once; the check marks are stored by Copy, by a confirmed zone
// change and by the user editor's store (ApplyChecks). Exit and Esc send
// EVT_USERDOORGROUP_CLOSED to the owner, which destroys the window.
#include "access/user/doorset/user_door_set.h"

#include <wx/dialog.h>

class wxButton;
class wxCheckListBox;
class wxChoice;
class wxStaticText;

namespace vigil {

wxDECLARE_EVENT(EVT_USERDOORGROUP_CLOSED, wxCommandEvent);

class CDlgUserDoorGroupSet : public wxDialog {
 public:
  static constexpr int IDD = 1719;
  static constexpr uint32_t IDS_TITLE = 10364;
  enum ControlId {
    IDC_DOORS = 2141, IDC_USER = 2145, IDC_CLEAR_ALL = 2030, IDC_COPY = 2031, IDC_PASTE = 2032,
    IDC_MODIFY_ZONE = 2146, IDC_EXIT = 1623,
  };

  // `owner` (the user editor) receives the close event and places the window beside it.
  CDlgUserDoorGroupSet(wxWindow* owner, CClientRecordStore& store, ZOdbcConnection& conn,
                       AreaNamesFn areaNames, int user);

  int User() const { return m_doorSet.User(); }
  void SetUser(int user);
  void ShowUser();
  // Stores the check marks into the user's set: the store's result.
  int ApplyChecks();
  void PlaceBesideOwner();

 private:
  std::vector<bool> Checks() const;
  void UpdateButtons();
  void OnClearAll(wxCommandEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnPaste(wxCommandEvent& event);
  void OnModifyZone(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);

  wxWindow* m_owner;
  UserDoorSet m_doorSet;
  wxCheckListBox* m_doors = nullptr;
  wxStaticText* m_user = nullptr;
  wxButton* m_modifyZone = nullptr;
};

// The zone picker: "Free" and "01" to "63"; a zone of 64 or more is offered as Free.
class CDlgUserDoorGroupSetToolbar : public wxDialog {
 public:
  static constexpr int IDD = 1732;
  static constexpr int IDC_ZONE = 1193;
  CDlgUserDoorGroupSetToolbar(wxWindow* parent, int zone);
  int Zone() const { return m_zone; }

 private:
  void OnOK(wxCommandEvent& event);
  wxChoice* m_zoneList = nullptr;
  int m_zone = 0;
};

}  // namespace vigil
