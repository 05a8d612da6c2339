/*
 * Counts a text's UTF-16 units and adds the spaces missing from a column.
 */
#include "platform/text_width.h"

namespace vigil {

size_t Utf16Length(const wxString& text) {
  size_t units = 0;
  for (wxUniChar c : text) units += c.GetValue() > 0xFFFF ? 2 : 1;
  return units;
}

wxString PadRight(const wxString& text, size_t width) {
  size_t length = Utf16Length(text);
  // Compared first, since the unsigned subtraction would wrap for a longer text.
  return length >= width ? text : text + wxString(' ', width - length);
}

wxString PadLeft(const wxString& text, size_t width) {
  size_t length = Utf16Length(text);
  return length >= width ? text : wxString(' ', width - length) + text;
}

}  // namespace vigil
