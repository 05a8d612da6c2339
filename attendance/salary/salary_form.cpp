/*
 * Moves the numbers, texts and dates of a salary record to and from a form. One table ties each
 * number's control id to a byte offset and a kind; SalaryNumberText and ParseSalaryNumber both
 * choose by that kind, so a form can loop over the table instead of naming fields. Parsing changes
 * the record only once the text is accepted. The other helpers replace stored values that cannot
 * be shown.
 */
#include "attendance/salary/salary_form.h"

#include "datastore/calendar.h"
#include "platform/typed_number.h"
#include "platform/utf16_field.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vigil {

namespace {

using K = SalaryNumberKind;

// T must have the exact type of the field at offset, as its size decides how many bytes are
// copied; the same holds for Put.
template <typename T>
T Get(const SalaryRecord& rec, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&rec) + offset, sizeof value);
  return value;
}

template <typename T>
void Put(SalaryRecord& rec, size_t offset, T value) {
  std::memcpy(reinterpret_cast<uint8_t*>(&rec) + offset, &value, sizeof value);
}

int MonthDays(const SalaryDate& date) {
  int month = date.month;
  int year = date.year;
  return CCalendar::DaysInMonth(month, year);
}

}  // namespace

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid.
const std::vector<SalaryNumberField>& SalaryNumberFields() {
  static const std::vector<SalaryNumberField> fields = [] {
    std::vector<SalaryNumberField> f = {
        {1584, offsetof(SalaryRecord, hourlyPay), K::kFloat},
        {1875, offsetof(SalaryRecord, overtimeRate1), K::kFloat},
        {1876, offsetof(SalaryRecord, overtimeRate2), K::kFloat},
        {1591, offsetof(SalaryRecord, holidayOvertimeRate), K::kFloat},
        {1587, offsetof(SalaryRecord, weekendOvertimeRate), K::kFloat},
        {1586, offsetof(SalaryRecord, lateDeductionPerMinute), K::kFloat},
        {1618, offsetof(SalaryRecord, leaveDeductionPerHour), K::kFloat},
        {1628, offsetof(SalaryRecord, lunchAllowance), K::kFloat},
        {1626, offsetof(SalaryRecord, fullAttendanceBonus), K::kFloat},
        {1629, offsetof(SalaryRecord, overtimeMealAllowance), K::kFloat},
    };
    // Control ids and array elements advance together: i = 7 gives id 1613 at byte 28 of
    // fixedItems, and the ninth item follows at byte 32 under id 1614.
    for (int i = 0; i < 8; ++i)
      f.push_back({1606 + i, offsetof(SalaryRecord, fixedItems) + size_t(i) * sizeof(float), K::kFloat});
    f.push_back({1614, offsetof(SalaryRecord, fixedItems) + 8 * sizeof(float), K::kFloat});
    f.push_back({1630, offsetof(SalaryRecord, dependants), K::kFloat});
    f.push_back({1631, offsetof(SalaryRecord, healthSpecialDeduction), K::kFloat});
    f.push_back({1632, offsetof(SalaryRecord, labourSpecialDeduction), K::kFloat});
    f.push_back({1877, offsetof(SalaryRecord, firstOvertimeMinutes), K::kSigned32});
    f.push_back({1592, offsetof(SalaryRecord, allowedLateMinutes), K::kUnsigned16, 1000});
    f.push_back({1619, offsetof(SalaryRecord, allowedLateOrEarlyCount), K::kUnsigned32, 31});
    f.push_back({1604, offsetof(SalaryRecord, allowedLateMinutesTotal), K::kUnsigned32, 1800});
    f.push_back({1605, offsetof(SalaryRecord, allowedLateCount), K::kUnsigned32, 31});
    return f;
  }();
  return fields;
}

