#include "platform/text_cut.h"

#include "platform/codepage.h"
#include "platform/utf16_field.h"

namespace vigil {

std::u16string_view CutToUtf16Units(std::u16string_view text, size_t units) {
  return text.substr(0, U16FittingLength(text, units));
}

wxString CutToUtf16Units(const wxString& text, size_t units) {
  // Code points of the basic plane take one unit, the others two.
  size_t used = 0;
  size_t count = 0;
  for (const wxUniChar c : text) {
    const size_t width = c.GetValue() > 0xFFFF ? 2 : 1;
    if (used + width > units) break;
    used += width;
    ++count;
  }
  return count == text.length() ? text : text.Left(count);
}

std::string AnsiCutToBytes(const wxString& text, size_t bytes) {
  // Each character is encoded alone, after the composition the whole encoding makes,
  // so that the bytes kept are those of whole characters.
  const std::u16string composed = ComposeCharacters(ToU16(text));
  std::string out;
  for (size_t i = 0; i < composed.size();) {
    const bool pair = composed[i] >= 0xD800 && composed[i] <= 0xDBFF && i + 1 < composed.size() &&
                      composed[i + 1] >= 0xDC00 && composed[i + 1] <= 0xDFFF;
    const size_t width = pair ? 2 : 1;
    const std::string encoded = AnsiFromUtf16(std::u16string_view(composed).substr(i, width));
    if (out.size() + encoded.size() > bytes) break;
    out += encoded;
    i += width;
  }
  return out;
}

}  // namespace vigil
