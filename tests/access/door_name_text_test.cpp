// The "AreaDoorName" text form: export and import over the record store in both
// storage modes; malformed lines that are passed over while the rest is imported, and
// files that cannot be read whole, which must leave every name as it was.
#include "access/doorname/door_name_text.h"
#include "access_store_fixture.h"
#include "platform/utf16_field.h"

#include <sys/stat.h>

#include <algorithm>

namespace vigil::test {
namespace {

class DoorNameText : public AccessStoreTest {
 protected:
  void SetUp() override {
    AccessStoreTest::SetUp();
    m_store.SetDoorName(0, 1, "Lobby");
    m_store.SetDoorName(0, 2, "Main Entrance");
    m_store.SetDoorName(3, 17, wxString::FromUTF8("東側機房"));
    m_store.SetDoorName(15, 255, "ABCDEFGHIJKLMNOPQRSTU");
    m_store.SetDoorName(9, 128, "Loading,Dock");
    ASSERT_TRUE(m_messages.Texts().empty());
  }
  std::string Name(int area, int door) {
    return LoadU16Field(m_store.GetDoorName(uint8_t(area), uint8_t(door)), 22).ToStdString(wxConvUTF8);
  }
  wxString Path(const char* name) { return wxString::FromUTF8(m_tmp.File(name)); }
  bool Import(const char* file, std::vector<TextFormError>& skipped, TextFormError& error) {
    return ImportDoorNameText(m_store, Path(file), skipped, error);
  }
  std::string Export() {
    TextFormError error;
    EXPECT_TRUE(ExportDoorNameText(m_store, Path("AreaDoorName.txt"), error)) << error.Describe();
    return ReadFileBytes(m_tmp.File("AreaDoorName.txt"));
  }
};

TEST_P(DoorNameText, ExportWritesHeaderAndNamedDoorsInOrder) {
  const std::string namesInStore = SqlMode() ? "ABCDEFGHIJKLMNOPQRST" : "ABCDEFGHIJKLMNOPQRSTU";
  EXPECT_EQ("Area#,Door#,Name\r\n00,001,Lobby\r\n00,002,Main Entrance\r\n03,017,東側機房\r\n"
            "09,128,Loading,Dock\r\n15,255," + namesInStore + "\r\n",
            Export());
}

TEST_P(DoorNameText, ExportThenImportLeavesTheStoreByteIdentical) {
  Export();
  const std::string before = StoredDoorNames();
  TextFormError error;
  std::vector<TextFormError> skipped;
  ASSERT_TRUE(Import("AreaDoorName.txt", skipped, error)) << error.Describe();
  EXPECT_TRUE(skipped.empty());
  EXPECT_EQ(before, StoredDoorNames());
  EXPECT_EQ("Main Entrance", Name(0, 2));
  EXPECT_EQ("東側機房", Name(3, 17));
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_P(DoorNameText, HeaderOnlyFileLeavesEveryDoorWithoutName) {
  WriteFileBytes(m_tmp.File("only.txt"), "Area#,Door#,Name\r\n");
  TextFormError error;
  std::vector<TextFormError> skipped;
  ASSERT_TRUE(Import("only.txt", skipped, error)) << error.Describe();
  for (auto [area, door] : {std::pair{0, 1}, {0, 2}, {3, 17}, {9, 128}, {15, 255}})
    EXPECT_EQ("", Name(area, door)) << area << "." << door;
}

// Numbers written by hand: blanks before a number and fewer digits than the export's.
TEST_P(DoorNameText, BlanksBeforeNumbersAndShortNumbersAreRead) {
  WriteFileBytes(m_tmp.File("loose.txt"), "Area#,Door#,Name\r\n 5, 6,Hall\r\n7,8,Gate\r\n\t1,\t010,Yard\r\n");
  TextFormError error;
  std::vector<TextFormError> skipped;
  ASSERT_TRUE(Import("loose.txt", skipped, error)) << error.Describe();
  EXPECT_TRUE(skipped.empty()) << DescribeSkippedLines(skipped);
  EXPECT_EQ("Hall", Name(5, 6));
  EXPECT_EQ("Gate", Name(7, 8));
  EXPECT_EQ("Yard", Name(1, 10));
}

TEST_P(DoorNameText, Utf16FileIsImported) {
  std::u16string text = u"\xFEFF" u"Area#,Door#,Name\r\n04,010,Gate\r\n";
  WriteFileBytes(m_tmp.File("wide.txt"), std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  TextFormError error;
  std::vector<TextFormError> skipped;
  ASSERT_TRUE(Import("wide.txt", skipped, error)) << error.Describe();
  EXPECT_EQ("Gate", Name(4, 10));
  EXPECT_EQ("", Name(0, 1));
}

// Each malformed line is put into a good export at its own place; the import passes
// over exactly these lines, by number and reason, and stores every exported name.
const struct {
  const char* line;
  const char* reason;
} kMalformedNameLines[] = {
    {"16,001,Hall", "area 16 is outside 0 to 15"},
    {"03,300,Hall", "door 300 is outside 0 to 255"},
    {"Lobby;0;1", "the line is not \"area,door,name\""},
    {"xx,001,Hall", "the line is not \"area,door,name\""},
    {"05;006,Side", "the line is not \"area,door,name\""},
    {"-1,001,Minus", "area -1 is outside 0 to 15"},
    {"05,006,", "the line has no name"},
};

TEST_P(DoorNameText, MalformedLinesAreSkippedByNumberAndTheRestImported) {
  std::vector<std::string> lines = SplitLines(Export());
  const std::string exported = StoredDoorNames();
  // Lines 2, 4, 6, ... of the new file: before, between and after the good lines, the
  // rest at the end.
  std::vector<int> lineNumbers;
  for (size_t i = 0; i < std::size(kMalformedNameLines); ++i) {
    const size_t at = std::min(1 + 2 * i, lines.size());
    lines.insert(lines.begin() + long(at), kMalformedNameLines[i].line);
    lineNumbers.push_back(int(at) + 1);
  }
  WriteFileBytes(m_tmp.File("mixed.txt"), JoinLines(lines));
  m_store.SetDoorName(7, 7, "Stale");
  TextFormError error;
  std::vector<TextFormError> skipped;
  ASSERT_TRUE(Import("mixed.txt", skipped, error)) << error.Describe();
  ASSERT_EQ(std::size(kMalformedNameLines), skipped.size());
  for (size_t i = 0; i < skipped.size(); ++i) {
    EXPECT_EQ(lineNumbers[i], skipped[i].line) << kMalformedNameLines[i].line;
    EXPECT_EQ(kMalformedNameLines[i].reason, skipped[i].reason.ToStdString());
  }
  EXPECT_EQ(exported, StoredDoorNames());
  EXPECT_EQ("", Name(7, 7));
  EXPECT_EQ("Main Entrance", Name(0, 2));
}

TEST(DoorNameSkippedLines, MessageListsTwentyLinesThenHowManyMore) {
  std::vector<TextFormError> skipped(23);
  for (size_t i = 0; i < skipped.size(); ++i) skipped[i].Set(int(i) + 2, "why");
  const std::string text = DescribeSkippedLines(skipped).ToStdString();
  EXPECT_EQ(0u, text.find("Line 2: why\nLine 3: why\n"));
  EXPECT_NE(std::string::npos, text.find("Line 21: why\n... and 3 more lines\n"));
  EXPECT_EQ(std::string::npos, text.find("Line 22"));
}

// A file that cannot be read whole is no list to import from.
const struct {
  const char* what;
  int failingLine;
  // Turns the lines of a good export into the damaged file's bytes.
  std::string (*damage)(std::vector<std::string> lines);
} kUnreadableNameFiles[] = {
    {"line of 10,000 characters", 3,
     [](std::vector<std::string> l) { l.insert(l.begin() + 2, "05,005," + std::string(9993, 'N')); return JoinLines(l); }},
    {"empty file", 1, [](std::vector<std::string>) { return std::string(); }},
};

TEST_P(DoorNameText, UnreadableFileChangesNothingAndNamesTheLine) {
  const std::vector<std::string> good = SplitLines(Export());
  const std::string before = StoredDoorNames();
  for (const auto& c : kUnreadableNameFiles) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(m_tmp.File("bad.txt"), c.damage(good));
    TextFormError error;
    std::vector<TextFormError> skipped;
    EXPECT_FALSE(Import("bad.txt", skipped, error));
    EXPECT_EQ(c.failingLine, error.line) << error.Describe();
    EXPECT_EQ(before, StoredDoorNames());
  }
  EXPECT_EQ("Lobby", Name(0, 1));
}

// A last line without a line end (as many editors save a file) is a line: read to the
// end of the file, in each encoding the form is read in.
TEST_P(DoorNameText, LastLineWithoutALineEndIsImported) {
  std::string exported = Export();
  const std::string before = StoredDoorNames();
  ASSERT_EQ("\r\n", exported.substr(exported.size() - 2));
  exported.resize(exported.size() - 2);
  const std::u16string wide = u"\xFEFF" u"Area#,Door#,Name\r\n04,010,Gate\r\n15,255,Last";
  const struct {
    const char* file;
    std::string bytes;
    int area, door;
    const char* name;  // of the last line's door after the import
  } cases[] = {
      {"wide.txt", std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2), 15, 255, "Last"},
      {"utf8.txt", exported, 15, 255, SqlMode() ? "ABCDEFGHIJKLMNOPQRST" : "ABCDEFGHIJKLMNOPQRSTU"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFileBytes(m_tmp.File(c.file), c.bytes);
    TextFormError error;
    std::vector<TextFormError> skipped;
    ASSERT_TRUE(Import(c.file, skipped, error)) << error.Describe();
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(c.name, Name(c.area, c.door));
  }
  EXPECT_EQ(before, StoredDoorNames());
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_P(DoorNameText, MissingFileChangesNothing) {
  const std::string before = StoredDoorNames();
  TextFormError error;
  std::vector<TextFormError> skipped;
  EXPECT_FALSE(Import("absent.txt", skipped, error));
  EXPECT_NE(std::string::npos, error.Describe().find("No such file")) << error.Describe();
  EXPECT_EQ(before, StoredDoorNames());
}

TEST_P(DoorNameText, ExportThatCannotBeWrittenIsReported) {
  for (const char* path : {"/dev/full", "/nonexistent-folder/AreaDoorName.txt"}) {
    TextFormError error;
    EXPECT_FALSE(ExportDoorNameText(m_store, path, error)) << path;
    EXPECT_NE(std::string::npos, error.Describe().find(path)) << error.Describe();
  }
  // A device is written into, never replaced by a file renamed over it.
  struct stat device {};
  ASSERT_EQ(::stat("/dev/full", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode)) << "/dev/full was replaced by a plain file";
}

INSTANTIATE_TEST_SUITE_P(Modes, DoorNameText, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
