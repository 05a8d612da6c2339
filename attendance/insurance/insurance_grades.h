#pragma once
// The insurance grade table as the operator edits it: 50 insured-salary amounts kept
// as floats, shown and entered as whole numbers.
#include <wx/string.h>

namespace vigil {

// The amount truncated toward zero, as a signed integer ("25250" for 25250.9).
wxString InsuranceAmountText(float amount);
// A signed 32-bit integer; empty or unreadable text, or a number beyond that range, is 0.
float InsuranceAmountFromText(const wxString& text);

}  // namespace vigil
