#pragma once
// The sorted punch export: with "ATT_CHK_SORTUSER" or "ATT_CHK_ZONERANGE" set, a day's
// punches are picked per user before they are written, either the first and the last
// punch of each user or (per time class) his earliest punch in each attendance window,
// and a user's first and last punch become one in/out line when the layout asks.
#include "attendance/export/time_clock_exporter.h"
#include "eventlog/sorting/message_sorting.h"
#include "shell/settings/attendance_settings.h"

#include <cstdint>

namespace vigil {

class CEventReader;
class ZOdbcConnection;

// True when a day's punches are picked per user before they are written.
bool IsSortedPunchExport(const AttendanceSettings& settings);

// The time class of a punch at `hour`:`minute`: the lowest-numbered attendance window
// ("LUNCHSTART"i to "LUNCHSTOPT"i, minutes of the day, both ends included) that holds
// it, 0 when none does.
uint8_t PunchTimeClass(const AttendanceSettings& settings, int hour, int minute);

// The letter that field kind 21 prints for a time class: 'A' to 'F', '?' for 0 (or a
// class outside 1..6).
wchar_t PunchClassLetter(uint8_t timeClass);

// Whether the record's date and hour are those of a real moment (year 1..98, month
// 1..12, day 1..31, hour 0..23): a sorted export keys punches by them.
bool HasPunchDateTime(const EventRecord& record);

// The sorting node of a punch read from the reader at `cursor`.
MessageSortNode MakePunchSortNode(const AttendanceSettings& settings, const EventRecord& record,
                                  uint64_t cursor);

// Writes the sorted punches through `exporter`, in the list's order: each node with its
// class letter, and, when the layout pairs times, a node followed by one of the same
// user as one line whose out time is the follower's (no line is written for the
// follower). The lines are queued and written a block at a time; `note` receives the
// result of every line.
void WriteSortedPunches(const CMessageSorting& sorting, CTimeClockExporter& exporter,
                        const PunchLineNote& note);

// Exports the day `reader` is set to through `exporter`: every punch as read or, for a
// sorted export, the punches picked per user, a block of lines a write. `note` receives
// the result of every line. False when the day's events could not all be read (the
// punches read before the failure are exported; reader.FailureText says what failed).
bool ExportPunchDay(CEventReader& reader, ZOdbcConnection& conn, const EventRecord& buffer,
                    CTimeClockExporter& exporter, const AttendanceSettings& settings,
                    const PunchLineNote& note);

}  // namespace vigil
