// The report engine's own rules over the test month: reports never raise live actions,
// every fill starts from cleared marks and totals, user addresses stay within the user
// file, the monthly switches, the statistics categories and the supervision limit.
#include "datastore/files/record_file.h"
#include "eventlog/report/duty_day_record.h"
#include "eventlog/report/monthly_salary_file.h"
#include "eventlog/report/supervision_rows.h"
#include "report_month.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

class CountingActions : public EventLiveActions {
 public:
  int calls = 0;
  uint8_t RequestCapture(const EventRecord&, uint64_t, const wxString&) override {
    ++calls;
    return kNoSnapshot;
  }
  void OnEventDecoded(const LiveEvent&) override { ++calls; }
  void OnRowFinished(const LiveEvent&) override { ++calls; }
};

class ReportRules : public ::testing::Test {
 protected:
  void SetUp() override { BuildReportMonth(dir.Path(), month); }
  EventRowTable Run(const ReportJob& job, EventLiveActions* live = nullptr) {
    return RunReport(month, job, 0, conn, live);
  }

  TempDir dir;
  ReportMonth month;
  ZOdbcConnection conn;
};

TEST_F(ReportRules, EventReportsNeverRaiseLiveActions) {
  CountingActions live;
  ReportJob oneDay = MonthJob(month, kViewOneDay);
  oneDay.day = {2026, 3, 2};
  month.state.options.CardEnd = 100;
  EXPECT_EQ(Run(oneDay, &live).Count(), 4u);
  EXPECT_EQ(Run(MonthJob(month, kViewSeveralDays), &live).Count(), 7u);
  EXPECT_EQ(live.calls, 0);
}

TEST_F(ReportRules, EveryFillForgetsTheLastEntriesOfTheIntervalRule) {
  std::fill(month.state.lastEntry.begin(), month.state.lastEntry.end(), uint16_t(0x1234));
  ReportJob oneDay = MonthJob(month, kViewOneDay);
  oneDay.day = {2026, 3, 2};
  Run(oneDay);
  EXPECT_TRUE(std::all_of(month.state.lastEntry.begin(), month.state.lastEntry.end(),
                          [](uint16_t v) { return v == kNoLastEntry; }));
}

TEST_F(ReportRules, AMonthlyReportFilledTwiceGivesTheSameRowsAndSalary) {
  const ReportJob job = MonthJob(month, kViewMonthly);
  const EventRowTable first = Run(job);
  wxString error;
  const auto firstSalary = ReadMonthlySalaryRecord(wxString::FromUTF8(dir.File("202603.salary")), 1, error);
  const EventRowTable second = Run(job);
  const auto secondSalary = ReadMonthlySalaryRecord(wxString::FromUTF8(dir.File("202603.salary")), 1, error);
  ASSERT_EQ(first.Count(), second.Count());
  for (size_t r = 0; r < first.Count(); ++r)
    for (int c = 0; c < kMaxListColumns; ++c) EXPECT_EQ(first.Text(r, c), second.Text(r, c)) << r << ":" << c;
  ASSERT_TRUE(firstSalary && secondSalary);
  EXPECT_EQ(firstSalary->netPay, 33700.0f);
  EXPECT_EQ(secondSalary->netPay, 33700.0f);
}

// Row texts of column 0, for the switches below.
std::vector<std::string> Titles(const EventRowTable& rows) {
  std::vector<std::string> titles;
  for (size_t r = 0; r < rows.Count(); ++r) titles.push_back(rows.Text(r, 0).utf8_string());
  return titles;
}

