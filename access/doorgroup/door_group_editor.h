#pragma once
// The door-group editor: a modeless window showing one door group at a time (name,
// level, link and a check list of the named doors). A group change, Save and Save as
// store the shown group; Save as also writes the door-group database file. Export and
// import use the "DoorGroup" text form. Exit, Esc and Enter send EVT_DOORGROUP_CLOSED
// to the main window, which destroys the editor.
//
// The link list offers "END" and groups 1 to 253, but byte 0 of a group keeps its link
// in bits 0-6 and the holiday flag in bit 7: a link above 127 cannot be stored and is
// refused, and the holiday flag of the group is kept as it is.
#include "access/common/access_tool_window.h"

#include <wx/dialog.h>

#include <utility>
#include <vector>

class wxButton;
class wxCheckListBox;
class wxChoice;
class wxComboBox;

namespace vigil {

wxDECLARE_EVENT(EVT_DOORGROUP_CLOSED, wxCommandEvent);

class CGroupEdit : public wxDialog {
 public:
  static constexpr int IDD = 1011;
  static constexpr int IDC_GROUP = 1265;
  static constexpr int IDC_LINK = 1268;
  static constexpr int IDC_LEVEL = 1264;
  static constexpr int IDC_DOORS = 2141;
  static constexpr int IDC_SAVE = 1304;
  static constexpr int IDC_SAVE_AS = 1306;
  static constexpr int IDC_EXPORT = 1307;
  static constexpr int IDC_IMPORT = 1308;
  static constexpr uint32_t IDS_TITLE = 10294;
  static constexpr int kFirstGroup = 1;
  static constexpr int kLastGroup = 254;
  static constexpr int kLastLinkEntry = 253;
  static constexpr int kLevels = 64;

  explicit CGroupEdit(AccessToolContext context);

  int CurrentGroup() const { return m_currentGroup; }
  const AreaDoorGroupRecord& CurrentRecord() const { return m_record; }
  wxCheckListBox* DoorList() const { return m_doors; }
  // The pair (area, door) of check-list entry k.
  const std::vector<std::pair<int, int>>& DoorTable() const { return m_doorTable; }

  // Form to the current record (and the names to the store after a rename); false,
  // after telling the operator, when the form holds a link that cannot be stored.
  bool ReadGroupFromForm();
  void ShowGroupOnForm();

 private:
  wxString GroupName(int group) const;
  void TakeTypedName();
  bool StoreCurrentGroup();
  void OnSelectGroup(wxCommandEvent& event);
  void OnDropDownGroup(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnSaveAs(wxCommandEvent& event);
  void OnExportText(wxCommandEvent& event);
  void OnImportText(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  AccessToolContext m_context;
  std::vector<std::pair<int, int>> m_doorTable;
  AreaDoorGroupRecord m_record{};
  DoorGroupNames m_names{};
  bool m_namesChanged = false;
  bool m_namesRead = false;
  int m_currentGroup = kFirstGroup;
  wxComboBox* m_group = nullptr;
  wxChoice* m_link = nullptr;
  wxChoice* m_level = nullptr;
  wxCheckListBox* m_doors = nullptr;
};

}  // namespace vigil
