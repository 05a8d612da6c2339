#pragma once
// The fixed-width lines of a saved or converted list: each field is a cell text preceded
// by its separator, left-aligned and padded with blanks to its width (or right-aligned
// and padded with '0'); a longer text is written whole, never cut. Widths count
// characters, not bytes.
#include "eventlog/decode/event_row_table.h"

#include <wx/string.h>

#include <functional>
#include <string>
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

// The lines of one layout written in UTF-8 straight from rows, building no text on the
// way: the separators are encoded once, for every line.
class Utf8LineWriter {
 public:
  explicit Utf8LineWriter(const LineLayout& layout);

  // The room that Put needs for the line over the texts of `row`: the most bytes the
  // line takes, and a few beyond that Put may write over.
  size_t BytesAtMost(const EventRow& row) const;
  // Writes the line of FormatLine whose field i is row.Text(i) at `out`, without a line
  // end, into room of BytesAtMost(row) bytes; returns its end. Null when a text holds a
  // value that is no character, which only the toolkit's conversion of the FormatLine
  // text treats as saved lines always have.
  char* Put(char* out, const EventRow& row) const;

 private:
  struct Field {
    std::string separator;  // in UTF-8
    char wideSeparator[16];  // its first 16 bytes, then zeros: written with one store
    int width = 0;
    bool zeroPad = false;
  };
  std::vector<Field> m_fields;
  // The separators' bytes and the fields' widths together.
  size_t m_fixedBytes = 0;
  // A separator holds a value that is no character: no line is written here.
  bool m_unencodable = false;
};

}  // namespace vigil
