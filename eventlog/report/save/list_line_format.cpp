#include "eventlog/report/save/list_line_format.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vigil {

namespace {

static_assert(sizeof(wchar_t) == 4, "a text's values are its characters");

#if defined(__SSE2__)
// Whether the four characters of `v` are all below 0x80.
bool AllAscii(__m128i v) {
  const __m128i high = _mm_and_si128(v, _mm_set1_epi32(~0x7F));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) == 0xFFFF;
}

// Writes the eight characters at `p` as bytes at `out` when all are ASCII; false, with
// nothing written, when one is not.
bool PutAscii8(const wchar_t* p, char* out) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
  if (!AllAscii(_mm_or_si128(low, high))) return false;
  const __m128i shorts = _mm_packs_epi32(low, high);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(shorts, shorts));
  return true;
}

// As PutAscii8, for four characters.
bool PutAscii4(const wchar_t* p, char* out) {
  const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if (!AllAscii(four)) return false;
  const __m128i shorts = _mm_packs_epi32(four, four);
  const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(shorts, shorts));
  std::memcpy(out, &bytes, 4);
  return true;
}
#else
bool PutAscii4(const wchar_t* p, char* out) {
  if ((uint32_t(p[0]) | uint32_t(p[1]) | uint32_t(p[2]) | uint32_t(p[3])) >= 0x80) return false;
  for (int i = 0; i < 4; ++i) out[i] = char(p[i]);
  return true;
}

bool PutAscii8(const wchar_t* p, char* out) { return PutAscii4(p, out) && PutAscii4(p + 4, out + 4); }
#endif

// Writes the `n` characters at `p` as bytes at `out` when all are ASCII, as most texts
// are, giving their end; null, with some of them perhaps written, when one is not.
// Eight or four characters go a step; the last step of a text of four or more ends at
// its end, over characters already written.
inline char* PutAsciiText(const wchar_t* p, size_t n, char* out) {
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
      if (!PutAscii8(p + i, out + i)) return nullptr;
    if (i < n && !PutAscii8(p + n - 8, out + n - 8)) return nullptr;
  } else if (n >= 4) {
    if (!PutAscii4(p, out) || !PutAscii4(p + n - 4, out + n - 4)) return nullptr;
  } else {
    for (size_t i = 0; i < n; ++i) {
      if (uint32_t(p[i]) >= 0x80) return nullptr;
      out[i] = char(p[i]);
    }
  }
  return out + n;
}

// Writes the `n` characters at `p` in UTF-8 at `out`, one at a time, giving the end;
// null at a value that is no character (a lone surrogate, or past U+10FFFF).
char* PutCharacters(const wchar_t* p, size_t n, char* out) {
  for (const wchar_t* const end = p + n; p < end; ++p) {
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

// Writes `text` in UTF-8 at `out`, giving the end; null at a value that is no character.
inline char* PutUtf8(char* out, const wxString& text) {
  const wchar_t* const p = text.wx_str();
  const size_t n = text.length();
  if (char* end = PutAsciiText(p, n, out)) return end;
  return PutCharacters(p, n, out);
}

// Up to this many bytes of fill or of a separator are written with one store of this
// size, which may write past them into the room of the line.
constexpr size_t kWideStore = 16;

// `count` bytes of `fill` (kWideStore bytes all alike) at `out`, giving their end.
char* Fill(char* out, int count, const char* fill) {
  if (count <= 0) return out;
  if (size_t(count) <= kWideStore)
    std::memcpy(out, fill, kWideStore);
  else
    std::memset(out, fill[0], size_t(count));
  return out + count;
}

constexpr char kBlanks[kWideStore + 1] = "                ";
constexpr char kZeros[kWideStore + 1] = "0000000000000000";

// The text of column `i`, the event columns read in place.
const wxString& Cell(const EventRow& row, size_t i) {
  return i < row.text.size() ? row.text[i] : row.Text(int(i));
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

Utf8LineWriter::Utf8LineWriter(const LineLayout& layout) {
  m_fields.reserve(layout.size());
  for (const LineField& field : layout) {
    std::string separator(4 * field.separator.length(), '\0');
    char* end = PutUtf8(separator.data(), field.separator);
    m_unencodable |= end == nullptr;
    separator.resize(end ? size_t(end - separator.data()) : 0);
    m_fixedBytes += separator.size() + size_t(std::max(field.width, 0));
    Field kept{std::move(separator), {}, field.width, field.zeroPad};
    std::memcpy(kept.wideSeparator, kept.separator.data(), std::min(kept.separator.size(), kWideStore));
    m_fields.push_back(std::move(kept));
  }
}

size_t Utf8LineWriter::BytesAtMost(const EventRow& row) const {
  size_t characters = 0;
  for (size_t i = 0; i < m_fields.size(); ++i) characters += Cell(row, i).length();
  return m_fixedBytes + 4 * characters + kWideStore;
}

char* Utf8LineWriter::Put(char* out, const EventRow& row) const {
  if (m_unencodable) return nullptr;
  for (size_t i = 0; i < m_fields.size() && out; ++i) {
    const Field& field = m_fields[i];
    const wxString& text = Cell(row, i);
    const int padding = field.width - static_cast<int>(text.length());
    if (field.separator.size() <= kWideStore)
      std::memcpy(out, field.wideSeparator, kWideStore);
    else
      std::memcpy(out, field.separator.data(), field.separator.size());
    out += field.separator.size();
    if (field.zeroPad) out = Fill(out, padding, kZeros);
    out = PutUtf8(out, text);
    if (out && !field.zeroPad) out = Fill(out, padding, kBlanks);
  }
  return out;
}

}  // namespace vigil
