#pragma once
// What a report covers besides the row filters of the report options: its date range,
// the search switches and direction, the statistics categories, the monthly report's
// switches and the supervision doors (section "Settings" of the profile).
#include <array>
#include <cstdint>

namespace vigil {

class Profile;

struct ReportDate {
  int year = 2000, month = 1, day = 1;
};

constexpr int kSupervisionDoors = 20;

// The defaults of the keys the range reads, as the report options dialog shows them when
// the profile does not hold a key: every place that reads a key reads it with these.
inline constexpr ReportDate kDefaultReportStart{2000, 1, 1};
inline constexpr ReportDate kDefaultReportEnd{2000, 1, 31};
// Statistics categories 0 to 14 reported.
inline constexpr uint32_t kDefaultReportedCategories = 0xFFFF;

struct ReportRange {
  ReportDate start, end;  // valid dates; the end not before the start
  int SearchDir = 0;      // 0 from the end date backward, else forward
  int SearchAntiErr = 0, SearchZoneErr = 0, SearchGroupErr = 0;
  uint32_t dwSumRep = kDefaultReportedCategories;  // bit j + 1: statistics category j is reported
  int MonRepNull = 0;          // the monthly report leaves out empty days
  int MonRepShowDaily = 1, MonRepShowSalary = 1, MonRepShowInsurance = 1;
  // Supervision doors, each area x 256 + door; 0 none.
  std::array<int, kSupervisionDoors> inDoors{}, outDoors{};
};

// Reads the range: "YearStr", "MonthStr", "DayStr", "YearEnd", "MonthEnd", "DayEnd"
// made valid dates (an end before the start becomes the start), and the other keys.
ReportRange LoadReportRange(const Profile& profile);
// Writes what the report options dialog edits of `range` (the start and end date, the
// search direction and violations, the statistics' categories, the monthly report's
// empty days) under the keys they are read from; false when a key was not written.
bool SaveReportRange(Profile& profile, const ReportRange& range);

// The date after `date`; the comparison of two dates.
ReportDate NextDay(const ReportDate& date);
ReportDate PreviousDay(const ReportDate& date);
bool operator<(const ReportDate& a, const ReportDate& b);
bool operator==(const ReportDate& a, const ReportDate& b);

}  // namespace vigil
