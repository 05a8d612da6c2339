#include "platform/typed_number.h"

#include <cmath>
#include <limits>
#include <string>

namespace vigil {

namespace {

// The text without the blanks and tabs around it, as plain ASCII; empty when it holds
// any other character (a full-width digit is no digit of a number field).
std::string Trimmed(const wxString& text) {
  size_t begin = 0;
  size_t end = text.length();
  const auto blank = [&text](size_t i) { return text[i] == ' ' || text[i] == '\t'; };
  while (begin < end && blank(begin)) ++begin;
  while (end > begin && blank(end - 1)) --end;
  std::string out;
  for (size_t i = begin; i < end; ++i) {
    const wxUniChar c = text[i];
    if (!c.IsAscii()) return std::string();
    out.push_back(char(c.GetValue()));
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a sign at `pos`: allowed only for a field whose range reaches below zero.
bool TakeSign(const std::string& text, size_t& pos, bool signAllowed, bool& negative) {
  negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    if (!signAllowed) return false;
    negative = text[pos] == '-';
    ++pos;
  }
  return true;
}

}  // namespace

std::optional<int64_t> ReadTypedInteger(const wxString& text, int64_t low, int64_t high) {
  const std::string digits = Trimmed(text);
  size_t pos = 0;
  bool negative = false;
  if (!TakeSign(digits, pos, low < 0, negative) || pos == digits.size()) return std::nullopt;
  // The magnitude, kept below 2^63 + 1: beyond that no range holds it.
  uint64_t magnitude = 0;
  constexpr uint64_t kBeyond = uint64_t(INT64_MAX) + 2;
  for (; pos < digits.size(); ++pos) {
    if (!IsDigit(digits[pos])) return std::nullopt;
    const uint64_t digit = uint64_t(digits[pos] - '0');
    magnitude = magnitude > (kBeyond - digit) / 10 ? kBeyond : magnitude * 10 + digit;
  }
  if (magnitude == kBeyond || (!negative && magnitude > uint64_t(INT64_MAX))) return std::nullopt;
  const int64_t value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool IsIntegerText(const wxString& text) {
  const std::string digits = Trimmed(text);
  size_t pos = 0;
  bool negative = false;
  TakeSign(digits, pos, true, negative);
  if (pos == digits.size()) return false;
  for (; pos < digits.size(); ++pos)
    if (!IsDigit(digits[pos])) return false;
  return true;
}

std::optional<double> ReadTypedDecimal(const wxString& text, double low, double high) {
  const std::string digits = Trimmed(text);
  size_t pos = 0;
  bool negative = false;
  if (!TakeSign(digits, pos, low < 0, negative)) return std::nullopt;
  // Digits with at most one point, then an exponent of digits: nothing the C library
  // would read as a hexadecimal number, "nan" or "inf" passes.
  bool point = false;
  bool digit = false;
  for (; pos < digits.size() && digits[pos] != 'e' && digits[pos] != 'E'; ++pos) {
    if (IsDigit(digits[pos])) digit = true;
    else if (digits[pos] == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (!digit) return std::nullopt;
  if (pos < digits.size()) {
    bool exponentNegative = false;
    ++pos;
    TakeSign(digits, pos, true, exponentNegative);
    if (pos == digits.size()) return std::nullopt;
    for (; pos < digits.size(); ++pos)
      if (!IsDigit(digits[pos])) return std::nullopt;
  }
  // Read with the C locale's point, whatever the user's locale writes.
  double value = 0;
  if (!wxString::FromAscii(digits.c_str()).ToCDouble(&value) || !std::isfinite(value) || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<float> ReadTypedFloat(const wxString& text, bool signAllowed) {
  const double limit = std::numeric_limits<float>::max();
  const auto value = ReadTypedDecimal(text, signAllowed ? -limit : 0.0, limit);
  if (!value) return std::nullopt;
  return float(*value);
}

}  // namespace vigil
