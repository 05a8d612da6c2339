#pragma once
// The fixed-width lines of a saved or converted list: each field is a cell text preceded
// by its separator, left-aligned and padded with blanks to its width (or right-aligned
// and padded with '0'); a longer text is written whole, never cut.
#include <wx/string.h>

#include <functional>
#include <vector>

namespace vigil {

struct LineField {
  wxString separator;  // written before the field
  int width = 0;
  bool zeroPad = false;  // right-aligned, padded on the left with '0'
};

using LineLayout = std::vector<LineField>;

// A layout of `widths.size()` blank-padded fields, the first without a separator and
// the others after `separator`.
LineLayout PaddedFields(const std::vector<int>& widths, const wxString& separator = ",");

// Field i of the line is cell(i); the line has no line end.
wxString FormatLine(const LineLayout& layout, const std::function<wxString(int column)>& cell);

}  // namespace vigil
