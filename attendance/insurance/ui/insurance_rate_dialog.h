#pragma once
// The insurance grade table: a modal dialog with the 50 insured-salary amounts of
// grades 1 to 50 in five columns of ten, as whole numbers. OK stores the table and
// ends the dialog; a table that could not be read or stored keeps the dialog open.
// Exit and Esc store nothing.
#include "datastore/records/record_payroll.h"

#include <wx/dialog.h>

namespace vigil {

class CClientRecordStore;

class CDlgInsuranceRate : public wxDialog {
 public:
  static constexpr int IDD = 1713;
  static constexpr int IDC_FIRST_GRADE = 1897;  // grades 1 to 50: 1897 to 1946

  CDlgInsuranceRate(wxWindow* parent, CClientRecordStore& store);

  const float (&Rates() const)[kInsuranceRateCount] { return m_insuranceRates; }

 private:
  void OnOK(wxCommandEvent& event);

  CClientRecordStore& m_store;
  float m_insuranceRates[kInsuranceRateCount] = {};
};

}  // namespace vigil
