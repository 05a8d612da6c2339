#pragma once
// Padding of report and export columns by characters, as the stored text forms
// count them (UTF-16 units), not by encoded bytes.
#include <wx/string.h>

namespace vigil {

// Width of `text` in UTF-16 units.
size_t Utf16Length(const wxString& text);

// "%-Ns": `text` followed by spaces up to `width` units; never cut.
wxString PadRight(const wxString& text, size_t width);
// "%Ns": spaces then `text` up to `width` units; never cut.
wxString PadLeft(const wxString& text, size_t width);

}  // namespace vigil
