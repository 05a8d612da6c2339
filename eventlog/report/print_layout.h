#pragma once
// The layout of a printed event or report list: the page header's settings (section
// "Settings") and clock text, and how many rows a page holds and how many pages the
// rows fill. Lengths are tenths of a millimetre; the list's screen measures (row
// height, column widths) are taken over as such units.
#include <wx/datetime.h>
#include <wx/string.h>

namespace vigil {

class Profile;

// Left, top and bottom margins of the printed page.
constexpr int kPrintMargin = 50;

struct PrintHeaderSettings {
  int checkLine1 = 0;
  wxString titleLine1;
  int checkLine2 = 0;
  wxString titleLine2;
  int checkTime = 0;
  int gregorian = 0;  // nonzero: the Republic-of-China year
  int yymmdd = 0;     // the date form
  int hhmm = 0;       // the time form
};

PrintHeaderSettings LoadPrintHeaderSettings(const Profile& profile);

// The date and time of the header: the date, two blanks, the time, in the forms the
// settings choose.
wxString PrintHeaderClock(const PrintHeaderSettings& settings, const wxDateTime& now);

// Rows a page holds below the header's two lines; at least 1.
int PrintLinesPerPage(int printHeight, int lineHeight);
// Pages the rows fill; 0 for no rows.
int PrintPageCount(int rows, int linesPerPage);

}  // namespace vigil