TEST_F(ReportRules, MonthlySwitches) {
  struct Case {
    int showDaily, leaveOutEmpty, showSalary, showInsurance;
    size_t dayRows, salaryRows;
  };
  // 10 days, 4 of them with a record; 2 summary rows; 12 salary rows with insurance.
  const Case cases[] = {{1, 0, 1, 1, 10, 12}, {0, 0, 1, 1, 0, 12}, {1, 1, 1, 1, 4, 12},
                        {1, 0, 0, 1, 10, 0},  {1, 0, 1, 0, 10, 10}};
  for (const Case& c : cases) {
    ReportJob job = MonthJob(month, kViewMonthly);
    job.range.MonRepShowDaily = c.showDaily;
    job.range.MonRepNull = c.leaveOutEmpty;
    job.range.MonRepShowSalary = c.showSalary;
    job.range.MonRepShowInsurance = c.showInsurance;
    const std::vector<std::string> titles = Titles(Run(job));
    ASSERT_EQ(titles.size(), c.dayRows + 2 + c.salaryRows) << c.showDaily << c.leaveOutEmpty << c.showSalary;
    // The totals cover every day, shown or not.
    const EventRowTable rows = Run(job);
    EXPECT_EQ(rows.Text(c.dayRows, 4), "21:50");
    EXPECT_EQ(rows.Text(c.dayRows + 1, 4), "003");
  }
}

// Leaving out empty days keeps a day whose only entry is the second leave.
TEST_F(ReportRules, AMonthlyReportLeavingOutEmptyDaysKeepsADayWithASecondLeaveOnly) {
  DutyDayRecord leave{};
  leave.flags = kDutyComputed | kDutyLeaveEntered;
  leave.leaveType2 = 5;
  leave.leaveHours2 = 2;
  std::string file(2 * sizeof leave, '\0');
  std::memcpy(file.data() + sizeof leave, &leave, sizeof leave);
  WriteFileBytes(dir.File("20260310.dut"), file);
  ReportJob job = MonthJob(month, kViewMonthly);
  job.range.MonRepNull = 1;
  const std::vector<std::string> titles = Titles(Run(job));
  // The 2nd, 3rd, 7th, 9th and 10th; the summary; the salary rows.
  EXPECT_EQ(titles.size(), 5u + 2 + 12);
}

// The insurance report opens each month's salary file for reading and writing: a
// missing one is created empty and adds nothing; one that cannot be opened is told once.
TEST_F(ReportRules, InsuranceCreatesAMissingSalaryFileAndTellsOnceOfOneItCannotOpen) {
  ReportJob job = MonthJob(month, kViewInsurance);
  const EventRowTable before = Run(job);
  job.range.start = {2026, 1, 1};
  const EventRowTable withJanuary = Run(job);
  EXPECT_EQ(FileLength(wxString::FromUTF8(dir.File("202601.salary"))), 0);
  ASSERT_EQ(withJanuary.Count(), before.Count());
  for (size_t r = 0; r < before.Count(); ++r) EXPECT_EQ(withJanuary.Text(r, 0), before.Text(r, 0)) << r;

  ASSERT_EQ(0, ::unlink(dir.File("202601.salary").c_str()));
  ASSERT_EQ(0, ::mkdir(dir.File("202601.salary").c_str(), 0755));
  MonthReportFill run(month, job, 0, conn);
  run.fill->Run();
  EXPECT_EQ(run.rows.Count(), before.Count());
  ASSERT_EQ(run.errors.size(), 1u) << "one message for the three users";
  EXPECT_NE(run.errors[0].find("202601.salary"), wxString::npos) << run.errors[0].utf8_string();
}

// A user whose record cannot be read gives his rows without a user, and the fill tells
// once, at its end, which users they were.
TEST_F(ReportRules, UsersThatCannotBeReadAreToldOnceAtTheEnd) {
  const struct {
    int viewType;
    int user;
  } cases[] = {{kViewDaily, 2},  {kViewStatistics, 2}, {kViewInsurance, 1},
               {kViewSearch, 12}, {kViewSupervision, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewType);
    month.lookup.unreadable = {c.user};
    MonthReportFill run(month, MonthJob(month, c.viewType), 0, conn);
    run.fill->Run();
    EXPECT_GT(run.rows.Count(), 0u);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_NE(run.errors[0].find(wxString::Format("show no user: %05d.", c.user)), wxString::npos)
        << run.errors[0].utf8_string();
  }
  month.lookup.unreadable.clear();
  MonthReportFill run(month, MonthJob(month, kViewDaily), 0, conn);
  run.fill->Run();
  EXPECT_TRUE(run.errors.empty());
}

