/*
 * Checks the saving of a report list without a window or a database. A view type, a day and a
 * range of dates give a layout (file name, sheet name, columns); the layout and a ListContents,
 * whose cells are produced on demand by a callback, go to a save function that writes text or a
 * workbook. Text is read back as bytes and split into lines, a workbook through a separate reader
 * that returns JSON. The tests share no state but constant tables, and each works in its own
 * temporary folder.
 */
#include "eventlog/report/save/list_save.h"
#include "no_permission_override.h"
#include "test_support.h"
#include "xlsx_peer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace vigil {
namespace {

using test::NoPermissionOverride;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// A list of 40 columns whose cells name their place; `rows` rows.
ListContents WideList(size_t rows) {
  // Forty columns are more than the widest layout here saves (35), so each save from this list
  // also has to leave columns out.
  ListContents list;
  for (int column = 0; column < 40; ++column) list.titles.push_back(wxString::Format("T%d", column));
  list.rowCount = rows;
  // Both indexes count from 0: the last column of the third row of a 10-column view reads "r2c9".
  list.cell = [](size_t row, int column) { return wxString::Format("r%zuc%d", row, column); };
  return list;
}

// What a view type's layout must give. The file name has no extension; the tests append one.
// `columns` is the count of saved columns, whatever the list itself has.
struct ViewCase {
  int viewType;
  const char* fileName;
  const char* sheetName;
  int columns;
};

// The range crosses a month's end, so the names made of months differ from those made of days:
// 202402_202403 against 20240228_20240302.
const ReportDate kStart{2024, 2, 28};
const ReportDate kEnd{2024, 3, 2};

// Each file name is a three-letter prefix and the sheet name. Type 2 is missing because it has no
// layout.
const ViewCase kViews[] = {
    {0, "MSG20240228", "20240228", 10},
    {1, "DUT20240228", "20240228", 19},
    {3, "SUM20240228_20240302", "20240228_20240302", 35},
    {4, "MSG20240228_20240302", "20240228_20240302", 10},
    {5, "SCH202402_202403", "202402_202403", 8},
    {6, "REP20240228", "20240228", 6},
    {7, "INS202402_202403", "202402_202403", 14},
};

// Splits at CR LF and leaves the pair out of the lines. A lone LF stays inside its line, so a
// wrong line end shows up as a wrong line count or text.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  // After the loop `start` is just past the last CR LF; anything left behind it is an unfinished
  // line, which would otherwise be dropped unseen.
  EXPECT_EQ(start, bytes.size()) << "the file ends with CR LF";
  return lines;
}

// Stands for the number of fields less one, which holds as long as no title or cell of the test
// contains a comma.
size_t Commas(const std::string& line) { return size_t(std::count(line.begin(), line.end(), ',')); }

TEST(ListSave, EveryViewTypeHasItsNamesAndColumns) {
  for (const ViewCase& c : kViews) {
    const auto layout = ListSaveLayoutFor(c.viewType, "20240228", kStart, kEnd);
    // Fatal, because the layout is dereferenced on the next lines.
    ASSERT_TRUE(layout) << c.viewType;
    EXPECT_EQ(layout->fileName, c.fileName) << c.viewType;
    EXPECT_EQ(layout->sheetName, c.sheetName) << c.viewType;
    EXPECT_EQ(layout->Columns(), c.columns) << c.viewType;
    EXPECT_EQ(int(layout->header.size()), c.columns) << c.viewType;
  }
  EXPECT_FALSE(ListSaveLayoutFor(2, "20240228", kStart, kEnd)) << "the monthly view is not saved";
}

TEST(ListSave, TextFileHoldsHeaderAndRowsOfTheSavedColumns) {
  TempDir dir;
  for (const ViewCase& c : kViews) {
    const auto layout = ListSaveLayoutFor(c.viewType, "20240228", kStart, kEnd);
    const std::string path = dir.File(std::string(c.fileName) + ".txt");
    wxString error;
    ASSERT_TRUE(SaveList(path, *layout, WideList(3), error)) << error;
    const std::vector<std::string> lines = Lines(ReadFileBytes(path));
    ASSERT_EQ(lines.size(), 4u) << c.viewType;
    // Commas stand between fields and not after the last: 10 columns give 9 commas, in the header
    // as in the rows.
    for (const std::string& line : lines) EXPECT_EQ(Commas(line), size_t(c.columns - 1)) << line;
    const std::string last = "c" + std::to_string(c.columns - 1);
    EXPECT_NE(lines[3].find("r2" + last), std::string::npos) << lines[3];
    EXPECT_EQ(lines[3].find("c" + std::to_string(c.columns) + " "), std::string::npos)
        << "column " << c.columns << " is not saved: " << lines[3];
  }
}

