#include "eventlog/report/save/list_line_format.h"

#include <algorithm>

namespace vigil {

namespace {

static_assert(sizeof(wchar_t) == 4, "a text's values are its characters");

// Writes `text` in UTF-8 at `out`, giving the end; null at a value that is no character
// (a lone surrogate, or past U+10FFFF).
char* PutUtf8(char* out, const wxString& text) {
  const wchar_t* p = text.wx_str();
  for (const wchar_t* end = p + text.length(); p < end; ++p) {
    const auto c = static_cast<uint32_t>(*p);
    if (c < 0x80) {
      *out++ = char(c);
    } else if (c < 0x800) {
      *out++ = char(0xC0 | c >> 6);
      *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      if (c >= 0xD800 && c <= 0xDFFF) return nullptr;
      *out++ = char(0xE0 | c >> 12);
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
      *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
      *out++ = char(0xF0 | c >> 18);
      *out++ = char(0x80 | ((c >> 12) & 0x3F));
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
      *out++ = char(0x80 | (c & 0x3F));
    } else {
      return nullptr;
    }
  }
  return out;
}

char* Padding(char* out, int count, char fill) {
  for (; count > 0; --count) *out++ = fill;
  return out;
}

}  // namespace

LineLayout PaddedFields(const std::vector<int>& widths, const wxString& separator) {
  LineLayout layout;
  layout.reserve(widths.size());
  for (size_t i = 0; i < widths.size(); ++i)
    layout.push_back(LineField{i == 0 ? wxString() : separator, widths[i], false});
  return layout;
}

wxString FormatLine(const LineLayout& layout, const std::function<wxString(int column)>& cell) {
  wxString line;
  for (size_t i = 0; i < layout.size(); ++i) {
    const LineField& field = layout[i];
    line += field.separator;
    const wxString text = cell(static_cast<int>(i));
    const int padding = field.width - static_cast<int>(text.length());
    if (field.zeroPad && padding > 0) line += wxString('0', size_t(padding));
    line += text;
    if (!field.zeroPad && padding > 0) line += wxString(' ', size_t(padding));
  }
  return line;
}

size_t LineBytesAtMost(const LineLayout& layout, const EventRow& row) {
  size_t bytes = 0;
  for (size_t i = 0; i < layout.size(); ++i)
    bytes += 4 * (layout[i].separator.length() + row.Text(int(i)).length()) + size_t(std::max(layout[i].width, 0));
  return bytes;
}

char* PutLineUtf8(char* out, const LineLayout& layout, const EventRow& row) {
  for (size_t i = 0; i < layout.size() && out; ++i) {
    const LineField& field = layout[i];
    const wxString& text = row.Text(int(i));
    const int padding = field.width - static_cast<int>(text.length());
    out = PutUtf8(out, field.separator);
    if (!out) break;
    if (field.zeroPad) out = Padding(out, padding, '0');
    out = PutUtf8(out, text);
    if (out && !field.zeroPad) out = Padding(out, padding, ' ');
  }
  return out;
}

}  // namespace vigil
