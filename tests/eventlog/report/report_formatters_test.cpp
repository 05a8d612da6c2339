// The report rows and the month's salary that the golden reports do not reach: the
// late deduction that must never raise pay, insurance grades outside the table, leave
// types outside the categories, the month's salary file, the supervision doors named
// by area, which records the search can list, the monthly workbook's sheet names, and the
// list columns that the list and the workbook share.
#include "eventlog/decode/event_row_table.h"
#include "eventlog/report/list_columns.h"
#include "eventlog/report/month_salary.h"
#include "eventlog/report/month_summary.h"
#include "eventlog/report/month_workbook.h"
#include "eventlog/report/monthly_salary_file.h"
#include "eventlog/report/search_row.h"
#include "eventlog/report/statistics_row.h"
#include "eventlog/report/supervision_rows.h"
#include "eventlog/report/report_fill.h"
#include "datastore/files/record_file.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <iterator>

namespace vigil {
namespace {

LeaveSettings NoInsurance() {
  LeaveSettings leave;
  std::memset(&leave, 0, sizeof leave);
  leave.decimals = 2;
  return leave;
}

// The monthly and statistics lists add a right-aligned column for each leave type
// shown, after the fixed columns, while the list has room; other lists add none. The
// monthly list numbers them and shows "---" for a type without a name.
TEST(ListColumns, LeaveTypesShownFollowTheFixedColumnsOfMonthlyAndStatisticsLists) {
  LeaveSettings leave = NoInsurance();
  for (int type = 0; type < kLeaveCategories; ++type)
    StoreU16Field(leave.names[type], wxString::Format("Leave %d", type));
  for (const int type : {2, 5, 9, 27, 28}) leave.shown[type] = 1;
  LeaveSettings every = leave;
  leave.names[9][0] = 0;  // shown without a name
  std::fill(std::begin(every.shown), std::end(every.shown), 1);
  const struct {
    int viewType;
    const LeaveSettings& leave;
    std::vector<std::string> added;
  } cases[] = {
      {kViewMonthly, leave, {"Leave 5(1)", "---(2)", "Leave 27(3)"}},
      {kViewStatistics, leave, {"Leave 5", "", "Leave 27"}},
      {kViewSeveralDays, leave, {}},
      {kViewDaily, leave, {}},
      {kViewMonthly, every, {}},  // each of 4 to 27 while there is room; checked below
  };
  const Profile& profile = AppProfile();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewType);
    for (const int duty : {0, 1}) {
      const std::vector<ColumnDef> fixed = EventColumns(c.viewType, duty, profile);
      const std::vector<ColumnDef> columns = ListColumns(c.viewType, duty, profile, c.leave);
      ASSERT_GE(columns.size(), fixed.size());
      for (size_t i = 0; i < fixed.size(); ++i) EXPECT_EQ(columns[i].title, fixed[i].title);
      std::vector<std::string> added;
      for (size_t i = fixed.size(); i < columns.size(); ++i) {
        added.push_back(columns[i].title.utf8_string());
        EXPECT_EQ(columns[i].align, ColumnAlign::Right);
      }
      if (&c.leave == &every) {
        const size_t room = size_t(kMaxListColumns) - fixed.size();
        ASSERT_EQ(added.size(), std::min<size_t>(room, 24));
        for (size_t i = 0; i < added.size(); ++i)
          EXPECT_EQ(added[i], "Leave " + std::to_string(4 + i) + "(" + std::to_string(1 + i) + ")");
      } else {
        EXPECT_EQ(added, c.added);
      }
    }
  }
}

