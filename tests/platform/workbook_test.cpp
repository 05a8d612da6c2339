/*
 * Checks the reading and writing of xlsx workbooks against an independent program, so that an
 * error made alike in reading and writing cannot go unnoticed. The peer script either dumps a book
 * that the tests saved or makes one for them to load. Further tests cover appending by loading,
 * adding a row and saving again, the difference between a missing and a damaged file, failed
 * saves, and the rules for sheet names.
 */
#include "platform/workbook.h"

#include "platform/codepage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace vigil {
namespace {

// Runs the openpyxl peer and returns what it printed.
std::string RunPeer(const std::string& command, const std::string& path) {
  const std::string script = test::RequireEnv("VIGIL_SOURCE_DIR") + "/tests/platform/xlsx_peer.py";
  std::string line = "/usr/bin/python3 '" + script + "' " + command + " '" + path + "'";
  // The shell runs the line, so the quotes around the script and the path keep blanks in them from
  // splitting the arguments.
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return std::string();
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // A peer that ends with an error fails the test, but what it printed is still returned for the
  // caller's comparison.
  EXPECT_EQ(pclose(pipe), 0) << line;
  return out;
}

TEST(Workbook, WrittenBookReadsBackInAnIndependentReader) {
  test::TempDir dir;
  Workbook book;
  WorkbookSheet* sheet = book.AddSheet("MXVigilClient Logs");
  ASSERT_NE(sheet, nullptr);
  sheet->SetPaper(9);
  sheet->SetAutoFitArea(0, 0, -1, -1);
  ASSERT_TRUE(sheet->WriteStr(0, 0, "2025/02/03"));
  // Column 1 is skipped on purpose of the check: the dump below lists only the cells that were
  // written, with no filler for the gap.
  ASSERT_TRUE(sheet->WriteNum(0, 2, 20));
  ASSERT_TRUE(sheet->WriteStr(0, 3, FromUtf8("\xE7\xAE\xA1\xE7\x90\x86\xE5\x93\xA1")));
  // The markup characters and quotes must be escaped in the file's XML and come back unchanged.
  ASSERT_TRUE(sheet->WriteStr(1, 4, "Change PIN <&> \"x\""));
  ASSERT_TRUE(book.Save(dir.File("log.xlsx")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("log.xlsx.~tmp")));

  EXPECT_EQ(RunPeer("dump", dir.File("log.xlsx")),
            "[{\"name\": \"MXVigilClient Logs\", \"paper\": 9, \"cells\": "
            "[[0, 0, \"2025/02/03\"], [0, 2, 20], [0, 3, \"\xE7\xAE\xA1\xE7\x90\x86\xE5\x93\xA1\"], "
            "[1, 4, \"Change PIN <&> \\\"x\\\"\"]]}]\n");
}

TEST(Workbook, LoadsABookWrittenByAnIndependentWriter) {
  test::TempDir dir;
  RunPeer("make", dir.File("peer.xlsx"));
  Workbook book;
  ASSERT_EQ(book.Load(dir.File("peer.xlsx")), Workbook::LoadResult::Loaded) << book.ErrorMessage();
  ASSERT_EQ(book.SheetCount(), 2);
  WorkbookSheet* doors = book.GetSheet(0);
  EXPECT_EQ(doors->Name(), "Doors");
  EXPECT_EQ(doors->Cell(0, 0).text, FromUtf8("\xE5\xA4\xA7\xE9\x96\x80"));
  EXPECT_EQ(doors->Cell(0, 1).type, WorkbookCell::Type::Number);
  EXPECT_DOUBLE_EQ(doors->Cell(0, 1).number, 12.5);
  EXPECT_EQ(doors->Cell(2, 2).text, "O'Brien");
  EXPECT_DOUBLE_EQ(doors->Cell(4, 27).number, -3);
  EXPECT_EQ(doors->Cell(1, 1).type, WorkbookCell::Type::Empty);
  // Both limits are one past the last cell used: the cell at row 4, column 27 gives 5 and 28.
  EXPECT_EQ(doors->LastRow(), 5);
  EXPECT_EQ(doors->LastCol(), 28);
  EXPECT_EQ(book.GetSheet(1)->Cell(0, 0).text, "line\nbreak");
  EXPECT_EQ(book.GetSheet(2), nullptr);
}

TEST(Workbook, AppendedRowKeepsEveryEarlierRow) {
  test::TempDir dir;
  const std::string path = dir.File("log.xlsx");
  for (int i = 0; i < 3; ++i) {
    Workbook book;
    WorkbookSheet* sheet = nullptr;
    // The first pass finds no file and starts a new book; the later passes load what the pass
    // before saved.
    if (book.Load(path) == Workbook::LoadResult::Loaded) sheet = book.GetSheet(0);
    else sheet = book.AddSheet("Log");
    ASSERT_NE(sheet, nullptr);
    // As this is one past the last used row, it is also the place for the next one: 0 on an empty
    // sheet, then 1, then 2.
    int row = sheet->LastRow();
    EXPECT_EQ(row, i);
    sheet->WriteNum(row, 0, i);
    ASSERT_TRUE(book.Save(path));
  }
  EXPECT_EQ(RunPeer("dump", path),
            "[{\"name\": \"Log\", \"paper\": null, \"cells\": [[0, 0, 0], [1, 0, 1], [2, 0, 2]]}]\n");
}

TEST(Workbook, MissingAndDamagedFilesAreToldApart) {
  test::TempDir dir;
  Workbook book;
  EXPECT_EQ(book.Load(dir.File("none.xlsx")), Workbook::LoadResult::Missing);
  test::WriteFileBytes(dir.File("text.xlsx"), "not a zip file at all");
  EXPECT_EQ(book.Load(dir.File("text.xlsx")), Workbook::LoadResult::Unreadable);
  EXPECT_FALSE(book.ErrorMessage().empty());
  // A zip that is not a workbook.
  RunPeer("make", dir.File("peer.xlsx"));
  std::string bytes = test::ReadFileBytes(dir.File("peer.xlsx"));
  // A zip keeps its directory of entries at the end, so half of the file still starts like a zip
  // but cannot be opened as one.
  test::WriteFileBytes(dir.File("cut.xlsx"), bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(book.Load(dir.File("cut.xlsx")), Workbook::LoadResult::Unreadable);
}

TEST(Workbook, FailedSaveLeavesTheOldFileUntouched) {
  test::TempDir dir;
  RunPeer("make", dir.File("peer.xlsx"));
  const std::string before = test::ReadFileBytes(dir.File("peer.xlsx"));
  Workbook book;
  book.AddSheet("New");
  // The target is a folder: the finished temporary file cannot replace it.
  std::filesystem::create_directory(dir.File("folder.xlsx"));
  EXPECT_FALSE(book.Save(dir.File("folder.xlsx")));
  // The failed save must also take away the temporary it had written beside the target.
  EXPECT_FALSE(std::filesystem::exists(dir.File("folder.xlsx.~tmp")));
  // A folder that does not exist.
  EXPECT_FALSE(book.Save(dir.File("missing/peer.xlsx")));
  EXPECT_EQ(test::ReadFileBytes(dir.File("peer.xlsx")), before);
}

TEST(Workbook, SheetNamesFollowTheFileFormatRules) {
  Workbook book;
  EXPECT_NE(book.AddSheet("Jan-2025"), nullptr);
  // Names that differ only in case count as the same, so this one is refused as a duplicate.
  EXPECT_EQ(book.AddSheet("jan-2025"), nullptr);
  EXPECT_EQ(book.AddSheet(""), nullptr);
  EXPECT_EQ(book.AddSheet("a/b"), nullptr);
  // A name may have at most 31 characters: 32 are refused and 31 are taken.
  EXPECT_EQ(book.AddSheet(wxString('x', 32)), nullptr);
  EXPECT_NE(book.AddSheet(wxString('x', 31)), nullptr);
  // Only the two accepted names made sheets; a refused name adds none.
  EXPECT_EQ(book.SheetCount(), 2);
}

}  // namespace
}  // namespace vigil