TEST_F(ReportRules, StatisticsListOnlyUsersWithAReportedTotal) {
  struct Case {
    uint32_t reported;
    std::vector<std::string> users;
  };
  const Case cases[] = {
      {0, {}},                                  // nothing reported
      {1u << 2, {"0001", "0002"}},              // late minutes
      {1u << 3, {"0001"}},                      // early leave
      {1u << 10, {"0003"}},                     // Absent hours
      {0xFFFF, {"0001", "0002", "0003"}},
  };
  for (const Case& c : cases) {
    ReportJob job = MonthJob(month, kViewStatistics);
    job.range.dwSumRep = c.reported;
    EXPECT_EQ(Titles(Run(job)), c.users) << c.reported;
  }
}

TEST_F(ReportRules, UsersBeyondTheUserFileAreNeverReached) {
  // The server reports more users than the user file holds.
  month.lookup.maxUsers = 65536;
  for (int user = kUserFileRecords - 2; user <= kUserFileRecords; ++user)
    month.lookup.AddUser(user, wxString::Format("U%d", user), "", 0, 0);
  DutyDayRecord worked{};
  worked.work = 60;
  const std::vector<DutyDayRecord> file(size_t(kUserFileRecords) + 10, worked);
  WriteFileBytes(dir.File("20260301.dut"),
                 std::string(reinterpret_cast<const char*>(file.data()), file.size() * sizeof worked));
  ReportJob job = MonthJob(month, kViewStatistics);
  month.state.options.CardStart = kUserFileRecords - 2;
  month.state.options.CardEnd = 65535;
  EXPECT_EQ(Titles(Run(job)), (std::vector<std::string>{"49998", "49999"}));
}

TEST_F(ReportRules, SupervisionLooksAtTheFirstRecordsOfTheDayOnly) {
  // 2000 passages of user 11 at an unwatched door, then Alice's four.
  std::vector<EventRecord> day(kSupervisionRecords, RecordBuilder().Code(11).User(11).Byte(19, 9).Build());
  day.insert(day.end(), month.events.begin(), month.events.begin() + 4);
  const std::string path = dir.File("20260302.msg");
  WriteFileBytes(path, std::string(reinterpret_cast<const char*>(day.data()), day.size() * sizeof(EventRecord)));
  EXPECT_EQ(Run(MonthJob(month, kViewSupervision)).Count(), 0u);
  day.erase(day.begin());
  WriteFileBytes(path, std::string(reinterpret_cast<const char*>(day.data()), day.size() * sizeof(EventRecord)));
  // Alice's first passage is record 2000 (the 2000th): one row with only the in-time.
  const EventRowTable rows = Run(MonthJob(month, kViewSupervision));
  ASSERT_EQ(rows.Count(), 1u);
  EXPECT_EQ(rows.Text(0, 4), "08:00");
  EXPECT_EQ(rows.Text(0, 5), "");
}

// Several days in file mode: a day file that opens gets its date row even when it holds
// no record; a day without a file gets none.
TEST_F(ReportRules, SeveralDaysShowTheDateOfEveryDayFileThatOpens) {
  const auto dates = [](const EventRowTable& rows) {
    std::vector<std::string> shown;
    for (size_t r = 0; r < rows.Count(); ++r)
      if (rows.Text(r, 0) == "2026") shown.push_back(rows.Text(r, 1).utf8_string());
    return shown;
  };
  const ReportJob job = MonthJob(month, kViewSeveralDays);
  EXPECT_EQ(dates(Run(job)), (std::vector<std::string>{"  03/02", "  03/04"})) << "no file on the 3rd";
  {
    std::ofstream empty(dir.Path() + "/20260303.msg", std::ios::binary);
  }
  const EventRowTable rows = Run(job);
  EXPECT_EQ(dates(rows), (std::vector<std::string>{"  03/02", "  03/03", "  03/04"}));
  // The empty day's row stands between the 2nd's events and the 4th's date row.
  size_t third = 0;
  while (third < rows.Count() && rows.Text(third, 1) != "  03/03") ++third;
  ASSERT_LT(third + 1, rows.Count());
  EXPECT_EQ(rows.Text(third + 1, 1), "  03/04");
}

}  // namespace
}  // namespace vigil::test