// A field is filled up to its column's width, and a longer text is written whole, pushing the rest
// of the line to the right. The width counts characters, not bytes: the ideograph takes three
// bytes in UTF-8 and still gets five blanks in a column of six. In view type 7 the second column
// is filled with zeros from the left, its title too: "345" becomes "000345" and "T1" becomes
// "0000T1".
TEST(ListSave, FieldsArePaddedNeverCutAndTheInsuranceNumberWithZeros) {
  struct Case {
    int viewType;
    std::vector<wxString> cells;
    std::string header, row;
  };
  const Case cases[] = {
      {0, {"1", "08:00:00", "a text longer than fifteen", wxString::FromUTF8("門")},
       "T0   ,T1      ,T2             ,T3    ,T4             ,T5        ,T6        ,T7                        "
       ",T8                  ,T9          ",
       "1    ,08:00:00,a text longer than fifteen," "\xe9\x96\x80     ,               ,          ,          ,"
       "                          ,                    ,            "},
      {7, {"12", "345", "x"},
       "T0    ,0000T1,T2          ,T3              ,T4          ,T5        ,T6      ,T7      ,T8    ,T9      "
       ",T10     ,T11     ,T12     ,T13     ",
       "12    ,000345,x           ,                ,            ,          ,        ,        ,      ,        "
       ",        ,        ,        ,        "},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const auto layout = ListSaveLayoutFor(c.viewType, "20240228", kStart, kEnd);
    ListContents list = WideList(1);
    // Columns past the given cells answer with an empty text, which must come out as a field of
    // blanks of full width.
    list.cell = [&](size_t, int column) { return size_t(column) < c.cells.size() ? c.cells[size_t(column)] : ""; };
    const std::string path = dir.File("fields.txt");
    wxString error;
    ASSERT_TRUE(SaveListAsText(path, *layout, list, error)) << error;
    const std::vector<std::string> lines = Lines(ReadFileBytes(path));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.header) << c.viewType;
    EXPECT_EQ(lines[1], c.row) << c.viewType;
  }
}

// The list has two columns where the layout saves nineteen; the other seventeen are still written,
// so each line keeps its full set of fields.
TEST(ListSave, DailyHeaderHasABlankAfterItsLastCommaAndShortListsGiveEmptyFields) {
  const auto layout = ListSaveLayoutFor(1, "20240228", kStart, kEnd);
  ListContents list;
  list.titles = {"No", "Name"};
  list.rowCount = 1;
  list.cell = [](size_t, int column) { return column < 2 ? wxString("v") : wxString(); };
  TempDir dir;
  wxString error;
  ASSERT_TRUE(SaveListAsText(dir.File("d.txt"), *layout, list, error)) << error;
  const std::vector<std::string> lines = Lines(ReadFileBytes(dir.File("d.txt")));
  ASSERT_EQ(lines.size(), 2u);
  // Sixteen fields of six blanks lie between the name and the last field: 2 + 16 + 1 = 19. The
  // last is added apart, since the header has seven blanks there and a row six.
  std::string blanks;
  for (int i = 0; i < 16; ++i) blanks += ",      ";
  EXPECT_EQ(lines[0], "No    ,Name           " + blanks + ",       ");
  EXPECT_EQ(lines[1], "v     ,v              " + blanks + ",      ");
}

// Titles have a limit of 49 characters that has nothing to do with the column's width; it holds
// for both outputs.
TEST(ListSave, LongTitlesAreCutAndAnEmptyListKeepsItsHeader) {
  const auto layout = ListSaveLayoutFor(6, "20240228", kStart, kEnd);
  ListContents list = WideList(0);
  list.titles[0] = wxString('x', 60);
  TempDir dir;
  wxString error;
  ASSERT_TRUE(SaveListAsText(dir.File("e.txt"), *layout, list, error)) << error;
  const std::vector<std::string> lines = Lines(ReadFileBytes(dir.File("e.txt")));
  ASSERT_EQ(lines.size(), 1u);
  // The comma right after 49 letters shows the cut: of the 60 given, eleven are gone, and no
  // padding follows.
  EXPECT_EQ(lines[0].substr(0, 50), std::string(49, 'x') + ",");

  ASSERT_TRUE(SaveListAsWorkbook(dir.File("e.xlsx"), *layout, list, error)) << error;
  const Json::Value book = test::ReadWorkbookWithPeer(dir.File("e.xlsx"));
  ASSERT_EQ(book.size(), 1u);
  // With no rows the sheet still has its title row.
  ASSERT_EQ(book[0]["rows"].size(), 1u);
  EXPECT_EQ(book[0]["rows"][0][0].asString(), std::string(49, 'x'));
}