wxString SalaryNumberText(const SalaryRecord& rec, const SalaryNumberField& field) {
  switch (field.kind) {
    case K::kFloat: {
      // The shortest text that reads back as the same float, so that showing a record
      // and storing the form again never changes it.
      const float value = Get<float>(rec, field.offset);
      wxString text;
      // Nine significant digits tell any two floats apart, hence the upper limit. 0.1 is settled
      // at six digits, while 16777216 needs eight.
      for (int digits = 6; digits <= 9; ++digits) {
        text = wxString::Format("%.*g", digits, double(value));
        double back = 0;
        // Compared as float, because 0.1 read as a double differs from the stored float widened to
        // double.
        if (text.ToCDouble(&back) && float(back) == value) break;
      }
      return text;
    }
    case K::kSigned32:
      return wxString::Format("%d", Get<int32_t>(rec, field.offset));
    case K::kUnsigned16:
      return wxString::Format("%u", unsigned(Get<uint16_t>(rec, field.offset)));
    case K::kUnsigned32:
      return wxString::Format("%u", Get<uint32_t>(rec, field.offset));
  }
  return wxString();
}

// On failure error holds the message and rec is unchanged; on success error is left alone.
bool ParseSalaryNumber(const wxString& text, const SalaryNumberField& field, SalaryRecord& rec, wxString& error) {
  if (field.kind == K::kFloat) {
    const auto value = ReadTypedFloat(text, true);
    if (!value) {
      error = "Please enter a number.";
      return false;
    }
    Put(rec, field.offset, *value);
    return true;
  }
  if (field.kind == K::kSigned32) {
    const auto value = ReadTypedInteger(text, INT32_MIN, INT32_MAX);
    if (!value) {
      error = "Please enter an integer.";
      return false;
    }
    Put(rec, field.offset, int32_t(*value));
    return true;
  }
  // Both unsigned kinds share this check. For a 16-bit field max must stay within 65535, or the
  // cast below would cut the value; the table uses 1000.
  const auto value = ReadTypedInteger(text, 0, field.max);
  if (!value) {
    error = wxString::Format("Please enter an integer between 0 and %u.", field.max);
    return false;
  }
  if (field.kind == K::kUnsigned16) Put(rec, field.offset, uint16_t(*value));
  else Put(rec, field.offset, uint32_t(*value));
  return true;
}

wxString SalaryText(const SalaryRecord& rec, int index) { return LoadU16Field(rec.texts[index]); }

void SetSalaryText(SalaryRecord& rec, int index, const wxString& text) {
  auto& field = rec.texts[index];
  // Clears the whole field first, so a shorter text leaves no tail of a longer one behind it.
  std::memset(field, 0, sizeof field);
  StoreU16Field(field, kSalaryTextChars + 1, text);
}

// The day is tested last, so MonthDays is asked only about a month from 1 to 12. 30 February
// passes the earlier tests and fails there.
bool IsShowableSalaryDate(const SalaryDate& date) {
  return date.year >= 1900 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= MonthDays(date);
}

// Changes the record itself: a date with month 0, for instance, becomes 1 January 2001.
void CorrectSalaryDates(SalaryRecord& rec) {
  for (SalaryDate* date : {&rec.birthDate, &rec.hireDate, &rec.leaveDate})
    if (!IsShowableSalaryDate(*date)) *date = SalaryDate{2001, 1, 1};
}

// 1439 (23:59) is the last value shown as stored; 1440 and negative values show as 0.
int ShownSalaryMinutes(int32_t stored) { return stored >= 0 && stored < 24 * 60 ? stored : 0; }

int SalaryGradeSelection(uint8_t stored) { return stored < kInsuranceRateCount ? stored : -1; }

// A grade outside the table is shown as no selection (-1), and -1 here returns previous, so such a
// grade survives storing the form.
uint8_t SalaryGradeToStore(int selection, uint8_t previous) {
  return selection >= 0 && selection < kInsuranceRateCount ? uint8_t(selection) : previous;
}

// Cuts the fraction toward zero and pads to six places: 1500.75 becomes 1500 with two leading
// spaces.
wxString SalaryGradeText(float amount) {
  const double whole = std::trunc(double(amount));
  // A damaged table entry (not a number, out of range) shows as 0 rather than overflow.
  const bool fits = std::isfinite(whole) && std::fabs(whole) <= double(std::numeric_limits<int32_t>::max());
  return wxString::Format("%6d", fits ? int32_t(whole) : 0);
}

}  // namespace vigil
