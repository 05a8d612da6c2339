#pragma once
// Numbers and times of list rows written straight into wide text: the forms the event
// rows use most ("%0Nu", "%Nu", "%02X", "hh:mm:ss"), without a format string to parse or
// convert on every row.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace vigil {

// `value` in decimal, padded to `width` characters with `pad` ('0' or ' ').
void AppendDecimal(wxString& out, uint64_t value, int width = 0, wchar_t pad = L'0');
wxString DecimalText(uint64_t value, int width = 0, wchar_t pad = L'0');
// "hh:mm:ss", each part two digits at least.
void AppendClock(wxString& out, unsigned hour, unsigned minute, unsigned second);

// Writes the parts of a text (characters, words, numbers, hex bytes) into a buffer of
// its own and appends them to `out` together: a text of many parts costs one append to
// the string, not one a part. What is written is in `out` once Flush was called or the
// appender is gone.
class RowTextAppender {
 public:
  explicit RowTextAppender(wxString& out) : m_out(out) {}
  ~RowTextAppender() { Flush(); }
  RowTextAppender(const RowTextAppender&) = delete;
  RowTextAppender& operator=(const RowTextAppender&) = delete;

  RowTextAppender& Char(wchar_t c) {
    if (m_length == kRoom) Flush();
    m_text[m_length++] = c;
    return *this;
  }
  RowTextAppender& Word(const wchar_t* word);
  // A text of any length (a string-table text), after what was written before it.
  RowTextAppender& Text(const wxString& text) {
    Flush();
    m_out += text;
    return *this;
  }
  RowTextAppender& Decimal(uint64_t value, int width = 0, wchar_t pad = L'0');
  RowTextAppender& HexByte(uint8_t value) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    return Char(kDigits[value >> 4]).Char(kDigits[value & 15]);
  }
  // Appends what was written so far to the string.
  void Flush();

 private:
  static constexpr size_t kRoom = 96;
  wxString& m_out;
  wchar_t m_text[kRoom];
  size_t m_length = 0;
};

}  // namespace vigil
