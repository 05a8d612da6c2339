#include "shell/settings/leave_pages.h"

#include "platform/text_cut.h"
#include "platform/typed_number.h"
#include "platform/utf16_field.h"

#include <charconv>
#include <system_error>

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
  StoreU16Field(settings.names[slot], CutToUtf16Units(leave.name, kLeaveNameChars));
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
  // The percent as a float, in the six significant digits a float holds (the C
  // library's "%.6g", whatever the locale), so a small rate keeps its digits.
  const float percent = fraction * 100.0f;
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, percent, std::chars_format::general, 6);
  if (error != std::errc()) return "0";
  const wxString shown = wxString::FromAscii(text, size_t(end - text));
  return shown == "-0" ? wxString("0") : shown;
}

bool ParsePercent(const wxString& text, float& fraction) {
  // A rate is a share: never below 0, and finite as the float it is stored in.
  const auto percent = ReadTypedFloat(text, false);
  if (!percent) return false;
  fraction = float(double(*percent) / 100.0);
  return true;
}

}  // namespace vigil
