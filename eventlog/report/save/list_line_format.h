#pragma once
// The fixed-width lines of a saved or converted list: each field is a cell text preceded
// by its separator, left-aligned and padded with blanks to its width (or right-aligned
// and padded with '0'); a longer text is written whole, never cut. Widths count
// characters, not bytes.
#include "eventlog/decode/event_row_table.h"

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

// The most bytes that the line of `layout` over the texts of `row` takes in UTF-8.
size_t LineBytesAtMost(const LineLayout& layout, const EventRow& row);
// Writes the line of FormatLine whose field i is row.Text(i) at `out`, in UTF-8 and
// without a line end, building no text on the way; returns its end. Null when a text
// holds a value that is no character, which only the toolkit's conversion of the
// FormatLine text treats as saved lines always have.
char* PutLineUtf8(char* out, const LineLayout& layout, const EventRow& row);

}  // namespace vigil
