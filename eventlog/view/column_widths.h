#pragma once
// Column widths of the event and report lists, kept in the profile section
// "ColumnWidth" as one text of 50 numbers each followed by a comma, under one key per
// kind of view.
#include <wx/string.h>

#include <array>

namespace vigil {

constexpr int kStoredColumnWidths = 50;
using ColumnWidths = std::array<int, kStoredColumnWidths>;

// The "ColumnWidth" key of a view type: 0 and 4 "EventLog", 1 "Daily", 2 "Month",
// 3 "Sum", 5 "Search", 6 "Report", 7 "Insurance"; empty for any other type.
wxString ColumnWidthKey(int viewType);

// The default widths of a key (then zeros); all zeros for an unknown key.
ColumnWidths DefaultColumnWidths(const wxString& key);

// The widths a view of `key` opens with from the stored text: up to 50 comma-separated
// numbers, read up to the first text that is not a number. A number of 1 to 100000 is
// its column's width; a column whose number is 0 or out of range, or that has no number,
// takes the key's default of its index.
ColumnWidths ParseColumnWidths(const wxString& key, const wxString& stored);

// "%d," fifty times.
wxString FormatColumnWidths(const ColumnWidths& widths);

}  // namespace vigil
