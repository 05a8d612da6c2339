#pragma once
// The "FloorAccess" text form of per-user floor rights (64 floors). A header line, then
// one line per user address from 0: "%04d:" and 16 groups of 4 markers ('Y' allowed,
// '.' not) separated by spaces; in the csv form (extension "csv") a comma follows the
// address and separates the groups. UTF-8 without a byte-order mark, CR LF line ends.
#include "datastore/files/text_form_error.h"
#include "access/lift/floor_table.h"

#include <wx/string.h>

#include <vector>

namespace vigil {

// True for a path whose extension is exactly "csv".
bool IsCsvPath(const wxString& path);

// Writes the lines of users 0 .. `capacity` - 1 (at most the table's users).
bool WriteFloorAccessText(const wxString& path, const FloorTable& table, size_t capacity, TextFormError& error);

// What an import left out: lines whose user address lies outside the table.
struct FloorAccessSkipped {
  size_t lines = 0;
  int firstLine = 0;  // line number of the first one, 0 when none
};

// Reads the user lines that follow the header `lines[0]` into `table`, which is
// cleared first; the reading ends at an empty line. Lines without a leading number are
// ignored. A user line with fewer than 64 markers fails the whole form and leaves
// `table` as it was.
bool ParseFloorAccessLines(const std::vector<wxString>& lines, FloorTable& table, FloorAccessSkipped& skipped,
                           TextFormError& error);

bool ReadFloorAccessText(const wxString& path, FloorTable& table, FloorAccessSkipped& skipped,
                         TextFormError& error);

}  // namespace vigil
