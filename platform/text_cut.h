#pragma once
// Texts cut to the length of the field that holds them, counted in the field's own
// unit: UTF-16 units for stored and sent UTF-16 texts, bytes of the code page for
// texts in the legacy code page. A cut never ends inside a character: a surrogate pair
// or a double-byte character that does not fit whole is left out whole.
#include <wx/string.h>

#include <string>
#include <string_view>

namespace vigil {

// `text` cut to at most `units` UTF-16 units.
wxString CutToUtf16Units(const wxString& text, size_t units);
std::u16string_view CutToUtf16Units(std::u16string_view text, size_t units);

// `text` in the legacy ("ANSI") code page, cut to at most `bytes` bytes.
std::string AnsiCutToBytes(const wxString& text, size_t bytes);

}  // namespace vigil
