/*
 * Converts between pair lists and the flag table; since a day has one flag, going from list to
 * table and back sorts the pairs and drops duplicates.
 */
#include "access/holiday/holiday_table.h"

#include <cstring>

namespace vigil {

HolidayTable HolidayTableOfList(const HolidayList& list) {
  HolidayTable table{};
  for (int k = 0; k < kHolidayPairs; ++k) {
    const int month = list[2 * k];
    const int day = list[2 * k + 1];
    if (month >= 1 && month <= kHolidayMonths && day >= 1 && day <= kHolidayDays)
      table[size_t(month - 1)][size_t(day - 1)] = true;
  }
  return table;
}

int BuildHolidayList(const HolidayTable& table, HolidayList& list) {
  std::memset(list, 0, kHolidayListBytes);
  int taken = 0;
  for (int month = 1; month <= kHolidayMonths; ++month) {
    for (int day = 1; day <= kHolidayDays; ++day) {
      if (!table[size_t(month - 1)][size_t(day - 1)]) continue;
      // The table has 372 flags but the list fewer pairs, so this test must come before the
      // writes.
      if (taken == kHolidayPairs) return taken;
      list[2 * taken] = uint8_t(month);
      list[2 * taken + 1] = uint8_t(day);
      ++taken;
    }
  }
  return taken;
}

}  // namespace vigil
