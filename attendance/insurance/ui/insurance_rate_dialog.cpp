/*
 * Shows the insurance grade amounts as a grid of text fields and stores them when the operator
 * accepts. The constructor reads the table from the record store into m_insuranceRates and gives
 * grade n (0-based) the control id IDC_FIRST_GRADE + n. OnOK finds the fields again by those ids,
 * converts their text and hands the table back to the store. The ids are the sole link between the
 * two, so the grid and the loop in OnOK must cover the same grades.
 */
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "attendance/insurance/ui/insurance_rate_dialog.h"

#include "attendance/insurance/insurance_grades.h"
#include "datastore/client_record_store.h"
#include "platform/message_box.h"
#include "widgets/icon_button.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <iterator>

namespace vigil {

namespace {
// kColumns times kRowsPerColumn must equal kInsuranceRateCount, because OnOK looks up a field for
// each of those grades and uses it without a null check.
constexpr int kColumns = 5;
constexpr int kRowsPerColumn = 10;
constexpr int kOkIcon = 1032;
constexpr int kExitIcon = 1050;
}  // namespace

CDlgInsuranceRate::CDlgInsuranceRate(wxWindow* parent, CClientRecordStore& store)
    : wxDialog(parent, IDD, LoadResString(IDS_LABEL_INSURANCE_TABLE)), m_store(store) {
  // The store reports a table it cannot read; that table is then not stored back.
  const bool loaded = m_store.ReadInsuranceRates(m_insuranceRates);

  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  const wxTextValidator digits(wxFILTER_DIGITS);
  for (int c = 0; c < kColumns; ++c) {
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    for (int r = 0; r < kRowsPerColumn; ++r) {
      // Grades run down the columns: c = 2, r = 3 gives grade 23, labelled "24", with control id
      // 1897 + 23 = 1920.
      const int grade = c * kRowsPerColumn + r;
      grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("%02d", grade + 1)), 0, wxALIGN_CENTER_VERTICAL);
      grid->Add(new wxTextCtrl(this, IDC_FIRST_GRADE + grade, InsuranceAmountText(m_insuranceRates[grade]),
                               wxDefaultPosition, FromDIP(wxSize(80, -1)), 0, digits));
    }
    columns->Add(grid, 0, wxALL, 8);
  }
  auto* ok = widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_LABEL_OK), kOkIcon);
  auto* exitButton = widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT), kExitIcon);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  ok->Enable(loaded);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(exitButton);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(columns);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, &CDlgInsuranceRate::OnOK, this, wxID_OK);
  Centre();
}

void CDlgInsuranceRate::OnOK(wxCommandEvent&) {
  // Amounts are gathered aside, so a refused entry leaves m_insuranceRates as it was.
  float amounts[kInsuranceRateCount] = {};
  for (int grade = 0; grade < kInsuranceRateCount; ++grade) {
    wxTextCtrl* edit = wxDynamicCast(FindWindow(IDC_FIRST_GRADE + grade), wxTextCtrl);
    const std::optional<float> amount = InsuranceAmountFromText(edit->GetValue());
    // An empty field counts as 0; 3000000000 exceeds a signed 32-bit integer and is refused here.
    if (!amount) {
      AfxMessageBox("Please enter an integer.", MB_OK | MB_ICONWARNING);
      edit->SetFocus();
      return;
    }
    amounts[grade] = *amount;
  }
  std::copy(std::begin(amounts), std::end(amounts), m_insuranceRates);
  // The record store reports its own failures; the dialog then stays open.
  if (m_store.WriteInsuranceRates(m_insuranceRates)) EndModal(wxID_OK);
}

}  // namespace vigil
