/*
 * Edits one area, door and name in a modal dialog and writes them back through a reference to the
 * caller's values. The constructor only reads them; OnOK alone writes, once its checks have
 * passed, so Cancel or a refused OK leaves them as they were. The values must outlive the dialog,
 * which RunDoorNameEntryDialog ensures by keeping it on its own stack.
 */
#include "access/doorname/door_name_entry_dialog.h"

#include "access/doorname/door_name_labels.h"
#include "resources/string_table.h"
#include "platform/message_box.h"
#include "platform/text_width.h"
#include "platform/typed_number.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace vigil {

CEditDoorNameToolbar::CEditDoorNameToolbar(wxWindow* parent, const AreaNames& areaNames,
                                           DoorNameEntryValues& values)
    : wxDialog(parent, IDD, LoadResString(IDS_DOORNAME_ENTRY_CAPTION)), m_values(values) {
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  grid->Add(new wxStaticText(this, 2140, LoadResString(IDS_DOORNAME_ENTRY_AREA)), 0, wxALIGN_CENTER_VERTICAL);
  m_area = new wxChoice(this, IDC_AREA);
  // Names are added in area order, so the row index is the area number OnOK reads back; sorting
  // this list would break that.
  for (size_t a = 0; a < areaNames.size(); ++a) m_area->Append(wxString::Format("%02d:%s", int(a), areaNames[a]));
  // An area outside the list, such as 16 with 16 names, falls back to area 0.
  m_area->SetSelection(values.area >= 0 && values.area < int(areaNames.size()) ? values.area : 0);
  grid->Add(m_area, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_DOORNAME_ENTRY_DOOR)), 0, wxALIGN_CENTER_VERTICAL);
  m_door = new wxTextCtrl(this, IDC_DOOR, wxString::Format("%d", values.door));
  grid->Add(m_door, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_DOORNAME_ENTRY_NAME)), 0, wxALIGN_CENTER_VERTICAL);
  m_name = new wxTextCtrl(this, IDC_NAME, values.name);
  // Typing stops at 20 characters; a longer stored name is shown whole (the toolkit would
  // cut it) and refused by OK.
  m_name->SetMaxLength(std::max(kMaxNameChars, values.name.length()));
  grid->Add(m_name, 1, wxEXPAND);
  grid->AddGrowableCol(1);
  // Disabled controls keep their contents, so OnOK still reads the same area and door.
  if (values.rename) {
    m_area->Disable();
    m_door->Disable();
  }
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);
  // Only the width has a minimum; the second Fit applies it.
  SetMinSize(wxSize(320, -1));
  Fit();
  CentreOnParent();
  Bind(wxEVT_BUTTON, &CEditDoorNameToolbar::OnOK, this, wxID_OK);
}

void CEditDoorNameToolbar::OnOK(wxCommandEvent&) {
  // The bounds let the editor narrow the number to uint8_t without loss.
  const auto door = ReadTypedInteger(m_door->GetValue(), 0, 255);
  if (!door) {
    AfxMessageBox("Please enter an integer between 0 and 255.", MB_OK | MB_ICONWARNING);
    m_door->SetFocus();
    return;
  }
  // A longer stored name (the field holds one more character) is refused, never cut.
  if (Utf16Length(m_name->GetValue()) > kMaxNameChars) {
    AfxMessageBox(wxString::Format("Please enter no more than %zu characters.", kMaxNameChars),
                  MB_OK | MB_ICONWARNING);
    m_name->SetFocus();
    return;
  }
  m_values.area = m_area->GetSelection();
  m_values.door = int(*door);
  // An empty name is accepted: a rename uses it to remove the name, an add ignores it.
  m_values.name = m_name->GetValue();
  EndModal(wxID_OK);
}

bool RunDoorNameEntryDialog(wxWindow* parent, const AreaNames& areaNames, DoorNameEntryValues& values) {
  CEditDoorNameToolbar dialog(parent, areaNames, values);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace vigil
