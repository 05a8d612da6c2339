#include "attendance/insurance/insurance_grades.h"

#include <cmath>
#include <cstdint>

namespace vigil {

wxString InsuranceAmountText(float amount) {
  const double whole = std::trunc(double(amount));
  // Amounts beyond the range of an integer (or not a number) are not insured salaries.
  if (!(std::fabs(whole) < 1e15)) return "0";
  return wxString::Format("%lld", static_cast<long long>(whole));
}

float InsuranceAmountFromText(const wxString& text) {
  long long value = 0;
  // A number beyond a signed 32-bit integer is no signed integer either.
  if (!wxString(text).Trim(true).Trim(false).ToLongLong(&value) || value < INT32_MIN || value > INT32_MAX)
    return 0.0f;
  return static_cast<float>(value);
}

}  // namespace vigil
