/*
 * Moves fixed-width text between record bytes and wxString through a vector of 16-bit units, so a
 * field may start at an odd offset.
 */
#include "link/floorplan/le_bytes.h"

#include "platform/utf16_field.h"

#include <vector>

namespace vigil::plan_bytes {

wxString GetText(const uint8_t* p, size_t chars) {
  std::vector<char16_t> units(chars);
  for (size_t i = 0; i < chars; ++i) units[i] = static_cast<char16_t>(Get16(p + 2 * i));
  return LoadU16Field(units.data(), chars);
}

void PutText(uint8_t* p, size_t chars, const wxString& text) {
  std::vector<char16_t> units(chars);
  StoreU16Field(units.data(), chars, text, true);
  for (size_t i = 0; i < chars; ++i) Put16(p + 2 * i, static_cast<uint16_t>(units[i]));
}

wxString FittedText(const wxString& text, size_t chars) {
  // Storing and reading back gives exactly the text a later load will return.
  std::vector<uint8_t> field(chars * 2);
  PutText(field.data(), chars, text);
  return GetText(field.data(), chars);
}

}  // namespace vigil::plan_bytes
