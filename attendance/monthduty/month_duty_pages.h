#pragma once
// The pages of the monthly shift editor: ten days to a page, moved by seven days, the
// last page always ending on the month's last day.
namespace vigil {

constexpr int kDaysPerPage = 10;
constexpr int kPageStep = 7;

// The first day (0-based) of the page after the one starting at `firstDay` in a month
// of `monthLength` days; `firstDay` itself when that page is the last.
int NextPageFirstDay(int firstDay, int monthLength);
// The first day of the page before; 0 from the first page.
int PreviousPageFirstDay(int firstDay);
// The page starting at `firstDay` ends on the month's last day.
bool IsLastPage(int firstDay, int monthLength);

}  // namespace vigil
