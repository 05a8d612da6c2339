#pragma once
// What the weekly and the monthly shift editors share: the 16 flex offsets of the flex
// box, the hour and minute fields of a time, and the shift names.
#include "datastore/records/record_duty.h"

#include <wx/string.h>

#include <cstdint>

namespace vigil {

constexpr int kFlexOffsetCount = 16;
// Flex offsets in minutes, in the order of the flex box.
extern const uint16_t kFlexOffsets[kFlexOffsetCount];

// The flex box entry of `minutes`; entry 0 (no offset) when the value is not offered.
int FlexOffsetIndex(uint16_t minutes);
// "%02d:%02d", hours and minutes.
wxString HoursMinutesText(unsigned minutes);

// "%02d" of minutes / 60 and of minutes mod 60, for the two fields of a time.
wxString HourFieldText(uint16_t minutes);
wxString MinuteFieldText(uint16_t minutes);
// Hour × 60 + minute, each read as an unsigned number (empty or unreadable text is 0),
// kept to 16 bits. Neither part is limited to a clock range: hour 25 and minute 75 give
// 1575.
uint16_t MinutesFromFields(const wxString& hour, const wxString& minute);

// A shift name holds at most 31 characters.
constexpr size_t kShiftNameMaxChars = kDutyNameChars - 1;
wxString ShiftName(const DutyNames& names, int shift);
// Stores `text` as the name of `shift`, cut to 31 characters.
void SetShiftName(DutyNames& names, int shift, const wxString& text);

}  // namespace vigil
