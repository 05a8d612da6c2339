/*
 * Picks the door passages out of event records and lays one user's passages out as rows of in and
 * out times. A record first has to pass IsSupervisionPassage; MakeSupervisionEntry then reduces it
 * to a minute and a direction, and FormatSupervisionRows sorts and pairs the entries collected for
 * a user. Both record tests use the same door key, so they agree on which doors are watched.
 */
#include "eventlog/report/supervision_rows.h"

#include "eventlog/report/attendance_text.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <array>

namespace vigil {

namespace {

constexpr uint8_t kControllerEvent = 1;
constexpr std::array<uint8_t, 12> kPassageCodes = {10, 11, 18, 19, 23, 28, 39, 72, 100, 108, 110, 114};

// Area 2, door 5 gives 2 * 256 + 5 = 517.
int DoorKey(const EventRecord& r) { return r.AREA_CODE * 256 + r.LOG_BUFFER[9]; }

bool Watched(const std::array<int, kSupervisionDoors>& doors, int key) {
  // Key 0 never matches, so a slot holding 0 in the door list watches nothing.
  return key != 0 && std::find(doors.begin(), doors.end(), key) != doors.end();
}

wxString Time(int minuteOfDay) {
  return wxString::Format("%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
}

}  // namespace

int RecordUserAddress(const EventRecord& record) {
  // The high byte comes first: 1 and 44 give 256 + 44 = 300.
  return record.LOG_BUFFER[1] << 8 | record.LOG_BUFFER[2];
}

bool IsSupervisionPassage(const EventRecord& record, const ReportRange& range) {
  if (record.LOG_TYPE != kControllerEvent) return false;
  if (std::find(kPassageCodes.begin(), kPassageCodes.end(), record.LOG_CODE) == kPassageCodes.end())
    return false;
  const int key = DoorKey(record);
  return Watched(range.inDoors, key) || Watched(range.outDoors, key);
}

SupervisionEntry MakeSupervisionEntry(const EventRecord& record, const ReportRange& range) {
  // Any door that is not an in-door becomes an out-door here, so the record must have passed
  // IsSupervisionPassage. A door in both lists counts as an in-door.
  return {record.hour * 60 + record.minute, Watched(range.inDoors, DoorKey(record))};
}

std::vector<ReportRow> FormatSupervisionRows(int user, const UserRecord& record,
                                             std::vector<SupervisionEntry> entries,
                                             const std::vector<wxString>& depNames,
                                             bool cardAsOneNumber) {
  std::vector<ReportRow> rows;
  if (entries.empty()) return rows;
  // The stable sort keeps passages of the same minute in the order they came, which decides how an
  // in and an out of that minute pair up.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SupervisionEntry& a, const SupervisionEntry& b) { return a.minuteOfDay < b.minuteOfDay; });
  ReportRow first;
  if (cardAsOneNumber)
    first.Set(0, wxString::Format("%05d (%10u)", user, unsigned(record.tag1) << 16 | record.tag0));
  else
    first.Set(0, wxString::Format("%05d (%05d:%05d)", user, record.tag1, record.tag0));
  first.Set(1, LoadU16Field(record.name));
  first.Set(2, LoadU16Field(record.employId));
  const size_t department = size_t(FirstDepartment(record));
  first.Set(3, department < depNames.size() ? depNames[department] : wxString());
  // The first row is in place before the loop, so rows.back() is valid from the first entry on.
  // Rows added later leave columns 0 to 3 empty.
  rows.push_back(first);
  bool hasIn = false, closed = false;
  for (const SupervisionEntry& entry : entries) {
    // In 08:00, in 09:00, out 12:00, out 13:00 become three rows: 08:00 alone, 09:00 with 12:00,
    // and 13:00 alone.
    if (closed || (entry.inDoor && hasIn)) {
      rows.emplace_back();
      hasIn = closed = false;
    }
    if (entry.inDoor) {
      rows.back().Set(4, Time(entry.minuteOfDay));
      hasIn = true;
    } else {
      rows.back().Set(5, Time(entry.minuteOfDay));
      closed = true;
    }
  }
  return rows;
}

}  // namespace vigil
