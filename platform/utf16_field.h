#pragma once
// Fixed-width UTF-16 text fields of stored records: `char16_t name[N]`, zero-padded,
// not necessarily terminated when full. wchar_t is 4 bytes on Linux and never used in
// a stored layout.
#include <wx/string.h>

#include <cstddef>
#include <string_view>

namespace vigil {

// The number of leading units of `units` that fit in `room` units without leaving the
// high half of a surrogate pair behind.
size_t U16FittingLength(std::u16string_view units, size_t room);

// Text of a field of `capacity` units: up to the first zero unit or the end.
wxString LoadU16Field(const char16_t* field, size_t capacity);
// The same units in place, without a conversion.
std::u16string_view U16FieldUnits(const char16_t* field, size_t capacity);
// The same text put in `out` in place of what it held, reusing its storage.
void AssignU16Field(wxString& out, const char16_t* field, size_t capacity);

// Stores `text` into a field of `capacity` units, cut to fit (never splitting a
// surrogate pair) and zero-filled. With `terminate`, the last unit is kept for a zero.
void StoreU16Field(char16_t* field, size_t capacity, const wxString& text, bool terminate = true);

template <size_t N>
wxString LoadU16Field(const char16_t (&field)[N]) { return LoadU16Field(field, N); }
template <size_t N>
std::u16string_view U16FieldUnits(const char16_t (&field)[N]) { return U16FieldUnits(field, N); }
template <size_t N>
void AssignU16Field(wxString& out, const char16_t (&field)[N]) { AssignU16Field(out, field, N); }
template <size_t N>
void StoreU16Field(char16_t (&field)[N], const wxString& text, bool terminate = true) {
  StoreU16Field(field, N, text, terminate);
}

}  // namespace vigil
