#pragma once
// Splitting a window text into its parts: a button's text is its caption, optionally
// followed by a newline and the tooltip text.
#include <wx/string.h>

namespace vigil::widgets {

// The n-th part (counting from 1) of `text` cut at `separator`. A part beyond the last
// separator, every part of an empty text, and any n below 1 are empty.
wxString ExtractTextPart(const wxString& text, int n, wxUniChar separator);

// The caption (part 1) and the tip (part 2) of a button text, separator newline.
wxString CaptionPart(const wxString& windowText);
wxString TipPart(const wxString& windowText);

// The window text that carries `caption` and `tip`: the caption alone for an empty tip.
wxString JoinCaptionAndTip(const wxString& caption, const wxString& tip);

}  // namespace vigil::widgets
