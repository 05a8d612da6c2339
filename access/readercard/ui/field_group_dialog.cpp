/*
 * Builds the dialog's check boxes from one table whose rows join a control id to the
 * FieldGroupValues flag it sets. The constructor stores every box with its member pointer, so the
 * OK handler can copy all the ticks in one loop without naming a group. The caller's values are
 * written only once both addresses are valid; cancelling leaves them as they were.
 */
#include "access/readercard/ui/field_group_dialog.h"

#include "access/readercard/ui/field_group_labels.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/message_box.h"
#include "platform/typed_number.h"
#include "widgets/bitmap_button.h"

namespace vigil {

namespace {

// The field groups' check boxes in the dialog's order; their texts are the strings
// from IDS_FIELDGROUP_FIRST on.
struct CheckSpec {
  int id;
  bool FieldGroupValues::*member;
};

// A row's position picks its text: row 2 (id 1159) shows string IDS_FIELDGROUP_FIRST + 2, which is
// 46502. Moving a row means moving its string too, and adding one means raising the constructor's
// loop bound and the size of m_checks.
constexpr CheckSpec kChecks[11] = {
    {1157, &FieldGroupValues::copyAccess},
    {1160, &FieldGroupValues::copyTimeZone},
    {1159, &FieldGroupValues::copyDoorGroup},
    {1158, &FieldGroupValues::copyDuty},
    {1153, &FieldGroupValues::copyDepartments},
    {1154, &FieldGroupValues::copyNames},
    {1155, &FieldGroupValues::copyCardPin},
    {1156, &FieldGroupValues::copyValidity},
    {1162, &FieldGroupValues::copyPlate},
    {1164, &FieldGroupValues::copyGenderId},
    {1165, &FieldGroupValues::copyContact},
};

// Text that gives no integer from 0 to 49999 becomes -1, which is no valid address, so the caller
// only has to test for a negative result.
int AddressOf(const wxTextCtrl& edit) {
  return static_cast<int>(ReadTypedInteger(edit.GetValue(), 0, 49999).value_or(-1));
}

}  // namespace

// `values` is kept by reference and written on OK, so it must outlive the dialog.
CCardPara::CCardPara(wxWindow* parent, FieldGroupValues& values, const wxString& title)
    : wxDialog(parent, IDD, title), m_values(values) {
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_FIELDGROUP_START)), 0, wxALIGN_CENTER_VERTICAL);
  m_start = new wxTextCtrl(this, IDC_START, wxString::Format("%d", values.start));
  grid->Add(m_start, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_FIELDGROUP_END)), 0, wxALIGN_CENTER_VERTICAL);
  m_end = new wxTextCtrl(this, IDC_END, wxString::Format("%d", values.end));
  grid->Add(m_end, 1, wxEXPAND);
  grid->AddGrowableCol(1);

  auto* checks = new wxBoxSizer(wxVERTICAL);
  for (size_t i = 0; i < 11; ++i) {
    auto* box = new wxCheckBox(this, kChecks[i].id, LoadResString(IDS_FIELDGROUP_FIRST + uint32_t(i)));
    checks->Add(box, 0, wxALL, 3);
    m_checks[i] = {box, kChecks[i].member};
  }

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new widgets::COXBitmapButton(this, wxID_OK, LoadResString(IDS_FIELDGROUP_CONFIRM));
  auto* exit = new widgets::COXBitmapButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT));
  ok->SizeToContent();
  exit->SizeToContent();
  buttons->AddStretchSpacer();
  buttons->Add(ok, 0, wxRIGHT, 8);
  buttons->Add(exit);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 10);
  top->Add(checks, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  CentreOnParent();
  Bind(wxEVT_BUTTON, &CCardPara::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
}

void CCardPara::OnOK(wxCommandEvent&) {
  const int start = AddressOf(*m_start), end = AddressOf(*m_end);
  if (start < 0 || end < 0) {
    AfxMessageBox("Please enter an integer between 0 and 49999.", MB_OK | MB_ICONWARNING);
    (start < 0 ? m_start : m_end)->SetFocus();
    return;
  }
  m_values.start = start;
  // A reversed range is not refused but shrinks to one user: 20 to 5 is stored as 20 to 20.
  m_values.end = end < start ? start : end;
  for (const Check& check : m_checks) m_values.*check.member = check.box->GetValue();
  EndModal(wxID_OK);
}

}  // namespace vigil
