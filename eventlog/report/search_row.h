#pragma once
// The rows of the abnormal-event search: a record of a user that broke the
// anti-passback, time-zone or door-group rule, and every record that is neither a
// message nor a controller event.
#include "eventlog/decode/event_lookup.h"
#include "eventlog/report/report_range.h"
#include "eventlog/report/report_row.h"
#include "datastore/records/event_record.h"

#include <optional>

namespace vigil {

// Whether the record can give a row for some user: not a message, and a controller
// event only with a code the range searches for (30 anti-passback, 4 time zone, 5 door
// group).
bool IsSearchCandidate(const EventRecord& record, const ReportRange& range);

// The row of `record` for `user` (whose record is `userRecord`, as the caller read it)
// on the date, or none when the record is a controller event of another user or not a
// candidate.
std::optional<ReportRow> FormatSearchRow(const EventRecord& record, int user, const UserRecord& userRecord,
                                         const ReportDate& date, const ReportRange& range, EventLookup& lookup);

}  // namespace vigil
