/*
 * Checks the conversion of day files to text: which dates a range covers, how the files are named,
 * and the exact bytes written for a list of rows. View type 0 goes with .msg files and MSG names,
 * type 1 with .dut files and DUT names. The rows come from a small in-memory ListContents, so no
 * window is needed.
 */
#include "eventlog/report/convert/day_text_convert.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vigil {
namespace {

using test::ReadFileBytes;
using test::TempDir;

std::vector<std::string> Names(const std::vector<ReportDate>& dates) {
  std::vector<std::string> names;
  for (const ReportDate& d : dates) names.push_back(ConvertedFileName(0, d).utf8_string());
  return names;
}

TEST(DayTextConvert, DaysTriedRunOneToThirtyOneInEveryMonth) {
  struct Case {
    ReportDate start, end;
    std::vector<std::string> first;  // the first dates tried
    size_t count;
  };
  const Case cases[] = {
      {{2024, 1, 28}, {2024, 2, 3},
       {"MSG20240128.TXT", "MSG20240129.TXT", "MSG20240130.TXT", "MSG20240131.TXT", "MSG20240201.TXT",
        "MSG20240202.TXT", "MSG20240203.TXT"},
       7},
      // The whole of February 2023: the 29th, 30th and 31st are tried too.
      {{2023, 2, 1}, {2023, 2, 31}, {"MSG20230201.TXT"}, 31},
      {{2023, 12, 31}, {2024, 1, 1}, {"MSG20231231.TXT", "MSG20240101.TXT"}, 2},
      // An end before the start still tries the start.
      {{2024, 5, 10}, {2024, 5, 1}, {"MSG20240510.TXT"}, 1},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> names = Names(ConvertedDates(c.start, c.end));
    // A wrong length stops the test here, as the iterator range below would run past the end of a
    // list that is too short.
    ASSERT_EQ(names.size(), c.count) << c.first[0];
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + long(c.first.size())), c.first);
  }
  const std::vector<std::string> february = Names(ConvertedDates({2023, 2, 1}, {2023, 2, 31}));
  EXPECT_EQ(february[30], "MSG20230231.TXT");
}

TEST(DayTextConvert, NamesOfTheTextAndTheDayFiles) {
  EXPECT_EQ(ConvertedFileName(0, {2024, 1, 5}), "MSG20240105.TXT");
  EXPECT_EQ(ConvertedFileName(1, {2024, 1, 5}), "DUT20240105.TXT");
  EXPECT_EQ(DayFileOfDate(0, "/d", {2024, 1, 5}), "/d/20240105.msg");
  // The daily attendance view reads its attendance files only, never a day event file.
  EXPECT_EQ(DayFileOfDate(1, "/d", {2024, 1, 5}), "/d/20240105.dut");
  EXPECT_TRUE(IsConvertibleView(0));
  EXPECT_TRUE(IsConvertibleView(1));
  for (int viewType : {2, 3, 4, 5, 6, 7}) EXPECT_FALSE(IsConvertibleView(viewType)) << viewType;
}

// The cells are captured by value since the list is read after this function returns. Columns
// beyond the given ones come out as empty text, so a test names only the first few.
ListContents OneRow(std::vector<wxString> cells) {
  ListContents list;
  list.rowCount = 1;
  list.cell = [cells](size_t, int column) { return size_t(column) < cells.size() ? cells[size_t(column)] : ""; };
  return list;
}

TEST(DayTextConvert, RecordLinesAreEachFollowedByAnEmptyLine) {
  TempDir dir;
  const wxString path = wxString::FromUTF8(dir.File("MSG20240105.TXT"));
  wxString error;
  ASSERT_TRUE(WriteConvertedDay(path, 0, OneRow({"0001", "08:00:00", wxString::FromUTF8("前門")}), error)) << error;
  // Cells are padded with spaces to their column's width, and the two Chinese characters are
  // written as six bytes of UTF-8.
  EXPECT_EQ(ReadFileBytes(dir.File("MSG20240105.TXT")),
            "0001 ,08:00:00,\xe5\x89\x8d\xe9\x96\x80             ,      ,               ,          ,          ,"
            "                          ,                    ,            \r\n\r\n");

  ASSERT_TRUE(WriteConvertedDay(path, 1, OneRow({"0001", "Ann", "a", "b", "c", "d", "e", "f"}), error)) << error;
  std::string expected = ",0001   ,Ann             ,a      ,b      ,c      ,d      ,e     ,f     ";
  // Eight cells were given; the 11 columns after them are empty but still written.
  for (int i = 0; i < 11; ++i) expected += " ,      ";
  EXPECT_EQ(ReadFileBytes(dir.File("MSG20240105.TXT")), expected + "\r\n\r\n") << "the second conversion replaces";

  // With no rows the file is still written, replacing the earlier text with nothing.
  ListContents empty;
  empty.cell = [](size_t, int) { return wxString(); };
  ASSERT_TRUE(WriteConvertedDay(path, 0, empty, error)) << error;
  EXPECT_EQ(ReadFileBytes(dir.File("MSG20240105.TXT")), "");
}

TEST(DayTextConvert, AFileThatCannotBeWrittenIsNamed) {
  TempDir dir;
  // The folder is never created, so opening the file for writing fails.
  const wxString path = wxString::FromUTF8(dir.File("missing/MSG20240105.TXT"));
  wxString error;
  EXPECT_FALSE(WriteConvertedDay(path, 0, OneRow({"1"}), error));
  EXPECT_NE(error.Find(path), wxNOT_FOUND) << error;
}

}  // namespace
}  // namespace vigil
