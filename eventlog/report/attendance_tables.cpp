/*
 * Fills and queries the in-memory tables that the attendance computation works from. A full load
 * forces the shifts and duty holidays to be read; later calls read only what a new date or duty
 * type makes stale. The held year doubles as the validity mark, with 0 for nothing usable. From
 * these tables a date becomes an AttendanceDay, and that day with a duty group becomes a
 * DaySchedule.
 */
#include "eventlog/report/attendance_tables.h"

#include "datastore/calendar.h"
#include "datastore/client_record_store.h"
#include "eventlog/decode/event_lookup.h"
#include "platform/profile.h"

namespace vigil {

bool LoadAttendanceTables(CClientRecordStore& store, EventLookup& lookup, int year, int month,
                          int user, AttendanceTables& tables) {
  tables.rules = LoadAttendanceRules(AppProfile());
  // Both pairs are cleared before the duties are loaded: a held year could skip the reads, and a
  // remembered failure of this month would end that call before it reads.
  tables.year = tables.month = 0;
  tables.failedYear = tables.failedMonth = 0;
  bool ok = LoadDutiesOfMonth(store, year, month, tables);
  if (tables.year == 0) {
    tables.failedYear = year;
    tables.failedMonth = month;
  }
  // The &= does not short-circuit, so the remaining tables are still read after one has failed.
  ok &= store.ReadSpecialHolidays(tables.specialHolidays);
  tables.specialHolidayCount = CountHolidays(tables.specialHolidays);
  ok &= store.LoadLeaveSettings(tables.leave);
  ok &= store.ReadInsuranceRates(tables.insuranceRates);
  ok &= store.ReadDepartments(tables.depNames);
  ok &= store.ReadSecondDepartments(tables.dep2Names);
  if (!lookup.ReadUserRecord(user, tables.currentUser)) tables.currentUser = UserRecord{};
  return ok;
}

void RefreshAttendanceRules(AttendanceTables& tables) {
  const int loadedType = tables.rules.dutyType;
  tables.rules = LoadAttendanceRules(AppProfile());
  // Shifts of another kind are read before the next computation.
  if (tables.rules.dutyType != loadedType) {
    tables.year = tables.month = 0;
    tables.failedYear = tables.failedMonth = 0;
  }
}

bool LoadDutiesOfMonth(CClientRecordStore& store, int year, int month, AttendanceTables& tables) {
  const bool unread = tables.year == 0;
  const bool toldAtLoad = unread && tables.failedYear == year && tables.failedMonth == month;
  // Cleared on each call, so a remembered failure answers one call at most, and a call for another
  // month drops it.
  tables.failedYear = tables.failedMonth = 0;
  // The computation that follows the tables' load (a day list's first fill) does not
  // tell their failure again; later ones read again.
  if (toldAtLoad) return false;
  bool ok = true;
  // Monthly shifts depend on the date and weekly ones do not: going from March to April of one
  // year reads the monthly table again, but not the weekly shifts or the duty holidays.
  if (tables.rules.dutyType == 1 && (unread || month != tables.month || year != tables.year))
    ok &= store.ReadMonthlyDuties(tables.monthly, month);
  else if (tables.rules.dutyType == 0 && unread)
    ok &= store.ReadWeeklyDuties(tables.weekly);
  if (unread || year != tables.year) ok &= store.ReadHolidayDuty(tables.dutyHolidays, year);
  // Tables that could not be read (the store has told why) are read again next time,
  // never used as if they had been.
  tables.year = ok ? year : 0;
  tables.month = ok ? month : 0;
  return ok;
}

bool ValidityEndsBefore(const UserRecord& user, int year, int month, int day) {
  // Dates compare as yyyymmdd numbers: an end of 31 March 2024 gives 20240331, which lies before
  // 20240401. The end day itself still counts as valid.
  const long end = user.endYear * 10000L + user.endMonth * 100L + user.endDay;
  return end < year * 10000L + month * 100L + day;
}

std::optional<int> FindHoliday(const HolidayList& list, int month, int day) {
  // Without this test a date of zeros would match an empty pair of the list.
  if (month <= 0 || day <= 0) return std::nullopt;
  for (int i = 0; i < kHolidayPairs; ++i)
    if (list[2 * i] == month && list[2 * i + 1] == day) return i;
  return std::nullopt;
}

int CountHolidays(const HolidayList& list) {
  int count = 0;
  for (int i = 0; i < kHolidayPairs; ++i)
    if (list[2 * i] != 0 && list[2 * i + 1] != 0) ++count;
  return count;
}

AttendanceDay MakeAttendanceDay(const AttendanceTables& tables, int year, int month, int day) {
  AttendanceDay result;
  result.year = year;
  result.month = month;
  result.day = day;
  int m = month, d = day, y = year;
  result.weekdayIndex = CCalendar::DayOfWeek(m, d, y) - 1;
  // The list holds the duty holidays of tables.year, so the duties of the wanted year have to be
  // loaded before this call.
  result.dayOff = FindHoliday(tables.dutyHolidays, month, day).has_value();
  return result;
}

std::optional<DaySchedule> ScheduleFor(const AttendanceTables& tables, int group,
                                       const AttendanceDay& day, int serverDutyType) {
  if (group < 0 || group >= kFirstGroupWithoutSchedule) return std::nullopt;
  DaySchedule s;
  if (tables.rules.dutyType == 0) {
    const DutyWeeklyRecord& rec = tables.weekly[group];
    const DutyWeeklyRecord::Day& times = rec.day[day.weekdayIndex];
    s.start = times.on;
    s.end = times.off;
    s.breakStart = times.breakStart;
    s.breakEnd = times.breakEnd;
    s.overtimeStart = rec.ovtOn[day.weekdayIndex];
    s.flex = rec.flexible;
  } else if (tables.rules.dutyType == 1) {
    const DutyMonthlyRecord& rec = tables.monthly[group];
    if (day.day < 1 || day.day > kMonthlyDutyDays) return std::nullopt;
    const DutyMonthlyRecord::Day& times = rec.day[day.day - 1];
    s.start = times.on;
    s.end = times.off;
    s.breakStart = times.breakStart;
    s.breakEnd = times.breakEnd;
    s.overtimeStart = times.ovtOn;
    s.flex = rec.flexible;
  } else {
    // Any other duty type gives start and end the same value, which makes the day a day off below.
    s.start = s.end = s.breakStart = s.breakEnd = s.overtimeStart = s.flex = serverDutyType;
  }
  s.dayOff = s.start == s.end || day.dayOff;
  return s;
}

}  // namespace vigil
