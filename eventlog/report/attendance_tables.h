#pragma once
// The copies of the record store's tables that the attendance computation and the
// attendance rows use: the shifts of the duty groups, the duty holidays of the year,
// the special holidays, the leave settings, the insurance rates, both department lists
// and the report's current user.
#include "datastore/records/record_duty.h"
#include "datastore/records/record_payroll.h"
#include "datastore/records/record_time_zone.h"
#include "datastore/records/record_user.h"
#include "eventlog/report/attendance_rules.h"

#include <optional>

namespace vigil {

class CClientRecordStore;
class EventLookup;

// Duty groups from this number on have no schedule.
constexpr int kFirstGroupWithoutSchedule = 49;

// The date an attendance file covers.
struct AttendanceDay {
  int year = 0, month = 0, day = 0;
  int weekdayIndex = 0;  // 0 Sunday to 6 Saturday
  bool dayOff = false;   // a duty holiday
};

struct AttendanceTables {
  int year = 0, month = 0;  // of the shifts and the duty holidays held; 0: none read
  // The month whose shifts or duty holidays failed when the tables were loaded (told
  // then); the next LoadDutiesOfMonth of that month takes that failure instead of
  // telling it a second time. 0: none.
  int failedYear = 0, failedMonth = 0;
  AttendanceRules rules;
  DutyWeeklyRecord weekly[kDutyCount] = {};
  DutyMonthlyRecord monthly[kDutyCount] = {};  // of the document's month
  HolidayList dutyHolidays = {};               // of the document's year
  HolidayList specialHolidays = {};
  int specialHolidayCount = 0;
  LeaveSettings leave = {};
  float insuranceRates[kInsuranceRateCount] = {};
  DepartmentNames depNames = {};
  DepartmentNames dep2Names = {};
  UserRecord currentUser = {};
};

// Reloads every table for the month and year given; the current user is `user`. False
// when a table could not be read (the store has reported it; that table is left empty).
bool LoadAttendanceTables(CClientRecordStore& store, EventLookup& lookup, int year, int month,
                          int user, AttendanceTables& tables);

// Reads the attendance settings ("DutyType", "DutyTime", the overtime keys) again, as
// every computation takes them as they are set now; after a change of "DutyType" the
// shifts of its kind are read by the next LoadDutiesOfMonth.
void RefreshAttendanceRules(AttendanceTables& tables);

// Reads the shifts of the duty type (the monthly ones of `month`) and the duty holidays
// of `year` when they are not the ones held. False when a table could not be read (the
// store has told why); it is then read again at the next call.
bool LoadDutiesOfMonth(CClientRecordStore& store, int year, int month, AttendanceTables& tables);

// The user's validity (end date of the record) ended before the date.
bool ValidityEndsBefore(const UserRecord& user, int year, int month, int day);

// The index of (month, day) in a holiday list, or none.
std::optional<int> FindHoliday(const HolidayList& list, int month, int day);
// Pairs of the list that hold a date.
int CountHolidays(const HolidayList& list);

// The date of an attendance file with its weekday and duty-holiday flag.
AttendanceDay MakeAttendanceDay(const AttendanceTables& tables, int year, int month, int day);

// The schedule of duty group `group` on `day`; none for a group without schedule.
std::optional<DaySchedule> ScheduleFor(const AttendanceTables& tables, int group,
                                       const AttendanceDay& day, int serverDutyType);

}  // namespace vigil
