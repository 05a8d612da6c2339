#pragma once
// Operator events: the 100-byte event records that the client itself writes for logins,
// logouts and manual door commands, and their place in the day event file.
#include "datastore/records/event_record.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

namespace vigil {

// Event codes of operator events.
constexpr uint8_t kEventLogin = 20;
constexpr uint8_t kEventLogout = 21;
constexpr uint8_t kEventDoorOpen = 24;
constexpr uint8_t kEventDoorClose = 25;
constexpr uint8_t kOperatorEventLength = 22;

// The record of one operator event at local time `when` (an invalid time gives 255 in
// every date and time byte). `name` is the operator's name as stored, at most 20 UTF-16
// units; `values` are the caller's four values, of which the low bytes are kept.
EventRecord BuildOperatorEvent(uint8_t code, const std::u16string& name, uint8_t operatorIndex,
                               const int (&values)[4], const wxDateTime& when);

// "%04d%02d%02d.msg" of a date.
wxString DayFileName(const wxDateTime& day);

// Appends one record to the end of the day file `path` (created when missing), after
// completing a fragment that a crashed writer left there. False, with errno in `*error`,
// when the file cannot be opened or locked or the record not written whole.
bool AppendDayFileRecord(const wxString& path, const EventRecord& record, int* error);

}  // namespace vigil
