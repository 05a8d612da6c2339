#pragma once
// The range of days to convert to text: a start and an end date, opened on the report
// period of the profile ("Settings" "YearStr", "MonthStr", "DayStr" to "YearEnd",
// "MonthEnd", "DayEnd"; a stored date that does not exist leaves its picker at today).
// "開始" closes the dialog with OK unless the end lies before the start, when it stays
// open. The range is not written back.
#include "eventlog/report/report_range.h"

#include <wx/dialog.h>

class wxDatePickerCtrl;
class wxGauge;

namespace vigil {

class Profile;

class CTextConvert : public wxDialog {
 public:
  CTextConvert(wxWindow* parent, const Profile& profile);

  // The dates the pickers show.
  ReportDate Start() const;
  ReportDate End() const;
  void SetRange(const ReportDate& start, const ReportDate& end);

 private:
  void OnOK(wxCommandEvent& event);

  wxDatePickerCtrl* m_start = nullptr;
  wxDatePickerCtrl* m_end = nullptr;
  wxGauge* m_progress = nullptr;
};

}  // namespace vigil
