#pragma once
// Local date and time as an OLE automation date: days since 30 December 1899 00:00 as a
// double, the fraction being the time of day.
#include <wx/datetime.h>

namespace vigil {

// The date of a valid local time; false for an invalid one.
bool OleDateFromTime(const wxDateTime& local, double& date);
// The local time of a date (whole seconds, rounded); invalid when out of range.
wxDateTime TimeFromOleDate(double date);

}  // namespace vigil
