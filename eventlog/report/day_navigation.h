#pragma once
// The day file next to another: the same folder and extension, the name the date a
// number of days away ("%04d%02d%02d", the month and year changing as needed).
#include <wx/string.h>

namespace vigil {

// The path `step` days from the day that the first eight characters of `path`'s name
// give; empty when they are not a date.
wxString NeighbourDayPath(const wxString& path, int step);

}  // namespace vigil
