/*
 * Converts between local wall-clock time and OLE dates, whose whole part counts days from 30
 * December 1899 and whose fraction is the time of day. Milliseconds are dropped and no time zone
 * is kept.
 */
#include "link/control/ole_date.h"

#include <chrono>
#include <cmath>

namespace vigil {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr sys_days kEpoch = sys_days{std::chrono::year{1899} / 12 / 30};
constexpr double kSecondsPerDay = 86400.0;
constexpr double kLimitDays = 2958465.0;  // 31 December 9999

}  // namespace

bool OleDateFromTime(const wxDateTime& local, double& date) {
  if (!local.IsValid()) return false;
  const wxDateTime::Tm tm = local.GetTm();
  const sys_days day =
      sys_days{std::chrono::year{tm.year} / static_cast<unsigned>(int(tm.mon) + 1) /
               static_cast<unsigned>(tm.mday)};
  const double whole = static_cast<double>((day - kEpoch).count());
  // 1 January 1900 at 06:00 is day 2 plus 21600 / 86400, which makes 2.25.
  date = whole + (tm.hour * 3600 + tm.min * 60 + tm.sec) / kSecondsPerDay;
  return true;
}

wxDateTime TimeFromOleDate(double date) {
  // NaN would slip through both range comparisons, so isfinite() has to catch it before llround().
  if (!std::isfinite(date) || date < 0 || date > kLimitDays) return wxDateTime();
  // Rounding to whole seconds before the split undoes the inexact fraction and lets 23:59:59.6
  // carry into the next day.
  const long long seconds = std::llround(date * kSecondsPerDay);
  const sys_days day = kEpoch + days{seconds / 86400};
  const long long rest = seconds % 86400;
  const std::chrono::year_month_day ymd{day};
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(unsigned(ymd.day())),
                    static_cast<wxDateTime::Month>(unsigned(ymd.month()) - 1), int(ymd.year()),
                    static_cast<wxDateTime::wxDateTime_t>(rest / 3600),
                    static_cast<wxDateTime::wxDateTime_t>(rest / 60 % 60),
                    static_cast<wxDateTime::wxDateTime_t>(rest % 60));
}

}  // namespace vigil
