#include "attendance/insurance/insurance_grades.h"

#include "platform/typed_number.h"

#include <cmath>
#include <cstdint>

namespace vigil {

wxString InsuranceAmountText(float amount) {
  const double whole = std::trunc(double(amount));
  // Amounts beyond the range of an integer (or not a number) are not insured salaries.
  if (!(std::fabs(whole) < 1e15)) return "0";
  return wxString::Format("%lld", static_cast<long long>(whole));
}

std::optional<float> InsuranceAmountFromText(const wxString& text) {
  if (!IsIntegerText(text)) return 0.0f;
  const auto value = ReadTypedInteger(text, INT32_MIN, INT32_MAX);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

}  // namespace vigil
