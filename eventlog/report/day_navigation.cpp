/*
 * Finds the path of the day file a number of days before or after another by calendar arithmetic
 * on its name.
 */
#include "eventlog/report/day_navigation.h"

#include "platform/calendar_date.h"

#include <wx/datetime.h>
#include <wx/filename.h>

namespace vigil {

wxString NeighbourDayPath(const wxString& path, int step) {
  wxFileName file(path);
  const wxString name = file.GetName();
  const std::optional<CalendarDate> day = ReadDayName(name.Left(8));
  if (!day) return wxString();
  // wxDateTime counts months from 0, hence the 1 taken off here and added back below.
  wxDateTime date(wxDateTime::wxDateTime_t(day->day), wxDateTime::Month(day->month - 1), day->year);
  date += wxDateSpan::Days(step);
  file.SetName(wxString::Format("%04d%02d%02d", date.GetYear(), int(date.GetMonth()) + 1, date.GetDay()));
  return file.GetFullPath();
}

}  // namespace vigil
