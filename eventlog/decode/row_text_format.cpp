#include "eventlog/decode/row_text_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

namespace vigil {

namespace {

// Room for the 20 digits of a 64-bit value and any padding asked for by the rows.
constexpr int kMaxDigits = 32;

// The two digits of each number below 100, written a pair at a time.
constexpr std::array<wchar_t, 200> kDigitPairs = [] {
  std::array<wchar_t, 200> pairs{};
  for (size_t n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<wchar_t>(L'0' + n / 10);
    pairs[2 * n + 1] = static_cast<wchar_t>(L'0' + n % 10);
  }
  return pairs;
}();

// Writes the digits of `value` backwards from `end`; returns where they begin. Numbers
// that fit in 32 bits, as nearly all of the rows' do, are divided in 32 bits.
template <typename Out, typename Number>
Out WriteDigits(Out end, Number value) {
  while (value >= 100) {
    const size_t pair = 2 * size_t(value % 100);
    value /= 100;
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  }
  if (value >= 10) {
    *--end = kDigitPairs[2 * size_t(value) + 1];
    *--end = kDigitPairs[2 * size_t(value)];
  } else {
    *--end = static_cast<wchar_t>(L'0' + value);
  }
  return end;
}

// Writes `value` right-aligned ending at `end`, padded with `pad` to `length`
// characters (DecimalLength). `Out` is a pointer or a string's iterator.
template <typename Out>
void WriteDecimal(Out end, uint64_t value, int length, wchar_t pad) {
  const Out start = end - length;
  end = value <= UINT32_MAX ? WriteDigits(end, static_cast<uint32_t>(value)) : WriteDigits(end, value);
  while (end != start) *--end = pad;
}

// Characters `value` takes padded to `width`. Its digits are counted from its highest
// bit (each bit about 1233 / 4096 of a digit), one more where the value reaches the
// next power of ten; zero has one digit.
int DecimalLength(uint64_t value, int width) {
  static constexpr std::array<uint64_t, 20> kPowers = [] {
    std::array<uint64_t, 20> powers{};
    uint64_t power = 1;
    for (uint64_t& p : powers) {
      p = power;
      power *= 10;
    }
    return powers;
  }();
  const int estimate = (std::bit_width(value | 1) * 1233) >> 12;  // 0 to 19
  const int length = estimate + (value >= kPowers[size_t(estimate)] ? 1 : 0);
  return std::max({length, 1, std::min(width, kMaxDigits)});
}

// Appends `length` characters to `out` and returns where they end, to be written
// backwards: the text is written in the string's own storage, with no copy.
wxString::iterator AppendRoom(wxString& out, size_t length) {
  out.append(length, L' ');
  return out.end();
}

}  // namespace

void AppendDecimal(wxString& out, uint64_t value, int width, wchar_t pad) {
  const int length = DecimalLength(value, width);
  WriteDecimal(AppendRoom(out, size_t(length)), value, length, pad);
}

wxString DecimalText(uint64_t value, int width, wchar_t pad) {
  wxString text;
  AppendDecimal(text, value, width, pad);
  return text;
}

void AppendClock(wxString& out, unsigned hour, unsigned minute, unsigned second) {
  if (hour < 100 && minute < 100 && second < 100) {
    // Every row's time: two digits a part.
    wxString::iterator end = AppendRoom(out, 8);
    const unsigned parts[] = {second, minute, hour};
    for (int i = 0; i < 3; ++i) {
      if (i > 0) *--end = L':';
      *--end = kDigitPairs[2 * parts[i] + 1];
      *--end = kDigitPairs[2 * parts[i]];
    }
    return;
  }
  RowTextAppender(out).Decimal(hour, 2).Char(L':').Decimal(minute, 2).Char(L':').Decimal(second, 2);
}

RowTextAppender& RowTextAppender::Word(const wchar_t* word) {
  while (*word) Char(*word++);
  return *this;
}

RowTextAppender& RowTextAppender::Decimal(uint64_t value, int width, wchar_t pad) {
  // Written in place, right-aligned in the room its length takes.
  static_assert(kRoom >= kMaxDigits);
  if (kRoom - m_length < size_t(kMaxDigits)) Flush();
  const int length = DecimalLength(value, width);
  m_length += size_t(length);
  WriteDecimal(m_text + m_length, value, length, pad);
  return *this;
}

void RowTextAppender::Flush() {
  if (m_length == 0) return;
  m_out.append(m_text, m_length);
  m_length = 0;
}

}  // namespace vigil