TEST(ListSave, WorkbookOfEveryViewTypeReadsBackWithTheSameCells) {
  TempDir dir;
  const size_t rows = 3;
  for (const ViewCase& c : kViews) {
    const auto layout = ListSaveLayoutFor(c.viewType, "20240228", kStart, kEnd);
    ListContents list = WideList(rows);
    // A title outside ASCII, to see the text survive the way into the workbook and back.
    list.titles[1] = wxString::FromUTF8("卡號");
    const std::string path = dir.File(std::string(c.fileName) + ".xlsx");
    wxString error;
    ASSERT_TRUE(SaveList(path, *layout, list, error)) << error;
    const Json::Value book = test::ReadWorkbookWithPeer(path);
    ASSERT_EQ(book.size(), 1u) << c.viewType;
    EXPECT_EQ(book[0]["name"].asString(), c.sheetName);
    const Json::Value& sheet = book[0]["rows"];
    ASSERT_EQ(sheet.size(), rows + 1) << c.viewType;
    for (Json::ArrayIndex r = 0; r < sheet.size(); ++r) {
      // An exact size, so a cell written from the list's columns beyond the layout fails here.
      ASSERT_EQ(int(sheet[r].size()), c.columns) << c.viewType << " row " << r;
      for (int column = 0; column < c.columns; ++column) {
        // Sheet row 0 holds the titles, so sheet row r is list row r - 1. The test for 0 comes
        // first because r is unsigned and would wrap.
        const wxString expected = r == 0 ? list.titles[size_t(column)] : list.cell(r - 1, column);
        EXPECT_EQ(wxString::FromUTF8(sheet[r][column].asString()), expected) << c.viewType;
      }
    }
  }
}

// Every cell is a string cell, empty texts included: a list of fewer columns than its
// type saves gives N header cells, and a row of empty texts is a row of empty cells.
TEST(ListSave, WorkbookWritesEmptyTextsAsCells) {
  const auto layout = ListSaveLayoutFor(1, "20240228", kStart, kEnd);
  ListContents list;
  list.titles = {"No", "Name"};
  list.rowCount = 3;
  list.cell = [](size_t row, int column) { return row == 1 || column >= 2 ? wxString() : wxString("v"); };
  TempDir dir;
  wxString error;
  ASSERT_TRUE(SaveListAsWorkbook(dir.File("d.xlsx"), *layout, list, error)) << error;
  const Json::Value book = test::ReadWorkbookWithPeer(dir.File("d.xlsx"));
  ASSERT_EQ(book.size(), 1u);
  const Json::Value& sheet = book[0]["rows"];
  ASSERT_EQ(sheet.size(), 4u);
  for (Json::ArrayIndex r = 0; r < sheet.size(); ++r) {
    ASSERT_EQ(sheet[r].size(), 19u) << "row " << r;
    for (Json::ArrayIndex column = 0; column < 19; ++column) {
      // The empty list row 1 is sheet row 2, the one row left out here; in the other rows only the
      // first two columns have text.
      const bool text = (r == 0 || r == 1 || r == 3) && column < 2;
      const char* expected = !text ? "" : r == 0 ? (column == 0 ? "No" : "Name") : "v";
      // Needed beside the comparison of texts: a missing cell read as JSON null also gives "" from
      // asString, and only the type tells it from a cell with an empty string.
      EXPECT_TRUE(sheet[r][column].isString()) << "row " << r << " column " << column;
      EXPECT_EQ(sheet[r][column].asString(), expected) << "row " << r << " column " << column;
    }
  }
}

TEST(ListSave, ExtensionChoosesTheOutput) {
  const auto layout = ListSaveLayoutFor(0, "20240228", kStart, kEnd);
  TempDir dir;
  for (const char* name : {"a.XLSX", "b.xls", "c.csv", "d"}) {
    const std::string path = dir.File(name);
    wxString error;
    ASSERT_TRUE(SaveList(path, *layout, WideList(1), error)) << error;
    // A workbook is a zip archive, which begins with "PK"; rfind from position 0 looks at the
    // start of the file only.
    const bool zip = ReadFileBytes(path).rfind("PK", 0) == 0;
    EXPECT_EQ(zip, IsWorkbookPath(name)) << name;
  }
  // The loop shows only that the output and IsWorkbookPath agree; these lines fix what the answer
  // is, upper case included.
  EXPECT_TRUE(IsWorkbookPath("a.XLSX"));
  EXPECT_TRUE(IsWorkbookPath("b.xls"));
  EXPECT_FALSE(IsWorkbookPath("c.csv"));
}

TEST(ListSave, SaveIntoReadOnlyFolderIsReportedAndKeepsTheOldFile) {
  const auto layout = ListSaveLayoutFor(0, "20240228", kStart, kEnd);
  TempDir dir;
  for (const char* name : {"old.xlsx", "old.txt"}) {
    const std::string path = dir.File(name);
    WriteFileBytes(path, "the old file");
    // Without write permission on the folder no entry can be created, renamed or removed in it.
    // The old file's own mode is not changed, so a save that wrote straight into it could still
    // damage it.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    wxString error;
    bool saved;
    {
      // The guard covers the save alone and is gone before the folder's mode is set back.
      NoPermissionOverride guard;
      saved = SaveList(path, *layout, WideList(2), error);
    }
    // Set back before the checks, so the next name's old file can be written in the same folder.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    EXPECT_FALSE(saved) << name;
    EXPECT_NE(error.Find(name), wxNOT_FOUND) << error;
    EXPECT_EQ(ReadFileBytes(path), "the old file") << name;
  }
}

}  // namespace
}  // namespace vigil
