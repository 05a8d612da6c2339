#include "eventlog/report/day_navigation.h"

#include <wx/datetime.h>
#include <wx/filename.h>

namespace vigil {

wxString NeighbourDayPath(const wxString& path, int step) {
  wxFileName file(path);
  const wxString name = file.GetName();
  long year = 0, month = 0, day = 0;
  if (name.length() < 8 || !name.Mid(0, 4).ToLong(&year) || !name.Mid(4, 2).ToLong(&month) ||
      !name.Mid(6, 2).ToLong(&day))
    return wxString();
  if (month < 1 || month > 12 || day < 1 ||
      day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), int(year)))
    return wxString();
  wxDateTime date(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), int(year));
  date += wxDateSpan::Days(step);
  file.SetName(wxString::Format("%04d%02d%02d", date.GetYear(), int(date.GetMonth()) + 1, date.GetDay()));
  return file.GetFullPath();
}

}  // namespace vigil
