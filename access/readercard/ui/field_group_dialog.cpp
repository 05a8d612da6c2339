#include "access/readercard/ui/field_group_dialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/message_box.h"
#include "widgets/bitmap_button.h"

namespace vigil {

namespace {

struct CheckSpec {
  int id;
  const char* text;
  bool FieldGroupValues::*member;
};

constexpr CheckSpec kChecks[11] = {
    {1157, "管制模式 + 等級 + 次選項(一進一出 ...)", &FieldGroupValues::copyAccess},
    {1160, "通行時段", &FieldGroupValues::copyTimeZone},
    {1159, "通行門組", &FieldGroupValues::copyDoorGroup},
    {1158, "考勤組別", &FieldGroupValues::copyDuty},
    {1153, "部門別 1+2", &FieldGroupValues::copyDepartments},
    {1154, "姓名 + 別名 + 工號", &FieldGroupValues::copyNames},
    {1155, "卡號 + 密碼", &FieldGroupValues::copyCardPin},
    {1156, "指定期限", &FieldGroupValues::copyValidity},
    {1162, "車牌號碼", &FieldGroupValues::copyPlate},
    {1164, "性別 + 身份證號", &FieldGroupValues::copyGenderId},
    {1165, "Email + 電話 + 地址", &FieldGroupValues::copyContact},
};

int AddressOf(const wxTextCtrl& edit) {
  long v = -1;
  if (!edit.GetValue().Trim().Trim(false).ToLong(&v) || v < 0 || v > 49999) return -1;
  return static_cast<int>(v);
}

}  // namespace

CCardPara::CCardPara(wxWindow* parent, FieldGroupValues& values, const wxString& title)
    : wxDialog(parent, IDD, title), m_values(values) {
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("開始位址")), 0, wxALIGN_CENTER_VERTICAL);
  m_start = new wxTextCtrl(this, IDC_START, wxString::Format("%d", values.start));
  grid->Add(m_start, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("結束位址")), 0, wxALIGN_CENTER_VERTICAL);
  m_end = new wxTextCtrl(this, IDC_END, wxString::Format("%d", values.end));
  grid->Add(m_end, 1, wxEXPAND);
  grid->AddGrowableCol(1);

  auto* checks = new wxBoxSizer(wxVERTICAL);
  for (size_t i = 0; i < 11; ++i) {
    auto* box = new wxCheckBox(this, kChecks[i].id, wxString::FromUTF8(kChecks[i].text));
    checks->Add(box, 0, wxALL, 3);
    m_checks[i] = {box, kChecks[i].member};
  }

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new widgets::COXBitmapButton(this, wxID_OK, wxString::FromUTF8("確認"));
  auto* exit = new widgets::COXBitmapButton(this, wxID_CANCEL, wxString::FromUTF8("離開"));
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
  m_values.end = end < start ? start : end;
  for (const Check& check : m_checks) m_values.*check.member = check.box->GetValue();
  EndModal(wxID_OK);
}

}  // namespace vigil