TEST(MonthSalary, LateDeductionByMinutesAndDays) {
  struct Case {
    int lateMinutes, earlyMinutes, lateDays, earlyDays;
    float deduction;
  };
  // 20 minutes allowed, 3 days allowed, 10 a minute.
  const Case cases[] = {
      {15, 0, 1, 0, 0},     // within both allowances
      {25, 5, 1, 1, 100},   // 30 minutes: 10 over
      {10, 5, 3, 2, 0},     // too many days but within the minutes: never negative
      {0, 0, 5, 0, 0},
  };
  const float rates[kInsuranceRateCount] = {};
  for (const Case& c : cases) {
    MonthlyTotals totals;
    totals.lateMinutes = c.lateMinutes;
    totals.earlyMinutes = c.earlyMinutes;
    totals.count[1] = c.lateDays;
    totals.count[2] = c.earlyDays;
    SalaryRecord salary{};
    salary.allowedLateMinutes = 20;
    salary.allowedLateOrEarlyCount = 3;
    salary.lateDeductionPerMinute = 10;
    salary.fixedItems[0] = 1000;
    const MonthSalary pay = ComputeMonthSalary(totals, salary, NoInsurance(), rates);
    EXPECT_EQ(pay.lateDeduction, c.deduction) << c.lateMinutes << "+" << c.earlyMinutes;
    EXPECT_LE(pay.netPay, 1000.0f);
  }
}

// The salary record's ten pay items (floats at bytes 52 to 91, with their names) are all
// paid and each one with a name is listed; the salary dialog edits only the first nine.
TEST(MonthSalary, TheTenPayItemsArePaidAndListed) {
  SalaryRecord salary{};
  auto* bytes = reinterpret_cast<uint8_t*>(&salary);
  float total = 0;
  for (int i = 0; i < 10; ++i) {
    const float amount = float(100 * (i + 1));
    std::memcpy(bytes + 52 + 4 * i, &amount, sizeof amount);
    total += amount;
  }
  StoreU16Field(salary.texts[9], wxString("Tenth"));
  StoreU16Field(salary.texts[0], wxString("First"));
  const float rates[kInsuranceRateCount] = {};
  const MonthSalary pay = ComputeMonthSalary(MonthlyTotals{}, salary, NoInsurance(), rates);
  EXPECT_EQ(pay.gross, total);
  EXPECT_EQ(pay.netPay, total);
  std::vector<std::pair<std::string, std::string>> items;
  for (const ReportRow& row : MonthSalaryRows(pay, salary, false))
    if (row.columns.size() > 4) items.emplace_back(row.columns[0].utf8_string(), row.columns[4].utf8_string());
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0], std::make_pair(std::string("First"), std::string("100.00")));
  EXPECT_EQ(items[1], std::make_pair(std::string("Tenth"), std::string("1000.00")));
  EXPECT_EQ(items.back().second, " 5500.00") << "the net pay";
}

TEST(MonthSalary, GradesOutsideTheRateTableInsureNothing) {
  float rates[kInsuranceRateCount] = {};
  rates[kInsuranceRateCount - 1] = 40000;
  LeaveSettings leave = NoInsurance();
  leave.healthPremiumRate = leave.labourPremiumRate = 0.1f;
  leave.healthEmployeeShare = leave.labourEmployeeShare = 0.5f;
  SalaryRecord salary{};
  salary.healthGrade = kInsuranceRateCount - 1;
  salary.labourGrade = 255;  // what an insurance box without a selection once stored
  const MonthSalary pay = ComputeMonthSalary(MonthlyTotals{}, salary, leave, rates);
  EXPECT_EQ(pay.healthInsured, 40000.0f);
  EXPECT_EQ(pay.healthEmployee, 2000.0f);
  EXPECT_EQ(pay.labourInsured, 0.0f);
  EXPECT_EQ(pay.labourEmployee, 0.0f);
}

