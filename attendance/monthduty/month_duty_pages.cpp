/*
 * Computes the 0-based first day of the pages of a month, clamped at both ends.
 */
#include "attendance/monthduty/month_duty_pages.h"

#include <algorithm>

namespace vigil {

int NextPageFirstDay(int firstDay, int monthLength) {
  const int last = monthLength - kDaysPerPage;
  if (firstDay >= last) return firstDay;
  // With 30 days last is 20, so the starts are 0, 7, 14, 20.
  return std::min(firstDay + kPageStep, last);
}

int PreviousPageFirstDay(int firstDay) { return firstDay < kPageStep ? 0 : firstDay - kPageStep; }

bool IsLastPage(int firstDay, int monthLength) { return firstDay >= monthLength - kDaysPerPage; }

}  // namespace vigil
