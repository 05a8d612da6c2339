#pragma once
// The insurance grade table as the operator edits it: 50 insured-salary amounts kept
// as floats, shown and entered as whole numbers.
#include <wx/string.h>

#include <optional>

namespace vigil {

// The amount truncated toward zero, as a signed integer ("25250" for 25250.9).
wxString InsuranceAmountText(float amount);
// A signed 32-bit integer; empty or unreadable text is 0, a number beyond that range
// none (it is refused, never taken as 0).
std::optional<float> InsuranceAmountFromText(const wxString& text);

}  // namespace vigil