TEST(MonthlySalaryFile, WrittenWholeAndReadOnlyWhenWhole) {
  vigil::test::TempDir dir;
  const wxString path = wxString::FromUTF8(dir.File("202603.salary"));
  // A file of another length is kept aside and named, then reset to the 50000 zero
  // records before the user's one; the next write keeps no second copy.
  const std::string old(kMonthlySalaryFileBytes + 64, 'x');
  vigil::test::WriteFileBytes(dir.File("202603.salary"), old);
  vigil::test::MessageRecorder messages;
  MonthlySalaryRecord rec{};
  rec.netPay = 123.5f;
  wxString error;
  ASSERT_TRUE(WriteMonthlySalaryRecord(path, 7, rec, error)) << error.utf8_string();
  const std::string bytes = vigil::test::ReadFileBytes(dir.File("202603.salary"));
  ASSERT_EQ(bytes.size(), kMonthlySalaryFileBytes);
  EXPECT_EQ(bytes.find('x'), std::string::npos);
  EXPECT_TRUE(vigil::test::ReadFileBytes(dir.File("202603.salary.bad")) == old);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], dir.File("202603.salary") + ": " + std::to_string(old.size()) +
                                     " bytes is no length this file can have. It is kept aside as " +
                                     dir.File("202603.salary.bad") +
                                     "; every monthly salary record starts again empty.");
  messages.Clear();
  ASSERT_TRUE(WriteMonthlySalaryRecord(path, 8, rec, error)) << error.utf8_string();
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_FALSE(wxFileExists(dir.File("202603.salary.bad2")));
  wxString readError;
  EXPECT_EQ(ReadMonthlySalaryRecord(path, 7, readError)->netPay, 123.5f);
  EXPECT_EQ(ReadMonthlySalaryRecord(path, 6, readError)->netPay, 0.0f);
  // No record beyond the file's users; none from a file of another length.
  EXPECT_FALSE(WriteMonthlySalaryRecord(path, kMonthlySalaryRecords, rec, error));
  EXPECT_FALSE(ReadMonthlySalaryRecord(path, kMonthlySalaryRecords, readError));
  vigil::test::WriteFileBytes(dir.File("202603.salary"), std::string(64, '\0'));
  EXPECT_FALSE(ReadMonthlySalaryRecord(path, 0, readError));
  EXPECT_TRUE(readError.empty()) << readError.utf8_string();
  // A missing file is created empty, for reading and writing, and gives no record.
  EXPECT_FALSE(ReadMonthlySalaryRecord(wxString::FromUTF8(dir.File("missing.salary")), 0, readError));
  EXPECT_TRUE(readError.empty()) << readError.utf8_string();
  EXPECT_EQ(vigil::FileLength(wxString::FromUTF8(dir.File("missing.salary"))), 0);
  // One that cannot be opened so gives none, with the reason.
  ASSERT_EQ(0, ::mkdir(dir.File("folder.salary").c_str(), 0755));
  EXPECT_FALSE(ReadMonthlySalaryRecord(wxString::FromUTF8(dir.File("folder.salary")), 0, readError));
  EXPECT_NE(readError.find("folder.salary"), wxString::npos);
}

TEST(Statistics, LeaveTypesOutsideTheCategoriesAddNothing) {
  DutyDayRecord rec{};
  rec.leaveType1 = 255;
  rec.leaveHours1 = 8;
  rec.leaveType2 = 30;
  rec.leaveHours2 = 4;
  UserStatistics stats;
  AddDayToStatistics(rec, stats);
  for (int j = 0; j < kLeaveCategories; ++j) {
    EXPECT_EQ(stats.amount[j], 0.0f) << j;
    EXPECT_EQ(stats.days[j], 0) << j;
  }
}

EventRecord Passage(uint8_t area, uint8_t node, uint8_t door, uint8_t code = 11, uint8_t type = 1) {
  EventRecord r{};
  r.LOG_TYPE = type;
  r.LOG_CODE = code;
  r.AREA_CODE = area;
  r.CTL_NODE = r.node = node;
  r.LOG_BUFFER[9] = door;  // byte 19
  return r;
}

TEST(Supervision, DoorsAreNamedByAreaAndDoor) {
  ReportRange range;
  range.inDoors[0] = 2 * 256 + 3;  // area 2, door 3
  range.outDoors[5] = 2 * 256 + 4;
  struct Case {
    EventRecord record;
    bool passage;
    bool inDoor;
  };
  const Case cases[] = {
      {Passage(2, 9, 3), true, true},
      {Passage(2, 9, 4), true, false},
      {Passage(9, 2, 3), false, false},         // node 2 is not area 2
      {Passage(2, 9, 5), false, false},         // an unwatched door
      {Passage(2, 9, 3, 30), false, false},     // not a passage
      {Passage(2, 9, 3, 11, 0), false, false},  // a message
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSupervisionPassage(c.record, range), c.passage)
        << int(c.record.AREA_CODE) << "/" << int(c.record.node) << "/" << int(c.record.LOG_BUFFER[9]);
    if (c.passage) {
      EXPECT_EQ(MakeSupervisionEntry(c.record, range).inDoor, c.inDoor);
    }
  }
}

