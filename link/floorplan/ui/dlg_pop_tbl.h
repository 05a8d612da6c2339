#pragma once
// The editor of the pop-up picture table: one row per rule (event type, area and node,
// point, plan file), a form to add, change and delete rules, and the 32 event classes
// of a rule as check boxes, labelled and enabled by the rule's event type. Exit saves
// the table.
#include "link/floorplan/pop_gra_rec.h"

#include <wx/dialog.h>

#include <array>
#include <optional>

class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxButton;
class wxTextCtrl;

namespace vigil {

class CDlgPopTbl : public wxDialog {
 public:
  enum {
    IDD = 1390,
    IDC_LIST = 1416,
    IDC_AREA = 1398,
    IDC_NODE = 2148,
    IDC_POINT = 2149,
    IDC_TYPE = 2150,
    IDC_PLAN = 1422,
    IDC_CHOOSE_PLAN = 1424,
    IDC_FIRST_EVENT = 2152,  // to 2183, one a mask bit
    IDC_ADD = 1407,
    IDC_UPDATE = 1408,
    IDC_DELETE = 1410,
    IDC_EXIT = 2,
  };
  static constexpr int kEventBits = 32;
  static constexpr size_t kPlanChars = 40;

  // The form as the operator filled it.
  struct Form {
    int area = 0;
    wxString node;
    wxString point;
    int type = 0;
    wxString plan;
    uint32_t mask = 0;  // the ticked boxes
  };

  CDlgPopTbl(wxWindow* parent, CPopGraRec& table);

  Form ReadForm() const;
  void ShowForm(const Form& form);
  // Shows rule `index` (a default rule while the table is empty) and makes it current.
  void ShowEntry(int index);
  // Appends the form as a new rule; false, after a message, when the form does not
  // read or the table is full.
  bool AddEntry();
  // Stores the form over the current rule; false, after a message, when it does not read.
  bool UpdateEntry();
  // Removes the current rule and shows the last one; false when the table is empty.
  bool DeleteEntry();
  // Takes the chosen plan file's name, without its folder.
  void TakePlanFile(const wxString& path);
  // Saves the table and ends the dialog.
  void Exit();

  int Current() const { return m_nCurrent; }
  wxListCtrl* List() const { return m_list; }
  wxCheckBox* EventBox(int bit) const { return m_events[size_t(bit)]; }

  // The mask bits a rule of event type `type` keeps.
  static uint32_t KeptBits(int type);

 private:
  // The form as a rule; nothing, after a message, when a field is out of range.
  std::optional<PopGraEntry> FormEntry() const;
  void ShowRow(long row, const PopGraEntry& entry);
  // Labels and enables the event boxes for `type`.
  void ShowEventBoxes(int type);
  void UpdateButtons();
  // Puts `name` into the plan edit whole. Typing stops at the edit's limit, but a
  // shown or chosen name longer than that is shown as it is, so that the form
  // refuses it with its message; the limit returns once the text fits again.
  void ShowPlanName(const wxString& name);

  CPopGraRec& m_table;
  int m_nCurrent = 0;
  wxListCtrl* m_list = nullptr;
  wxChoice* m_area = nullptr;
  wxTextCtrl* m_node = nullptr;
  wxTextCtrl* m_point = nullptr;
  wxChoice* m_type = nullptr;
  wxTextCtrl* m_plan = nullptr;
  std::array<wxCheckBox*, kEventBits> m_events{};
  wxButton* m_update = nullptr;
  wxButton* m_delete = nullptr;
};

}  // namespace vigil
