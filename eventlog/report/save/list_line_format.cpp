#include "eventlog/report/save/list_line_format.h"

namespace vigil {

LineLayout PaddedFields(const std::vector<int>& widths, const wxString& separator) {
  LineLayout layout;
  layout.reserve(widths.size());
  for (size_t i = 0; i < widths.size(); ++i)
    layout.push_back(LineField{i == 0 ? wxString() : separator, widths[i], false});
  return layout;
}

wxString FormatLine(const LineLayout& layout, const std::function<wxString(int column)>& cell) {
  wxString line;
  for (size_t i = 0; i < layout.size(); ++i) {
    const LineField& field = layout[i];
    line += field.separator;
    const wxString text = cell(static_cast<int>(i));
    const int padding = field.width - static_cast<int>(text.length());
    if (field.zeroPad && padding > 0) line += wxString('0', size_t(padding));
    line += text;
    if (!field.zeroPad && padding > 0) line += wxString(' ', size_t(padding));
  }
  return line;
}

}  // namespace vigil