TEST(Supervision, InAndOutTimesPairUpInTimeOrder) {
  UserRecord user{};
  user.tag1 = 1;
  user.tag0 = 2;
  const std::vector<wxString> deps(1);
  // Given out of order: two ins in a row, then two outs in a row.
  const std::vector<SupervisionEntry> entries = {{600, false}, {480, true}, {500, true}, {700, false}};
  const std::vector<ReportRow> rows = FormatSupervisionRows(3, user, entries, deps, false);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].columns[0], "00003 (00001:00002)");
  EXPECT_EQ(rows[0].columns[4], "08:00");
  EXPECT_EQ(rows[0].columns.size(), 5u);
  EXPECT_EQ(rows[1].columns[4], "08:20");
  EXPECT_EQ(rows[1].columns[5], "10:00");
  EXPECT_EQ(rows[2].columns[5], "11:40");
  EXPECT_TRUE(rows[2].columns[4].empty());
  EXPECT_EQ(FormatSupervisionRows(3, user, entries, deps, true)[0].columns[0], "00003 (     65538)");
}

TEST(Search, WhichRecordsCanGiveARow) {
  ReportRange range;
  range.SearchAntiErr = 1;
  range.SearchGroupErr = 1;
  struct Case {
    uint8_t type, code;
    bool candidate;
  };
  const Case cases[] = {{0, 30, false}, {1, 30, true}, {1, 5, true}, {1, 4, false},
                        {1, 11, false}, {2, 11, true}, {7, 0, true}};
  for (const Case& c : cases)
    EXPECT_EQ(IsSearchCandidate(Passage(1, 1, 1, c.code, c.type), range), c.candidate)
        << int(c.type) << "/" << int(c.code);
}

// Every user of a monthly workbook gets a sheet: a name taken (letter case aside), too
// long or holding a character a sheet name cannot hold is made one the workbook takes.
TEST(MonthWorkbook, EveryUserGetsASheetUnderANameTheWorkbookTakes) {
  const wxString longName(wxUniChar('x'), 40);
  const struct {
    wxString name;
    wxString employId;
    wxString sheet;
  } cases[] = {
      {"Ann", "E001", "Ann-E001"},
      {"Ann", "E001", "Ann-E001 (2)"},
      {"ANN", "e001", "ANN-e001 (3)"},
      {"Ann", "E001", "Ann-E001 (4)"},
      {"A/B:C?", "[7]*", "A_B_C_-_7__"},
      {"A\\B", "1", "A_B-1"},
      {longName, "E9", wxString(wxUniChar('x'), 31)},
      {longName, "E9", wxString(wxUniChar('x'), 27) + " (2)"},
  };
  Workbook book;
  EventRowTable rows;
  EventRow row;
  row.SetText(0, "03/02");
  rows.InsertRow(0, row);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet.utf8_string());
    MonthSheetUser user;
    user.name = c.name;
    user.employId = c.employId;
    wxString error;
    ASSERT_TRUE(WriteMonthSheet(book, user, {"Date"}, rows, error)) << error;
    WorkbookSheet* sheet = book.GetSheet(book.SheetCount() - 1);
    EXPECT_EQ(sheet->Name(), c.sheet);
    EXPECT_EQ(sheet->Cell(1, 1).text, user.name + "[" + user.employId + "]");
    EXPECT_EQ(sheet->Cell(1, 2).text, "03/02");
  }
  EXPECT_EQ(book.SheetCount(), int(std::size(cases)));
}

}  // namespace
}  // namespace vigil
