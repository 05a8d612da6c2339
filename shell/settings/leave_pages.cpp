#include "shell/settings/leave_pages.h"

#include "platform/utf16_field.h"

namespace vigil {

namespace {

int Slot(int page, int row) { return page * kLeaveRowsPerPage + row; }

}  // namespace

LeaveRow LoadLeaveRow(const LeaveSettings& settings, int page, int row) {
  const int slot = Slot(page, row);
  return {LoadU16Field(settings.names[slot]), settings.costsBonus[slot] != 0,
          settings.deducted[slot] != 0, settings.shown[slot] != 0};
}

void StoreLeaveRow(LeaveSettings& settings, int page, int row, const LeaveRow& leave) {
  const int slot = Slot(page, row);
  StoreU16Field(settings.names[slot], leave.name.Left(kLeaveNameChars));
  settings.costsBonus[slot] = leave.noFullAttendanceBonus;
  settings.deducted[slot] = leave.deductedFromSalary;
  settings.shown[slot] = leave.shownInReport;
}

bool LeaveNameEditable(int page, int row) {
  if (page == 0) return row >= 4;
  if (page == 1) return row != 2;
  return true;
}

bool LeaveShownEditable(int page, int row) { return page != 0 || row >= 4; }

float* InsuranceField(LeaveSettings& settings, int index) {
  float* const fields[kInsuranceFields] = {
      &settings.healthCompanyShare, &settings.healthPremiumRate, &settings.healthEmployeeShare,
      &settings.labourCompanyShare, &settings.labourPremiumRate, &settings.labourEmployeeShare,
      &settings.injuryCompanyShare, &settings.injuryPremiumRate, &settings.injuryEmployeeShare};
  return fields[index];
}

wxString FormatPercent(float fraction) {
  wxString text = wxString::FromCDouble(double(fraction) * 100.0, 4);
  if (text.Contains(".")) {
    while (text.EndsWith("0")) text.RemoveLast();
    if (text.EndsWith(".")) text.RemoveLast();
  }
  return text == "-0" ? wxString("0") : text;
}

bool ParsePercent(const wxString& text, float& fraction) {
  double percent = 0;
  if (!text.Strip(wxString::both).ToCDouble(&percent)) return false;
  fraction = float(percent / 100.0);
  return true;
}

}  // namespace vigil
