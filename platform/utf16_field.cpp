/*
 * Reads and writes fixed arrays of UTF-16 units whose text ends at the first zero or, when full,
 * at their capacity.
 */
#include "platform/utf16_field.h"

#include "platform/codepage.h"

namespace vigil {

// The view points into `field`, which must outlive it.
std::u16string_view U16FieldUnits(const char16_t* field, size_t capacity) {
  size_t length = 0;
  while (length < capacity && field[length] != 0) ++length;
  return std::u16string_view(field, length);
}

wxString LoadU16Field(const char16_t* field, size_t capacity) {
  return FromU16(U16FieldUnits(field, capacity));
}

void AssignU16Field(wxString& out, const char16_t* field, size_t capacity) {
  out.clear();
  AppendU16(out, U16FieldUnits(field, capacity));
}

// A surrogate pair with room for 1 unit gives 0.
size_t U16FittingLength(std::u16string_view units, size_t room) {
  size_t count = units.size() < room ? units.size() : room;
  // Never leave the high half of a surrogate pair without its low half.
  if (count > 0 && count < units.size() && units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF)
    --count;
  return count;
}

void StoreU16Field(char16_t* field, size_t capacity, const wxString& text, bool terminate) {
  const std::u16string units = ToU16(text);
  // A capacity of 0 is not reduced, as it would wrap.
  const size_t room = terminate && capacity > 0 ? capacity - 1 : capacity;
  const size_t count = U16FittingLength(units, room);
  // The zeros up to the end overwrite what the field held before.
  for (size_t i = 0; i < capacity; ++i) field[i] = i < count ? units[i] : u'\0';
}

}  // namespace vigil
