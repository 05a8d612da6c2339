/*
 * Turns the column widths of a list into comma-separated text and back. A view type leads to a
 * key, the key to a set of defaults, and parsing lays the stored numbers over those defaults
 * position by position. Formatting writes the whole array, including the zeros after the last
 * default.
 */
#include "eventlog/view/column_widths.h"

#include <algorithm>
#include <initializer_list>

namespace vigil {

namespace {

// `head` must fit in the array, because only the second loop stops at its end. For "Sum", 5 head
// values and 33 repeats fill indexes 0 to 37, and `w{}` leaves 38 to 49 at zero.
ColumnWidths Widths(std::initializer_list<int> head, int repeatCount, int repeatValue) {
  ColumnWidths w{};
  size_t i = 0;
  for (int v : head) w[i++] = v;
  for (int k = 0; k < repeatCount && i < w.size(); ++k) w[i++] = repeatValue;
  return w;
}

}  // namespace

wxString ColumnWidthKey(int viewType) {
  switch (viewType) {
    case 0:
    case 4: return "EventLog";
    case 1: return "Daily";
    case 2: return "Month";
    case 3: return "Sum";
    case 5: return "Search";
    case 6: return "Report";
    case 7: return "Insurance";
    default: return wxString();
  }
}

ColumnWidths DefaultColumnWidths(const wxString& key) {
  if (key == "EventLog") return Widths({60, 120, 240, 90, 120, 120, 120, 140, 350, 350, 10}, 0, 0);
  if (key == "Daily") return Widths({60, 80, 80}, 20, 45);
  if (key == "Month") return Widths({110, 50, 50, 50, 80}, 34, 45);
  if (key == "Sum") return Widths({50, 80, 80, 80, 95}, 33, 70);
  if (key == "Search") return Widths({80, 70, 120, 40, 120, 220, 60, 60}, 0, 0);
  if (key == "Report") return Widths({150, 150, 120, 120, 120, 120, 120}, 0, 0);
  if (key == "Insurance")
    return Widths({50, 80, 80, 100, 100, 80, 60, 80, 80, 60, 80, 60, 80}, 25, 70);
  return ColumnWidths{};
}

ColumnWidths ParseColumnWidths(const wxString& key, const wxString& stored) {
  // Every column not given a width of its own keeps the default of its list's kind, so
  // no list opens with hidden columns.
  ColumnWidths w = DefaultColumnWidths(key);
  wxString rest = stored;
  for (size_t i = 0; i < w.size() && !rest.empty(); ++i) {
    wxString number = rest.BeforeFirst(',');
    // The last number may come without a comma; `rest` then becomes empty and ends the loop.
    rest = rest.Find(',') == wxNOT_FOUND ? wxString() : rest.AfterFirst(',');
    long value = 0;
    // The numbers are read up to the first that is not one.
    if (!number.Trim().Trim(false).ToLong(&value)) break;
    // A rejected number still uses up its position: "70,0,200" for "EventLog" gives 70, 120, 200
    // and then the defaults from 90 on. An empty entry, as in "70,,200", is not a number and has
    // already ended the loop.
    if (value > 0 && value <= 100000) w[i] = static_cast<int>(value);
  }
  return w;
}

wxString FormatColumnWidths(const ColumnWidths& widths) {
  wxString text;
  for (int v : widths) text << v << ',';
  return text;
}

}  // namespace vigil
