#pragma once
// The supervision report of a day: per user, the times the user passed the in-doors and
// out-doors being watched, an in-time and the out-time after it on one row.
#include "datastore/records/record_user.h"
#include "eventlog/report/report_range.h"
#include "eventlog/report/report_row.h"
#include "datastore/records/event_record.h"

#include <cstdint>
#include <vector>

namespace vigil {

// The supervision report looks at the first records of the day only.
constexpr size_t kSupervisionRecords = 2000;

struct SupervisionEntry {
  int minuteOfDay = 0;
  bool inDoor = false;
};

// Whether the record is a passage of a user (a controller event with an access code) at
// one of the watched doors, each named by area x 256 + door (bytes 92 and 19).
bool IsSupervisionPassage(const EventRecord& record, const ReportRange& range);
int RecordUserAddress(const EventRecord& record);
SupervisionEntry MakeSupervisionEntry(const EventRecord& record, const ReportRange& range);

// The user's rows: the entries in time order, an in-door time in column 4 and the next
// out-door time in column 5; another in-time or an out-time after an out-time starts a
// new row. The first row names the user (card as one number with `cardAsOneNumber`).
std::vector<ReportRow> FormatSupervisionRows(int user, const UserRecord& record,
                                             std::vector<SupervisionEntry> entries,
                                             const std::vector<wxString>& depNames,
                                             bool cardAsOneNumber);

}  // namespace vigil
