// The text forms of the time-clock export file, case by case from the tables of the
// export layout.
#include "attendance/export/punch_forms.h"

#include <gtest/gtest.h>

#include <set>

namespace vigil {
namespace {

// One date form with its expected texts. The Republic-of-China year is the Gregorian year less
// 1911, so 2024 becomes 113. In the table it changes forms 0 to 2, 6 to 8 and 13 only; the dashed
// forms 14 to 16 keep 24.
struct DateCase {
  int form;
  const char* plain;
  const char* roc;
  const char* noYear;
};

// 2024-05-10 08:30 in every date form: Gregorian, Republic-of-China year, without year.
const DateCase kDateCases[] = {
    {0, "240510", "1130510", "0510"},
    {1, "051024", "0510113", "0510"},
    {2, "100524", "1005113", "1005"},
    {3, "20240510", "20240510", "0510"},
    {4, "05102024", "05102024", "0510"},
    {5, "10052024", "10052024", "1005"},
    {6, "24/05/10", "113/05/10", "05/10"},
    {7, "05/10/24", "05/10/113", "05/10"},
    {8, "10/05/24", "10/05/113", "10/05"},
    {9, "2024/05/10", "2024/05/10", "05/10"},
    {10, "05/10/2024", "05/10/2024", "05/10"},
    {11, "10/05/2024", "10/05/2024", "10/05"},
    {12, "202405100830", "202405100830", "05100830"},
    {13, "2405100830", "11305100830", "05100830"},
    {14, "24-05-10", "24-05-10", "05-10"},
    {15, "05-10-24", "05-10-24", "05-10"},
    {16, "10-05-24", "10-05-24", "10-05"},
    {17, "2024-05-10", "2024-05-10", "05-10"},
    {18, "05-10-2024", "05-10-2024", "05-10"},
    {19, "10-05-2024", "10-05-2024", "10-05"},
    {20, "2024,05,10", "2024,05,10", "05,10"},
};

TEST(PunchForms, EveryDateFormOnOnePunch) {
  // The hour and minute appear only in forms 12 and 13, straight after the date: 20240510 and 0830
  // give 202405100830.
  const PunchDate date{2024, 5, 10, 8, 30};
  for (const DateCase& c : kDateCases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(FormatPunchDate(c.form, date, false, false), c.plain);
    EXPECT_EQ(FormatPunchDate(c.form, date, true, false), c.roc);
    // Leaving the year out wins over the Republic-of-China year.
    EXPECT_EQ(FormatPunchDate(c.form, date, true, true), c.noYear);
  }
  // Forms run from 0 to 20; a number just past either end gives an empty text.
  EXPECT_EQ(FormatPunchDate(21, date, false, false), "");
  EXPECT_EQ(FormatPunchDate(-1, date, false, false), "");
}

TEST(PunchForms, EveryTimeFormSingleAndPaired) {
  const PunchTime first{8, 30, 15}, last{17, 45, 5};
  const struct {
    int form;
    const char* single;
    const char* paired;
  } cases[] = {
      {0, "0830", "0830,1745"},
      {1, "083015", "083015,174505"},
      {2, "08:30", "08:30,17:45"},
      {3, "08:30:15", "08:30:15,17:45:05"},
      {4, "08,30,15", "08:30:15,17:45:05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(FormatPunchTime(c.form, first), c.single);
    // A comma joins the pair. Form 4 has commas inside a single time but colons inside a pair, so
    // its pair equals that of form 3.
    EXPECT_EQ(FormatPunchTime(c.form, first, last), c.paired);
  }
  EXPECT_EQ(FormatPunchTime(5, first), "");
}

// Forms 0 and 1 print the high and low 16-bit words side by side, here 18 and 54919; forms 2 to 4
// print the whole number. Form 4 takes the remainder by 999999, not by a million: 1234567 - 999999
// = 234568.
TEST(PunchForms, CardFormsOf1234567) {
  // 1234567 = 18 * 65536 + 54919.
  const struct {
    int form;
    const char* text;
  } cases[] = {{0, "0001854919"}, {1, "01854919"}, {2, "0001234567"}, {3, "01234567"}, {4, "234568"},
               {5, ""}};
  for (const auto& c : cases) EXPECT_EQ(FormatPunchCard(c.form, 1234567u), c.text) << c.form;
  // The largest value: the modulo of forms 3 and 4 keeps the width.
  EXPECT_EQ(FormatPunchCard(3, 0xFFFFFFFFu), "94967337");
  // 4294967295 less 4294 times 999999 leaves 971589.
  EXPECT_EQ(FormatPunchCard(4, 0xFFFFFFFFu), "971589");
}

TEST(PunchForms, FileNameTokens) {
  const struct {
    const char* fixed;
    const char* name;
  } cases[] = {
      {"ATT_YYYYMMDD.TXT", "ATT_20240510.TXT"},
      {"YYMMDD_punch.csv", "240510_punch.csv"},
      {"A_DDMMYYYY.txt", "A_10052024.txt"},
      {"MMDDYYYY_B.txt", "05102024_B.txt"},
      {"X_DDMMYY.txt", "X_100524.txt"},
      {"X_MMDDYY.txt", "X_051024.txt"},
      {"YYDDMM_old.txt", "241005.txt"},
      {"report.txt", "report.txt"},
      {"yyyymmdd.txt", "yyyymmdd.txt"},
  };
  // YYYYMMDD contains YYMMDD, and DDMMYYYY contains DDMMYY, so the longer token must win:
  // otherwise the first name would become ATT_YY240510.TXT. Tokens are matched in capitals only.
  for (const auto& c : cases) EXPECT_EQ(ExpandPunchFileName(c.fixed, 2024, 5, 10), c.name) << c.fixed;
}

TEST(PunchForms, AcceptedEventCodes) {
  const std::set<int> punches = {9, 10, 11, 18, 19, 21, 22, 23, 28, 39, 49,
                                 50, 51, 72, 76, 77, 100, 108, 110, 114, 115};
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(IsAttendanceEventCode(static_cast<uint8_t>(code)), punches.count(code) == 1) << code;
}

TEST(PunchForms, Separators) {
  // Indexed by separator code, 0 to 12. A larger kSeparatorCount needs more entries here, or the
  // loop reads past the array.
  const wchar_t expected[] = {L' ', L',', L';', 0, L'\t', L'!', L'#', L'=', L':', L'>', L'<', L'@', L'*'};
  for (int code = 0; code < kSeparatorCount; ++code) EXPECT_EQ(PunchSeparator(code), expected[code]) << code;
  EXPECT_FALSE(PunchSeparator(13));
  EXPECT_FALSE(PunchSeparator(-1));
}

}  // namespace
}  // namespace vigil
