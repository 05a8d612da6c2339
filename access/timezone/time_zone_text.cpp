/*
 * Turns the zone table into listing lines and passes them to a writer that is opened first and
 * closed last.
 */
#include "access/timezone/time_zone_text.h"

#include "datastore/files/text_form_writer.h"

namespace vigil {

namespace {
// Splits minutes of the day: 510 and 1050 give "08:30 - 17:30".
wxString DayLine(uint16_t start, uint16_t stop) {
  return wxString::Format("%02d:%02d - %02d:%02d", start / 60, start % 60, stop / 60, stop % 60);
}
}  // namespace

bool ExportTimeZoneText(const TimeZoneTable& zones, const wxString& path, TextFormError& error) {
  TextFormWriter writer(path);
  if (!writer.Open(error)) return false;
  for (int z = 1; z < kTimeZoneCount; ++z) {
    const TimeZoneRecord& zone = zones[z];
    writer.WriteLine(wxString::Format("TimeZone:%02d - Link:%02d  Level:%03d", z, int(zone.linkHoliday),
                                      int(zone.level)));
    for (const auto& day : zone.day) writer.WriteLine(DayLine(day[0], day[1]));
  }
  // Close decides the result, so a failure at the end still reaches the caller.
  return writer.Close(error);
}

}  // namespace vigil
