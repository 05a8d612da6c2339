#pragma once
// The door-name editor: a modeless window listing the named doors of the 16 areas. Add,
// rename and remove change the stored names at once; export writes the "AreaDoorName"
// text form and import replaces every name from such a file. Exit and Esc send
// EVT_DOORNAME_CLOSED to the main window, which destroys the editor.
#include "access/common/access_tool_window.h"
#include "access/doorname/door_name_entry_dialog.h"

#include <wx/dialog.h>

class wxButton;
class wxListBox;

namespace vigil {

wxDECLARE_EVENT(EVT_DOORNAME_CLOSED, wxCommandEvent);

// The entry dialog; true on OK. Tests answer it themselves.
using EditDoorEntryFn = std::function<bool(wxWindow* parent, DoorNameEntryValues& values)>;

class CEditDoorName : public wxDialog {
 public:
  static constexpr int IDD = 1029;
  static constexpr int IDC_DOOR_LIST = 2134;
  static constexpr int IDC_ADD = 1407;
  static constexpr int IDC_RENAME = 2137;
  static constexpr int IDC_REMOVE = 2136;
  static constexpr int IDC_EXPORT = 1306;
  static constexpr int IDC_IMPORT = 1307;
  static constexpr uint32_t IDS_TITLE = 10289;

  // `editEntry` empty: the entry dialog.
  explicit CEditDoorName(AccessToolContext context, EditDoorEntryFn editEntry = {});

  void FillDoorList();
  wxListBox* DoorList() const { return m_list; }

 private:
  // An entry's text, with the area names as they are now or as given.
  wxString EntryText(int area, int door, const wxString& name) const;
  wxString EntryText(int area, int door, const wxString& name, const AreaNames& areaNames) const;
  void UpdateButtons();
  void OnAddDoor(wxCommandEvent& event);
  void OnRenameDoor(wxCommandEvent& event);
  void OnRemoveDoor(wxCommandEvent& event);
  void OnExportText(wxCommandEvent& event);
  void OnImportText(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  AccessToolContext m_context;
  EditDoorEntryFn m_editEntry;
  wxListBox* m_list = nullptr;
  wxButton* m_add = nullptr;
  wxButton* m_rename = nullptr;
  wxButton* m_remove = nullptr;
  wxButton* m_import = nullptr;
  int m_lastArea = 0;
  int m_lastDoor = 1;
};

}  // namespace vigil
