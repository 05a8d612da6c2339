#include "eventlog/decode/row_text_format.h"

#include <algorithm>

namespace vigil {

namespace {

// Room for the 20 digits of a 64-bit value and any padding asked for by the rows.
constexpr int kMaxDigits = 32;

// Writes the digits right-aligned ending at `end`; returns the first character.
wchar_t* WriteDecimal(wchar_t* end, uint64_t value, int width, wchar_t pad) {
  wchar_t* p = end;
  do {
    *--p = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (width > kMaxDigits) width = kMaxDigits;
  while (end - p < width) *--p = pad;
  return p;
}

}  // namespace

void AppendDecimal(wxString& out, uint64_t value, int width, wchar_t pad) {
  wchar_t buffer[kMaxDigits];
  wchar_t* end = buffer + kMaxDigits;
  const wchar_t* start = WriteDecimal(end, value, width, pad);
  out.append(start, static_cast<size_t>(end - start));
}

wxString DecimalText(uint64_t value, int width, wchar_t pad) {
  wchar_t buffer[kMaxDigits];
  wchar_t* end = buffer + kMaxDigits;
  const wchar_t* start = WriteDecimal(end, value, width, pad);
  return wxString(start, static_cast<size_t>(end - start));
}

void AppendClock(wxString& out, unsigned hour, unsigned minute, unsigned second) {
  if (hour < 100 && minute < 100 && second < 100) {
    // Every row's time: two digits a part, written at once.
    auto tens = [](unsigned v) { return static_cast<wchar_t>(L'0' + v / 10); };
    auto ones = [](unsigned v) { return static_cast<wchar_t>(L'0' + v % 10); };
    const wchar_t clock[8] = {tens(hour),   ones(hour),   L':', tens(minute),
                              ones(minute), L':',         tens(second), ones(second)};
    out.append(clock, 8);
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
  static constexpr uint32_t kLimits[] = {1,      10,      100,      1000,     10000,
                                         100000, 1000000, 10000000, 100000000};
  if (width > 0 && width < 9 && value < kLimits[width] && pad == L'0') {
    // The most common form, a number that fills its width exactly (row numbers, card
    // numbers): its digits and leading zeros, without counting them first.
    auto number = static_cast<uint32_t>(value);
    for (wchar_t* p = m_text + m_length + width; p != m_text + m_length; number /= 10)
      *--p = static_cast<wchar_t>(L'0' + number % 10);
    m_length += size_t(width);
    return *this;
  }
  int length = 1;
  for (uint64_t rest = value; rest >= 10; rest /= 10) ++length;
  length = std::max(length, std::min(width, kMaxDigits));
  m_length += size_t(length);
  WriteDecimal(m_text + m_length, value, width, pad);
  return *this;
}

RowTextAppender& RowTextAppender::HexByte(uint8_t value) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  return Char(kDigits[value >> 4]).Char(kDigits[value & 15]);
}

void RowTextAppender::Flush() {
  if (m_length == 0) return;
  m_out.append(m_text, m_length);
  m_length = 0;
}

}  // namespace vigil
