// The weekly shifts outside the record store: the order of a day's times, the
// "DutyTime" text form (read back line by line) and the binary copy.
#include "attendance/worktime/duty_time_fields.h"
#include "attendance/worktime/weekly_duty_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace vigil {
namespace {

using test::ReadFileBytes;
using test::TempDir;

// Minutes since midnight, the unit in which duty times are stored. Hours are not limited to a
// clock day: HM(25, 0) is 1500.
constexpr uint16_t HM(int hour, int minute) { return uint16_t(hour * 60 + minute); }

// Splits at each CR LF pair and returns the lines without it. After the loop start lies just past
// the last pair, so a tail without CR LF fails the size check.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(text.size(), start) << "text after the last CR LF";
  return lines;
}

// The order is on, break, return, off, overtime, and each time becomes the larger of itself and
// the raised time before it. In the third row off 10:00 follows return 13:00 and becomes 13:00,
// which then lifts overtime 0 to 13:00 as well.
TEST(WeeklyDutyOrder, EachTimeIsRaisedToTheOneBefore) {
  struct Case {
    uint16_t in[5];   // on, break, return, off, overtime
    uint16_t out[5];
  } cases[] = {
      {{HM(9, 0), HM(8, 0), HM(7, 0), HM(17, 0), HM(16, 0)}, {HM(9, 0), HM(9, 0), HM(9, 0), HM(17, 0), HM(17, 0)}},
      {{HM(8, 0), HM(12, 0), HM(13, 0), HM(17, 30), HM(18, 0)},
       {HM(8, 0), HM(12, 0), HM(13, 0), HM(17, 30), HM(18, 0)}},
      {{HM(8, 0), HM(12, 0), HM(13, 0), HM(10, 0), 0}, {HM(8, 0), HM(12, 0), HM(13, 0), HM(13, 0), HM(13, 0)}},
      {{HM(25, 0), 0, 0, 0, 0}, {HM(25, 0), HM(25, 0), HM(25, 0), HM(25, 0), HM(25, 0)}},
  };
  for (const Case& c : cases) {
    DutyWeeklyRecord shift{};
    // Day lists on, off, break start, break end, while the case arrays follow the clock; hence the
    // indexes 0, 3, 1, 2.
    shift.day[3] = {c.in[0], c.in[3], c.in[1], c.in[2]};
    shift.ovtOn[3] = c.in[4];
    std::memset(shift.unused, 0x5A, sizeof shift.unused);
    DutyWeeklyRecord before = shift;
    OrderDayTimes(shift, 3);
    const DutyWeeklyRecord::Day& day = shift.day[3];
    EXPECT_EQ(c.out[0], day.on);
    EXPECT_EQ(c.out[1], day.breakStart);
    EXPECT_EQ(c.out[2], day.breakEnd);
    EXPECT_EQ(c.out[3], day.off);
    EXPECT_EQ(c.out[4], shift.ovtOn[3]);
    // Only the day asked for changes.
    before.day[3] = shift.day[3];
    before.ovtOn[3] = shift.ovtOn[3];
    EXPECT_EQ(0, std::memcmp(&before, &shift, sizeof shift));
  }
}

// The result is hour * 60 + minute in 16 bits: 25:75 gives 1500 + 75 = 1575, and 1092:16 gives
// 65536, which wraps to 0. An empty, non-numeric or negative field counts as 0, and so does the
// twenty-digit hour; blanks round a digit are ignored.
TEST(DutyTimeFields, HoursAndMinutesAreReadWithoutClockLimits) {
  const struct {
    const char* hour;
    const char* minute;
    uint16_t minutes;
  } cases[] = {{"08", "30", 510},  {"25", "75", 1575}, {"", "", 0},      {"ab", "05", 5},
               {"8", "x", 480},    {" 7 ", "5", 425},  {"-1", "0", 0},   {"1092", "16", 0},  // 65536 % 65536
               {"99999999999999999999", "1", 1}};
  for (const auto& c : cases)
    EXPECT_EQ(c.minutes, MinutesFromFields(wxString(c.hour), wxString(c.minute))) << c.hour << ":" << c.minute;
  EXPECT_EQ("26", HourFieldText(1575));  // 25:75 reads back as 26:15
  EXPECT_EQ("15", MinuteFieldText(1575));
}

// The list is not sorted: one minute stands at index 12, 180 minutes at index 8. An offset outside
// the list gets index 0, the same as offset zero, so the index alone cannot tell the two apart.
TEST(DutyTimeFields, FlexOffsetsInTheirListOrder) {
  EXPECT_EQ(0, FlexOffsetIndex(0));
  EXPECT_EQ(12, FlexOffsetIndex(1));
  EXPECT_EQ(15, FlexOffsetIndex(4));
  EXPECT_EQ(8, FlexOffsetIndex(180));
  EXPECT_EQ(0, FlexOffsetIndex(7));  // not offered
  EXPECT_EQ("00:01", HoursMinutesText(kFlexOffsets[12]));
  EXPECT_EQ("03:00", HoursMinutesText(kFlexOffsets[8]));
}

// Forty characters are cut to 31, and the element at index 31 stays zero to end the name. The
// limit counts characters, not UTF-8 bytes.
TEST(DutyTimeFields, ShiftNamesHoldThirtyOneCharacters) {
  DutyNames names{};
  SetShiftName(names, 49, wxString(wxUniChar(0x73ED), 40));
  EXPECT_EQ(wxString(wxUniChar(0x73ED), 31), ShiftName(names, 49));
  EXPECT_EQ(0, names[49][31]);
}

