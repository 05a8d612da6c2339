/*
 * Cuts window texts at a separator by scanning forward, and joins caption and tip back with a
 * newline.
 */
#include "widgets/text_parts.h"

namespace vigil::widgets {

wxString ExtractTextPart(const wxString& text, int n, wxUniChar separator) {
  if (n < 1 || text.empty()) return wxString();
  size_t start = 0;
  for (int part = 1; part < n; ++part) {
    const size_t sep = text.find(separator, start);
    if (sep == wxString::npos) return wxString();
    // For "Save\nStore it" and part 2, the separator is at 4, so the part starts at 5 and runs to
    // the end. A trailing separator gives an empty part.
    start = sep + 1;
  }
  const size_t end = text.find(separator, start);
  return text.substr(start, end == wxString::npos ? wxString::npos : end - start);
}

wxString CaptionPart(const wxString& windowText) { return ExtractTextPart(windowText, 1, '\n'); }

wxString TipPart(const wxString& windowText) { return ExtractTextPart(windowText, 2, '\n'); }

wxString JoinCaptionAndTip(const wxString& caption, const wxString& tip) {
  if (tip.empty()) return caption;
  return caption + "\n" + tip;
}

}  // namespace vigil::widgets
