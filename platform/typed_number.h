#pragma once
// Numbers typed into a field or read from a text line. A text is taken only when it is
// the whole number (blanks and tabs around it aside): decimal digits, a sign only where
// the field's range reaches below zero, a decimal point only where the field holds
// fractions, never "nan", "inf" or a hexadecimal number, and the value within the
// field's range (so "1e39" is refused where the field holds a float).
#include <wx/string.h>

#include <cstdint>
#include <optional>

namespace vigil {

// The whole integer `text` when it lies in `low`..`high`; none otherwise ("-1" for a
// field from 0, "4294967297" for one up to 4294967295, "12abc", an empty text).
std::optional<int64_t> ReadTypedInteger(const wxString& text, int64_t low, int64_t high);

// Whether `text` (blanks and tabs around it aside) is a sign or none followed by
// decimal digits alone, whatever its size: a number that a range may then refuse.
bool IsIntegerText(const wxString& text);

// The whole decimal `text` ("12", "-0.5", ".5", "3.", "4e-05") when it is finite and
// lies in `low`..`high`; none otherwise ("nan", "inf", "1,5", a sign where `low` is 0
// or above).
std::optional<double> ReadTypedDecimal(const wxString& text, double low, double high);

// A 32-bit float field whose only range is the float's own: finite as a float, and not
// below zero unless `signAllowed`.
std::optional<float> ReadTypedFloat(const wxString& text, bool signAllowed);

}  // namespace vigil