// Each shift of the table differs, so a line written for the wrong shift or day shows.
void FillTable(WeeklyDutyTable& table) {
  for (int n = 0; n < kDutyCount; ++n) {
    DutyWeeklyRecord& shift = table[n];
    shift.flexible = kFlexOffsets[n % kFlexOffsetCount];
    for (int d = 0; d < 7; ++d) {
      // A different base for each shift and day, from 0 up to 49 * 7 + 6 = 349. The largest time,
      // 349 + 2000 = 2349 or 39:09, still has a two-digit hour, which the %2d fields of the
      // read-back need.
      const uint16_t base = uint16_t(n * 7 + d);
      shift.day[d] = {uint16_t(base), uint16_t(base + 600), uint16_t(base + 200), uint16_t(base + 300)};
      shift.ovtOn[d] = uint16_t(base + 2000);  // beyond 24:00
    }
    std::memset(shift.unused, n, sizeof shift.unused);
  }
}

TEST(DutyTimeText, FourHundredLinesThatReadBackAsTheTable) {
  WeeklyDutyTable table{};
  FillTable(table);
  table[0].flexible = 0;
  table[0].day[0] = {HM(8, 0), HM(17, 30), HM(12, 0), HM(13, 0)};
  table[0].ovtOn[0] = HM(18, 0);
  TempDir dir;
  const wxString path = wxString::FromUTF8(dir.File("DutyTime.txt"));
  TextFormError error;
  ASSERT_TRUE(ExportDutyTimeText(table, path, error)) << error.Describe();
  const std::vector<std::string> lines = CrLfLines(ReadFileBytes(dir.File("DutyTime.txt")));
  // 50 shifts of one heading and seven day lines each: 50 * 8 = 400.
  ASSERT_EQ(400u, lines.size());
  EXPECT_EQ("DutyTime:00  Flex Offset:00:00", lines[0]);
  EXPECT_EQ("08:00,12:00,13:00,17:30,18:00", lines[1]);

  WeeklyDutyTable back{};
  for (int n = 0; n < kDutyCount; ++n) {
    int index = -1, flexHour = -1, flexMinute = -1, end = 0;
    const std::string& head = lines[size_t(n) * 8];
    // %n stores how many characters were read and is not counted in the result of 3; comparing it
    // with the line's size catches text after the last field.
    ASSERT_EQ(3, std::sscanf(head.c_str(), "DutyTime:%2d  Flex Offset:%2d:%2d%n", &index, &flexHour, &flexMinute, &end))
        << head;
    EXPECT_EQ(head.size(), size_t(end)) << head;
    EXPECT_EQ(n, index);
    back[n].flexible = uint16_t(flexHour * 60 + flexMinute);
    for (int d = 0; d < 7; ++d) {
      const std::string& line = lines[size_t(n) * 8 + 1 + size_t(d)];
      int t[10];
      ASSERT_EQ(10, std::sscanf(line.c_str(), "%2d:%2d,%2d:%2d,%2d:%2d,%2d:%2d,%2d:%2d%n", &t[0], &t[1], &t[2], &t[3],
                                &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], &end))
          << line;
      EXPECT_EQ(line.size(), size_t(end)) << line;
      // The line runs on, break, return, off, overtime, but Day takes off second, so t[6] and t[7]
      // come before t[2] to t[5].
      back[n].day[d] = {uint16_t(t[0] * 60 + t[1]), uint16_t(t[6] * 60 + t[7]), uint16_t(t[2] * 60 + t[3]),
                        uint16_t(t[4] * 60 + t[5])};
      back[n].ovtOn[d] = uint16_t(t[8] * 60 + t[9]);
    }
    std::memcpy(back[n].unused, table[n].unused, sizeof back[n].unused);  // not in the text form
  }
  EXPECT_EQ(0, std::memcmp(table, back, sizeof table));
}

TEST(DutyTimeText, AFileThatCannotBeCreatedIsNamed) {
  WeeklyDutyTable table{};
  TempDir dir;
  const wxString path = wxString::FromUTF8(dir.File("missing/DutyTime.txt"));
  TextFormError error;
  EXPECT_FALSE(ExportDutyTimeText(table, path, error));
  EXPECT_NE(wxNOT_FOUND, error.Describe().Find(path));
}

// The names go beside the shifts, under the same path with Name added. 6400 bytes are 50 shifts of
// 128 and 3200 are 50 names of 64; both files are plain copies of the tables in memory.
TEST(WeeklyDutyDatabase, TableAndNamesGoToTwoFilesInTheStoredLayouts) {
  WeeklyDutyTable table{};
  FillTable(table);
  DutyNames names{};
  SetShiftName(names, 0, wxString::FromUTF8("早班"));
  TempDir dir;
  TextFormError error;
  ASSERT_TRUE(SaveWeeklyDutyDatabase(table, names, wxString::FromUTF8(dir.File("Copy.wrk")), error));
  const std::string shifts = ReadFileBytes(dir.File("Copy.wrk"));
  const std::string nameBytes = ReadFileBytes(dir.File("Copy.wrkName"));
  ASSERT_EQ(6400u, shifts.size());
  ASSERT_EQ(3200u, nameBytes.size());
  EXPECT_EQ(0, std::memcmp(shifts.data(), table, shifts.size()));
  EXPECT_EQ(0, std::memcmp(nameBytes.data(), names, nameBytes.size()));
}

}  // namespace
}  // namespace vigil
