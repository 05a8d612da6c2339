/*
 * Turns one event record into a row of the abnormal-event search for a given user, or into
 * nothing. FormatSearchRow first asks IsSearchCandidate, then drops controller events of other
 * users. Controller events fill six columns; other records that pass get just the date and time.
 */
#include "eventlog/report/search_row.h"

#include "platform/utf16_field.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint8_t kMessageRecord = 0;
constexpr uint8_t kControllerEvent = 1;
constexpr uint8_t kAntiPassbackCode = 30;
constexpr uint8_t kTimeZoneCode = 4;
constexpr uint8_t kDoorGroupCode = 5;
// The event code is added to this base, so code 30 loads string 10128.
constexpr uint32_t kEventTextBase = 10098;

// High byte first: 0x01 and 0x02 give user 258.
int RecordUser(const EventRecord& r) {
  return r.LOG_BUFFER[1] << 8 | r.LOG_BUFFER[2];  // bytes 11 and 12
}

uint8_t Door(const EventRecord& r) { return r.LOG_BUFFER[9]; }  // byte 19

}  // namespace

bool IsSearchCandidate(const EventRecord& record, const ReportRange& range) {
  if (record.LOG_TYPE == kMessageRecord) return false;
  if (record.LOG_TYPE != kControllerEvent) return true;
  return (record.LOG_CODE == kAntiPassbackCode && range.SearchAntiErr) ||
         (record.LOG_CODE == kTimeZoneCode && range.SearchZoneErr) ||
         (record.LOG_CODE == kDoorGroupCode && range.SearchGroupErr);
}

std::optional<ReportRow> FormatSearchRow(const EventRecord& record, int user, const UserRecord& userRecord,
                                         const ReportDate& date, const ReportRange& range, EventLookup& lookup) {
  if (!IsSearchCandidate(record, range)) return std::nullopt;
  const bool controllerEvent = record.LOG_TYPE == kControllerEvent;
  // Other record types are not matched against a user: they give a row whichever user is asked
  // for.
  if (controllerEvent && RecordUser(record) != user) return std::nullopt;
  ReportRow row;
  row.Set(0, wxString::Format("%04d/%02d/%02d", date.year, date.month, date.day));
  row.Set(1, wxString::Format("%02d:%02d:%02d", record.hour, record.minute, record.second));
  if (!controllerEvent) return row;
  const wxString door = lookup.GetDoorName(record.AREA_CODE, Door(record));
  const uint8_t subNode = record.LOG_BUFFER[0];  // byte 10
  // Prefix 5, node 12 and sub-node 3 give "05:012-03:" and the door name; outside 1 to 63, three
  // blanks take the place of "05:" so the rest stays aligned.
  if (record.stationPrefix >= 1 && record.stationPrefix <= 63)
    row.Set(2, wxString::Format("%02d:%03d-%02d:%s", record.stationPrefix, record.node, subNode, door));
  else
    row.Set(2, wxString::Format("   %03d-%02d:%s", record.node, subNode, door));
  const int address = RecordUser(record);
  row.Set(3, wxString::Format("%04d", address));
  row.Set(4, LoadU16Field(userRecord.name));
  row.Set(5, LoadResString(kEventTextBase + record.LOG_CODE));
  return row;
}

}  // namespace vigil
