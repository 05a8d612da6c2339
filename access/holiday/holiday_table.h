#pragma once
// The holidays of a year without its year: a flag per month 1..12 and day 1..31, and
// its conversions to and from a holiday list of (month, day) pairs.
#include "datastore/records/record_time_zone.h"

#include <array>

namespace vigil {

constexpr int kHolidayMonths = 12;
constexpr int kHolidayDays = 31;

// [month - 1][day - 1]: true for a holiday.
using HolidayTable = std::array<std::array<bool, kHolidayDays>, kHolidayMonths>;

// The flags of the list's pairs; pairs whose month is not 1..12 or whose day is not
// 1..31 (the empty pairs among them) are skipped.
HolidayTable HolidayTableOfList(const HolidayList& list);

// The list of the set flags in month and day order, at most 120 pairs (later flags are
// left out), the remaining pairs zero. Returns the number of pairs taken.
int BuildHolidayList(const HolidayTable& table, HolidayList& list);

}  // namespace vigil
