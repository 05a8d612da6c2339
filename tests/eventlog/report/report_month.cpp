/*
 * Builds one fixed test month as files in a folder and as tables in memory, runs the report engine
 * over it and compares the rows it gives with an expected-rows file. BuildReportMonth has to run
 * first, because the jobs and the fill read the folder, lookup, tables and salaries it sets.
 * MonthJob then picks dates and users for a view type, and MonthReportFill joins decoder and fill
 * over one shared event buffer and row table. Jobs and fills keep pointers or references into the
 * month, so it must outlive them.
 */
#include "report_month.h"

#include "eventlog/decode/event_decoder.h"
#include "eventlog/reader/eventlog_row.h"
#include "eventlog/report/duty_day_record.h"
#include "eventlog/report/monthly_salary_file.h"
#include "platform/utf16_field.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include <cstring>
#include <fstream>

namespace vigil::test {

namespace {

constexpr int kUsersInFiles = 4;  // attendance records for users 0 to 3

// Times are minutes after midnight: 480 is 08:00 and 1050 is 17:30. The work minutes are taken as
// given, not worked out from the two times. Lateness, overtime and leave stay zero until the
// caller sets them.
DutyDayRecord Day(int clockIn, int clockOut, int work) {
  DutyDayRecord rec{};
  rec.flags = kDutyComputed;
  rec.clockIn = int16_t(clockIn);
  rec.clockOut = int16_t(clockOut);
  rec.work = int16_t(work);
  rec.punch[0] = int16_t(clockIn);
  rec.punch[1] = int16_t(clockOut);
  return rec;
}

// The position of a record in the file is its user number. Users missing from the map get a zeroed
// record, and a user number must be below kUsersInFiles, since the index is not checked.
void WriteAttendance(const std::string& folder, int day, const std::map<int, DutyDayRecord>& records) {
  std::vector<DutyDayRecord> file(kUsersInFiles, DutyDayRecord{});
  for (const auto& [user, rec] : records) file[size_t(user)] = rec;
  WriteFileBytes(folder + wxString::Format("/202603%02d.dut", day).utf8_string(),
                 std::string(reinterpret_cast<const char*>(file.data()), file.size() * sizeof(DutyDayRecord)));
}

// An access event of Alice (user 12) at node 5 of area 1, reader 1.
EventRecord Access(int day, int hour, int minute, uint8_t door, uint8_t code = 11) {
  // The weekday byte is worked out from the same day as the date, so the two agree in each record.
  // Code 30 is passed for the anti-passback violation.
  return RecordBuilder()
      .Code(code)
      .User(12)
      .Byte(15, 0xC0)
      .Be16(17, 1)
      .Be16(21, 2)
      .Byte(7, uint8_t(day))
      .Byte(6, EventWeekday(2026, 3, day))
      .Time(hour, minute, 0)
      .Byte(19, door)
      .Build();
}

// Records go out back to back in the order given, with no header, so the file is as long as the
// count times the record size.
void WriteDayEvents(const std::string& folder, int day, const std::vector<EventRecord>& events) {
  WriteFileBytes(folder + wxString::Format("/202603%02d.msg", day).utf8_string(),
                 std::string(reinterpret_cast<const char*>(events.data()), events.size() * sizeof(EventRecord)));
}

LeaveSettings MonthLeave() {
  // Zeroed as a whole first, so that leave types not set below have an empty name and no switches.
  LeaveSettings leave;
  std::memset(&leave, 0, sizeof leave);
  const std::pair<int, const char*> names[] = {{1, "Late"}, {2, "Early"}, {3, "Overtime"},
                                               {5, "Personal"}, {9, "Absent"}};
  for (const auto& [type, name] : names) StoreU16Field(leave.names[type], wxString(name));
  leave.shown[5] = leave.shown[9] = 1;
  leave.deducted[5] = leave.deducted[9] = 1;
  leave.costsBonus[9] = 1;
  // Rates and shares are fractions: 20000 insured at 0.05 with an employee share of 0.3 comes to
  // 300.
  leave.healthPremiumRate = 0.05f;
  leave.healthEmployeeShare = 0.3f;
  leave.healthCompanyShare = 0.6f;
  leave.labourPremiumRate = 0.1f;
  leave.labourEmployeeShare = 0.2f;
  leave.labourCompanyShare = 0.7f;
  leave.injuryPremiumRate = 0.01f;
  leave.injuryEmployeeShare = 0.1f;
  leave.injuryCompanyShare = 0.9f;
  leave.decimals = 2;
  leave.maxDependants = 3;
  return leave;
}

SalaryRecord AnnSalary() {
  SalaryRecord s{};
  s.hourlyPay = 200;
  s.overtimeRate1 = 1.5f;
  s.overtimeRate2 = 2.0f;
  s.holidayOvertimeRate = 2.0f;
  s.weekendOvertimeRate = 3.0f;
  s.lateDeductionPerMinute = 10;
  s.leaveDeductionPerHour = 100;
  s.lunchAllowance = 50;
  s.fullAttendanceBonus = 1000;
  s.overtimeMealAllowance = 80;
  s.fixedItems[0] = 30000;
  s.fixedItems[1] = 2000;
  StoreU16Field(s.texts[0], wxString("Base"));
  StoreU16Field(s.texts[1], wxString("Meal"));
  s.dependants = 2;
  // Ann's 150 minutes of overtime on the 2nd go 30 past this value.
  s.firstOvertimeMinutes = 120;
  s.allowedLateMinutes = 20;
  // The grades match positions in insuranceRates: 1 holds 20000 and 2 holds 30000, the insured
  // amounts of Ann's February record.
  s.healthGrade = 1;
  s.labourGrade = 2;
  s.allowedLateOrEarlyCount = 3;
  s.allowedLateMinutesTotal = 60;
  s.allowedLateCount = 3;
  s.window1Start = 540;  // lunch: in by 09:00, out after 13:00
  s.window1End = 780;
  s.window2Start = 1080;  // overtime meal: out at 18:00 or later
  s.window2End = 1200;
  return s;
}

}  // namespace

// Expects a fresh month, because events are appended to it. The ASSERT near the end leaves only
// this function when it fails; the calling test goes on unless it checks for that.
void BuildReportMonth(const std::string& folder, ReportMonth& m) {
  m.folder = folder;
  OpenTestProfile(folder);
  FillInstallation(m.lookup, m.state);
  m.lookup.AddUser(1, "Ann", "E001", 3, 0);
  m.lookup.AddUser(2, "Ben", "E002", 3, 0);
  m.lookup.AddUser(3, "Cat", "E003", 0, 0);
  m.lookup.AddUser(11, "Dan", "E011", 3, 0);
  m.lookup.doors[{1, 4}] = "Back";

  m.tables.year = 2026;
  m.tables.month = 3;
  m.tables.leave = MonthLeave();
  m.tables.insuranceRates[1] = 20000;
  m.tables.insuranceRates[2] = 30000;
  m.tables.dutyHolidays[0] = 3;
  m.tables.dutyHolidays[1] = 9;
  m.tables.specialHolidays[0] = 3;
  m.tables.specialHolidays[1] = 9;
  m.tables.specialHolidayCount = 1;
  m.salaries[1] = AnnSalary();

  // Monday the 2nd: Ann works overtime, Ben is late, Cat is absent.
  DutyDayRecord ann2 = Day(480, 1050, 450);
  ann2.overtime = 150;
  DutyDayRecord ben2 = Day(495, 1020, 435);
  ben2.late = 15;
  DutyDayRecord cat2{};
  // Cat has no clock times at all; the day consists of the leave entry of eight hours.
  cat2.flags = kDutyComputed | kDutyLeaveEntered;
  cat2.leaveType1 = kLeaveAbsent;
  cat2.leaveHours1 = 8;
  WriteAttendance(folder, 2, {{1, ann2}, {2, ben2}, {3, cat2}});
  // Tuesday the 3rd: Ann leaves early with two hours of personal leave, Ben takes four.
  DutyDayRecord ann3 = Day(480, 990, 420);
  // Leaving at 990 (16:30) is 30 minutes before 1020 (17:00), when the others clock out that day.
  ann3.earlyLeave = 30;
  ann3.leaveType1 = 5;
  ann3.leaveHours1 = 2;
  // Clocking in at 720 (12:00) is four hours after 480, which the four leave hours cover.
  DutyDayRecord ben3 = Day(720, 1020, 210);
  ben3.flags |= kDutyLeaveEntered;
  ben3.leaveType1 = 5;
  ben3.leaveHours1 = 4;
  WriteAttendance(folder, 3, {{1, ann3}, {2, ben3}, {3, Day(480, 1020, 450)}});
  // Saturday the 7th: Ann's weekend overtime.
  DutyDayRecord ann7 = Day(540, 660, 0);
  // The whole stay from 540 to 660 is overtime, so the work minutes are zero.
  ann7.overtime = 120;
  WriteAttendance(folder, 7, {{1, ann7}});
  // Monday the 9th, a holiday: Ann late, holiday overtime and an overtime meal; Ben late.
  DutyDayRecord ann9 = Day(490, 1080, 440);
  ann9.late = 10;
  // Clocking out at 1080 is 60 minutes after 1020, and also just reaches the start of the overtime
  // meal window in AnnSalary.
  ann9.overtime = 60;
  ann9.leaveType2 = kLeaveOvertime;
  DutyDayRecord ben9 = Day(485, 1020, 445);
  ben9.late = 5;
  WriteAttendance(folder, 9, {{1, ann9}, {2, ben9}});

  // Alice passes the front door (in) and the back door (out) on the 2nd, the front door
  // on the 4th; on the 5th an anti-passback violation and a record of another type.
  const std::vector<EventRecord> day2 = {Access(2, 8, 0, 3), Access(2, 12, 0, 4), Access(2, 13, 0, 3),
                                         Access(2, 17, 30, 4)};
  const std::vector<EventRecord> day4 = {Access(4, 9, 0, 3)};
  EventRecord other = Access(5, 11, 0, 3);
  other.LOG_TYPE = 2;
  // The order matters: the search test takes the violation as the last event but one of the month.
  const std::vector<EventRecord> day5 = {Access(5, 10, 0, 3, 30), other};
  WriteDayEvents(folder, 2, day2);
  WriteDayEvents(folder, 4, day4);
  WriteDayEvents(folder, 5, day5);
  for (const auto* day : {&day2, &day4, &day5}) m.events.insert(m.events.end(), day->begin(), day->end());

  // Ann's February in the month's salary file; March's file has the wrong length.
  MonthlySalaryRecord feb{};
  // The amounts follow from MonthLeave: labour is 30000 x 0.1 x 0.2 = 600 for the employee and x
  // 0.7 = 2100 for the company, and injury is 30000 x 0.01 x 0.1 = 30 and x 0.9 = 270. The
  // employee's health amount is 300 for Ann and for each of two dependants, 900 in all.
  feb.netPay = 33700;
  feb.healthInsured = 20000;
  feb.healthEmployee = 900;
  feb.healthCompany = 1020;
  feb.dependants = 2;
  feb.labourInsured = 30000;
  feb.labourEmployee = 600;
  feb.labourCompany = 2100;
  feb.thirdEmployee = 30;
  feb.thirdCompany = 270;
  wxString error;
  ASSERT_TRUE(WriteMonthlySalaryRecord(wxString::FromUTF8(folder + "/202602.salary"), 1, feb, error))
      << error.utf8_string();
  WriteFileBytes(folder + "/202603.salary", std::string(64, '\0'));
}

// Besides returning the job, this changes the card range in the month's own state, so a job has to
// be run before the next one is made from the same month. View types without a case of their own
// keep users 1 to 3 and the 1st to the 10th of March.
ReportJob MonthJob(ReportMonth& m, int viewType) {
  ReportJob job;
  job.viewType = viewType;
  job.state = &m.state;
  job.tables = &m.tables;
  job.range.start = {2026, 3, 1};
  job.range.end = {2026, 3, 10};
  ReportOptions& o = m.state.options;
  o.CardStart = 1;
  o.CardEnd = 3;
  switch (viewType) {
    case kViewDaily:
      job.path = wxString::FromUTF8(m.folder + "/20260302.dut");
      break;
    case kViewSeveralDays:
      job.range.start = {2026, 3, 2};
      job.range.end = {2026, 3, 4};
      o.CardStart = 0;
      o.CardEnd = 100;
      break;
    case kViewSearch:
      job.range.start = {2026, 3, 2};
      job.range.end = {2026, 3, 5};
      job.range.SearchAntiErr = 1;
      // Alice's events carry user 12, which the default range of 1 to 3 leaves out.
      o.CardStart = 11;
      o.CardEnd = 12;
      break;
    case kViewSupervision:
      job.day = {2026, 3, 2};
      // A door is coded as area times 256 plus door number: 259 is the front door and 260 the back
      // door that Alice passes on the 2nd.
      job.range.inDoors[0] = 1 * 256 + 3;
      job.range.outDoors[0] = 1 * 256 + 4;
      o.CardStart = 0;
      o.CardEnd = 100;
      break;
    case kViewInsurance:
      // Starts in February so that the range takes in the month whose salary file holds Ann's
      // record.
      job.range.start = {2026, 2, 1};
      job.range.end = {2026, 3, 31};
      break;
    default:
      break;
  }
  return job;
}

// The decoder and the fill are given the same buffer and rows, both members of this object, and
// the error callback holds its address, so it must stay where it was built.
MonthReportFill::MonthReportFill(ReportMonth& m, const ReportJob& job, int dbMode, ZOdbcConnection& conn,
                                 EventLiveActions* live) {
  settings.maxUsers = m.lookup.maxUsers;
  settings.dataFolder = wxString::FromUTF8(m.folder + "/");
  decoder = std::make_unique<CEventDecoder>(buffer, rows, m.lookup, settings, m.state, live);
  ReportSources sources;
  sources.lookup = &m.lookup;
  sources.readSalary = [&m](int user, SalaryRecord& rec) {
    const auto found = m.salaries.find(user);
    // Only Ann has a salary record; for other users the record is left untouched and false is
    // returned.
    if (found == m.salaries.end()) return false;
    rec = found->second;
    return true;
  };
  sources.dbMode = dbMode;
  sources.conn = &conn;
  sources.serverFolder = wxString::FromUTF8(m.folder + "/");
  sources.dataFolder = wxString::FromUTF8(m.folder + "/");
  sources.maxUsers = m.lookup.maxUsers;
  sources.reportError = [this](const wxString& message) { errors.push_back(message); };
  fill = std::make_unique<ReportFill>(sources, job, rows, decoder.get(), buffer);
}

EventRowTable RunReport(ReportMonth& m, const ReportJob& job, int dbMode, ZOdbcConnection& conn,
                        EventLiveActions* live) {
  MonthReportFill run(m, job, dbMode, conn, live);
  run.fill->Run();
  // These failures are not fatal, so the rows gathered so far are still returned and compared.
  for (const wxString& error : run.errors) ADD_FAILURE() << error.utf8_string();
  // The rows outlive their fill and decoder.
  EventRowTable rows = std::move(run.rows);
  return rows;
}

std::vector<GoldenReport> GoldenReports() {
  return {{kViewDaily, "daily.tsv"},           {kViewMonthly, "monthly.tsv"},
          {kViewStatistics, "statistics.tsv"}, {kViewSeveralDays, "several_days.tsv"},
          {kViewSearch, "search.tsv"},         {kViewSupervision, "supervision.tsv"},
          {kViewInsurance, "insurance.tsv"}};
}

std::string GoldenReportPath(const char* file) {
  return RequireEnv("VIGIL_SOURCE_DIR") + "/tests/eventlog/report/golden/" + file;
}

// In mode "sql", lines marked "sql" or "*" count and those marked "file" are passed over. The mark
// and its tab are cut off before comparing.
void ExpectReportRows(const EventRowTable& rows, const std::string& goldenFile, const std::string& mode) {
  std::ifstream in(goldenFile, std::ios::binary);
  ASSERT_TRUE(in) << goldenFile;
  std::vector<std::string> expected;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string lineMode = line.substr(0, tab);
    if (lineMode == "*" || lineMode == mode) expected.push_back(line.substr(tab + 1));
  }
  std::vector<std::string> actual;
  for (size_t r = 0; r < rows.Count(); ++r) {
    const EventRow& row = rows.Row(r);
    // Ends at -1 when all columns are empty, and the row is then just its image number. Empty
    // columns before the last filled one keep their tabs.
    int last = kMaxListColumns - 1;
    while (last >= 0 && row.Text(last).empty()) --last;
    std::string text = std::to_string(row.image);
    for (int c = 0; c <= last; ++c) text += "\t" + row.Text(c).utf8_string();
    actual.push_back(text);
  }
  EXPECT_EQ(actual.size(), expected.size()) << goldenFile;
  // Runs to the longer of the two lists, so a missing or extra row shows up as "(none)" beside the
  // text of its counterpart.
  for (size_t r = 0; r < std::max(actual.size(), expected.size()); ++r)
    EXPECT_EQ(r < actual.size() ? actual[r] : "(none)", r < expected.size() ? expected[r] : "(none)")
        << goldenFile << " row " << r;
}

}  // namespace vigil::test
