/*
 * Converts between minute counts and the hour and minute texts of the shift editors, finds flex
 * offsets, and reads and writes shift names in their fixed-size fields.
 */
#include "attendance/worktime/duty_time_fields.h"

#include "platform/text_cut.h"
#include "platform/utf16_field.h"

namespace vigil {

const uint16_t kFlexOffsets[kFlexOffsetCount] = {0, 15, 30, 45, 60, 75, 90, 120, 180, 5, 10, 20, 1, 2, 3, 4};

int FlexOffsetIndex(uint16_t minutes) {
  // The table is not sorted, so it is searched from the front: 120 gives 7, while 7 is not offered
  // and gives 0.
  for (int k = 0; k < kFlexOffsetCount; ++k)
    if (kFlexOffsets[k] == minutes) return k;
  return 0;
}

wxString HoursMinutesText(unsigned minutes) { return wxString::Format("%02u:%02u", minutes / 60, minutes % 60); }

wxString HourFieldText(uint16_t minutes) { return wxString::Format("%02u", unsigned(minutes) / 60); }

wxString MinuteFieldText(uint16_t minutes) { return wxString::Format("%02u", unsigned(minutes) % 60); }

namespace {

unsigned long ReadUnsigned(const wxString& text) {
  const wxString trimmed = wxString(text).Trim(true).Trim(false);
  unsigned long value = 0;
  // IsNumber accepts a leading sign and ToULong would wrap a negative number to a huge one, so
  // signs are refused first.
  if (trimmed.empty() || !trimmed.IsNumber() || trimmed[0] == '-' || trimmed[0] == '+' ||
      !trimmed.ToULong(&value))
    return 0;
  return value;
}

}  // namespace

uint16_t MinutesFromFields(const wxString& hour, const wxString& minute) {
  // The cast drops the higher bits: hour 1100 makes 66000, kept as 464.
  return static_cast<uint16_t>(ReadUnsigned(hour) * 60 + ReadUnsigned(minute));
}

wxString ShiftName(const DutyNames& names, int shift) { return LoadU16Field(names[shift]); }

void SetShiftName(DutyNames& names, int shift, const wxString& text) {
  StoreU16Field(names[shift], CutToUtf16Units(text, kShiftNameMaxChars));
}

}  // namespace vigil
