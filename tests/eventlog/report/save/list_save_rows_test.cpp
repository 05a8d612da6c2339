// Saving a list from its row table: the rows kept as their events are made for the save
// alone and saved as the rows made and kept are; a save that meets a full disk says so
// and leaves the old file, and no temporary file, behind.
#include "eventlog/decode/event_decoder.h"
#include "eventlog/report/convert/day_text_convert.h"
#include "eventlog/report/save/list_save.h"
#include "event_test_data.h"
#include "platform/system_error.h"
#include "small_file_system.h"
#include "test_support.h"
#include "xlsx_peer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace vigil::test {
namespace {

// A day of `count` events of users 0 to 99, kept as their records.
class RowsOfADay : public ::testing::Test {
 protected:
  void SetUp() override {
    FillInstallation(lookup, doc);
    for (int u = 0; u < 100; ++u) lookup.AddUser(u, wxString::Format("User %d", u), wxString::Format("E%d", u), 1, 2);
    settings.maxUsers = lookup.maxUsers;
    decoder = std::make_unique<CEventDecoder>(record, rows, lookup, settings, doc);
  }
  void Decode(int count) {
    for (int n = 0; n < count; ++n) {
      // Every seventh is a refused card, whose row has no user columns.
      record = RecordBuilder()
                   .Code(n % 7 == 0 ? 3 : 11)
                   .User(uint16_t(n % 100))
                   .Time(8 + n / 3600 % 12, n / 60 % 60, n % 60)
                   .Build();
      decoder->DecodeEvent(uint64_t(n), uint64_t(n), false);
    }
  }
  std::vector<wxString> Titles() const {
    std::vector<wxString> titles;
    for (int c = 0; c < 11; ++c) titles.push_back(wxString::Format("T%d", c));
    return titles;
  }

  TableLookup lookup;
  EventDocumentState doc;
  EventDecoderSettings settings;
  EventRecord record{};
  EventRowTable rows;
  std::unique_ptr<CEventDecoder> decoder;
  TempDir dir;
};

TEST_F(RowsOfADay, RowsKeptAsTheirEventsSaveAsTheRowsMadeAndKept) {
  Decode(15000);
  const auto layout = ListSaveLayoutFor(0, "20260307", {2026, 3, 7}, {2026, 3, 7});
  ASSERT_TRUE(layout);
  wxString error;
  for (const char* extension : {".txt", ".xlsx"}) {
    SCOPED_TRACE(extension);
    const std::string fromRows = dir.File(std::string("rows") + extension);
    ASSERT_TRUE(SaveList(fromRows, *layout, RowTableContents(rows, Titles()), error)) << error;
    // The same list read a cell at a time through the texts the table makes and keeps.
    ListContents cells;
    cells.titles = Titles();
    cells.rowCount = rows.Count();
    cells.cell = [this](size_t row, int column) { return rows.Text(row, column); };
    const std::string fromCells = dir.File(std::string("cells") + extension);
    ASSERT_TRUE(SaveList(fromCells, *layout, cells, error)) << error;
    if (std::string(extension) == ".txt") {
      const std::string text = ReadFileBytes(fromRows);
      EXPECT_EQ(text, ReadFileBytes(fromCells));
      EXPECT_NE(text.find("0043 ,08:00:42,"), std::string::npos);
      EXPECT_NE(text.find("User 42"), std::string::npos);
      EXPECT_GT(text.size(), size_t(2) << 20) << "more than a block is written";
    } else {
      EXPECT_EQ(ReadWorkbookWithPeer(fromRows), ReadWorkbookWithPeer(fromCells));
    }
  }
  // The day's conversion reads the rows the same way.
  const std::string converted = dir.File("MSG20260307.TXT");
  ASSERT_TRUE(WriteConvertedDay(converted, 0, RowTableContents(rows, Titles()), error)) << error;
  EXPECT_NE(ReadFileBytes(converted).find("User 42"), std::string::npos);
}

TEST_F(RowsOfADay, AFullDiskIsReportedAndLeavesTheOldFileAndNoTemporaryOne) {
  SmallFileSystem disk(dir.File("disk"));
  if (!disk.Mounted()) GTEST_SKIP() << "no file system can be mounted here: " << SystemErrorText(disk.MountError());
  // About 3.2 MB of lines on a disk of 64 KiB: the disk is full while the first blocks
  // are written, long before the file is complete.
  Decode(25000);
  const auto layout = ListSaveLayoutFor(0, "20260307", {2026, 3, 7}, {2026, 3, 7});
  for (const char* name : {"old.txt", "old.xlsx", "MSG20260307.TXT"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.File(std::string("disk/") + name);
    WriteFileBytes(path, "the old file");
    wxString error;
    const bool saved = std::string(name).rfind("MSG", 0) == 0
                           ? WriteConvertedDay(path, 0, RowTableContents(rows, Titles()), error)
                           : SaveList(path, *layout, RowTableContents(rows, Titles()), error);
    EXPECT_FALSE(saved);
    EXPECT_NE(error.Find("Cannot write " + wxString::FromUTF8(path)), wxNOT_FOUND) << error;
    EXPECT_NE(error.Find(SystemErrorText(ENOSPC)), wxNOT_FOUND) << error;
    EXPECT_EQ(ReadFileBytes(path), "the old file");
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("disk")))
      EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << "a temporary file is left: " << entry.path();
  }
}

}  // namespace
}  // namespace vigil::test
