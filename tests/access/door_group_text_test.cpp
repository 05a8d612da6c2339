// The "DoorGroup" text form and the door-group database file over the record store in
// both storage modes; imports that stop at a faulty line with the groups before it
// stored, and files that cannot be read whole, which must leave every group as it was.
#include "access/doorgroup/door_group_database_file.h"
#include "access/doorgroup/door_group_text.h"
#include "access_store_fixture.h"

#include <cstring>
#include <filesystem>

namespace vigil::test {
namespace {

class DoorGroupText : public AccessStoreTest {
 protected:
  void SetUp() override {
    AccessStoreTest::SetUp();
    SetGroup(1, 0, 5, {{0, 0}, {0, 31}, {3, 17}});
    SetGroup(2, 0x80 | 7, 63, {{15, 255}, {15, 0}, {7, 128}});  // holiday bit, link 7
    SetGroup(7, 131, 2, {{1, 1}});
    SetGroup(9, 4, 9, {});  // no doors: a header line only
    SetGroup(255, 0, 0, {{8, 8}});
    m_areaNames.fill("Area");
    m_areaNames[3] = wxString::FromUTF8("北棟");
    m_shown = *m_store.GetAreaDoorGroup(Conn(), 7);
    ASSERT_TRUE(m_messages.Texts().empty());
  }
  wxString Path(const char* name) { return wxString::FromUTF8(m_tmp.File(name)); }
  std::string Export() {
    TextFormError error;
    EXPECT_TRUE(ExportDoorGroupText(m_store, Conn(), Path("DoorGroup.txt"), m_shown, m_areaNames, error))
        << error.Describe();
    return ReadFileBytes(m_tmp.File("DoorGroup.txt"));
  }
  AreaDoorGroupRecord Stored(unsigned group) { return *m_store.GetAreaDoorGroup(Conn(), group); }
  bool Import(const char* file, TextFormError& stoppedAt, TextFormError& error) {
    return ImportDoorGroupText(m_store, Conn(), Path(file), stoppedAt, error);
  }

  AreaNames m_areaNames;
  AreaDoorGroupRecord m_shown{};
};

TEST_P(DoorGroupText, ExportWritesHeadersAndDoorLines) {
  const std::vector<std::string> lines = SplitLines(Export());
  // Groups with doors (0 = the shown group 7, 1, 2, 7, 255) take 145 lines, others one.
  ASSERT_EQ(5u * 145 + 251, lines.size());
  EXPECT_EQ("#DoorGroup,000,Link,131,Level,002", lines[0]);
  EXPECT_EQ("#DoorGroup,001,Link,000,Level,005", lines[145]);
  EXPECT_EQ(";Area,00:Area", lines[146]);
  std::string doors0to31 = "000:Y,";
  for (int door = 1; door < 31; ++door) doors0to31 += "x,";
  EXPECT_EQ(doors0to31 + "Y,", lines[147]);
  EXPECT_EQ(68u, lines[147].size());
  EXPECT_EQ(";Area,03:北棟", lines[146 + 3 * 9]);
  EXPECT_EQ("#DoorGroup,002,Link,135,Level,063", lines[290]);
  EXPECT_EQ("#DoorGroup,009,Link,004,Level,009", lines[4 * 145 + 5]);
  EXPECT_EQ("#DoorGroup,010,Link,000,Level,000", lines[4 * 145 + 6]);
}

TEST_P(DoorGroupText, ExportThenImportLeavesTheStoreByteIdentical) {
  Export();
  const std::string before = StoredDoorGroups();
  TextFormError error, stoppedAt;
  ASSERT_TRUE(Import("DoorGroup.txt", stoppedAt, error)) << error.Describe();
  EXPECT_EQ(0, stoppedAt.line) << stoppedAt.Describe();
  EXPECT_EQ(-1, m_store.AreaDoorGroupNumber());
  EXPECT_EQ(before, StoredDoorGroups());
  EXPECT_EQ(0x87, Stored(2).linkHoliday);
  EXPECT_EQ(0x80, Stored(2).doorBits[32 * 15 + 31]);
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_P(DoorGroupText, ImportStoresGroupsWithAreaLinesOnly) {
  WriteFileBytes(m_tmp.File("in.txt"),
                 "#DoorGroup,009,Link,000,Level,001\r\n"       // header only: group 9 stays
                 "#DoorGroup,004,Link,128,Level,003\r\n"
                 ";Area,02:x\r\n"
                 "032:x,Y,y,X,Y,\r\n"                          // doors 33 and 34 of area 2
                 "#DoorGroup,000,Link,000,Level,000\r\n;Area,01:\r\n000:Y,\r\n"    // no group
                 "#DoorGroup,300,Link,000,Level,000\r\n;Area,01:\r\n000:Y,\r\n");  // no group
  const AreaDoorGroupRecord group9 = Stored(9);
  TextFormError error, stoppedAt;
  ASSERT_TRUE(Import("in.txt", stoppedAt, error)) << error.Describe();
  EXPECT_EQ(0, stoppedAt.line) << stoppedAt.Describe();
  const AreaDoorGroupRecord group9After = Stored(9);
  EXPECT_EQ(0, std::memcmp(&group9, &group9After, sizeof group9));
  const AreaDoorGroupRecord four = Stored(4);
  EXPECT_EQ(128, four.linkHoliday);
  EXPECT_EQ(3, four.level);
  AreaDoorGroupRecord expected{};
  expected.linkHoliday = 128;
  expected.level = 3;
  expected.doorBits[64 + 4] = 0x06;
  EXPECT_EQ(0, std::memcmp(&expected, &four, sizeof four));
  EXPECT_EQ(0, Stored(0).doorBits[32]);
}

// A group the store refuses is told by the store alone, and the import goes on: the
// groups before and after it are stored.
TEST_P(DoorGroupText, AGroupTheStoreRefusesIsToldByTheStoreAndTheImportGoesOn) {
  if (!SqlMode()) GTEST_SKIP() << "the database refuses one group";
  for (const char* statement : {"INSERT", "UPDATE"})
    m_db->Exec(wxString::Format("CREATE TRIGGER refuse_group_5_%s BEFORE %s ON Tbl_AreaDoorGroup FOR EACH ROW "
                                "BEGIN IF NEW.Dgroup = 5 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                "'group 5 refused'; END IF; END",
                                statement, statement));
  const AreaDoorGroupRecord five = Stored(5);
  WriteFileBytes(m_tmp.File("in.txt"),
                 "#DoorGroup,003,Link,000,Level,001\r\n;Area,00:x\r\n000:Y,\r\n"
                 "#DoorGroup,005,Link,000,Level,002\r\n;Area,00:x\r\n000:x,Y,\r\n"
                 "#DoorGroup,007,Link,000,Level,003\r\n;Area,00:x\r\n000:x,x,Y,\r\n");
  TextFormError error, stoppedAt;
  EXPECT_TRUE(Import("in.txt", stoppedAt, error)) << error.Describe();
  EXPECT_EQ(0, stoppedAt.line) << stoppedAt.Describe();
  ASSERT_FALSE(m_messages.Texts().empty());
  for (const std::string& text : m_messages.Texts()) EXPECT_NE(std::string::npos, text.find("group 5 refused")) << text;
  EXPECT_EQ(0x01, Stored(3).doorBits[0]);
  EXPECT_EQ(1, Stored(3).level);
  const AreaDoorGroupRecord fiveAfter = Stored(5);
  EXPECT_EQ(0, std::memcmp(&five, &fiveAfter, sizeof five));
  EXPECT_EQ(0x04, Stored(7).doorBits[0]);
  EXPECT_EQ(3, Stored(7).level);
}

// Each fault is put into the block of group 2 (file lines 291-435) of a good export:
// the import stores group 1 before it, and neither group 2 nor the later group 255.
const struct {
  const char* what;
  int faultyLine;
  const char* reason;
  std::string (*damage)(std::vector<std::string> lines);
} kGroupFileFaults[] = {
    {"header without numbers", 291, "the header is not",
     [](std::vector<std::string> l) { l[290] = "#DoorGroup,two"; return JoinLines(l); }},
    {"header with link 256", 291, "link 256 or level 0 is outside 0 to 255",
     [](std::vector<std::string> l) { l[290] = "#DoorGroup,002,Link,256,Level,000"; return JoinLines(l); }},
    {"area 16", 293, "area 16 is outside 0 to 15",
     [](std::vector<std::string> l) { l[292] = ";Area,16:Area"; return JoinLines(l); }},
    {"area line without number", 293, "the area line has no area number",
     [](std::vector<std::string> l) { l[292] = ";Area,:Area"; return JoinLines(l); }},
    {"door 300", 294, "door 300 is outside 0 to 255",
     [](std::vector<std::string> l) { l[293] = "300:Y,"; return JoinLines(l); }},
    {"marks past door 255", 300, "the line marks doors beyond door 255",
     [](std::vector<std::string> l) { l[299] += "Y,"; return JoinLines(l); }},
};

TEST_P(DoorGroupText, FaultyLineEndsTheImportWithTheGroupsBeforeItStored) {
  const std::vector<std::string> good = SplitLines(Export());
  const AreaDoorGroupRecord exported1 = Stored(1);
  for (const auto& c : kGroupFileFaults) {
    SCOPED_TRACE(c.what);
    for (unsigned g : {1u, 2u, 255u}) SetGroup(g, 0, 1, {{4, 4}});
    const AreaDoorGroupRecord changed = Stored(2);
    WriteFileBytes(m_tmp.File("bad.txt"), c.damage(good));
    TextFormError error, stoppedAt;
    ASSERT_TRUE(Import("bad.txt", stoppedAt, error)) << error.Describe();
    EXPECT_EQ(c.faultyLine, stoppedAt.line) << stoppedAt.Describe();
    EXPECT_NE(std::string::npos, stoppedAt.reason.ToStdString().find(c.reason)) << stoppedAt.Describe();
    const AreaDoorGroupRecord group1 = Stored(1), group2 = Stored(2), group255 = Stored(255);
    EXPECT_EQ(0, std::memcmp(&exported1, &group1, sizeof group1));
    EXPECT_EQ(0, std::memcmp(&changed, &group2, sizeof group2));
    EXPECT_EQ(0, std::memcmp(&changed, &group255, sizeof group255));
  }
}

// Files from which nothing can be imported.
const struct {
  const char* what;
  int failingLine;
  std::string (*damage)(std::vector<std::string> lines);
} kUnreadableGroupFiles[] = {
    {"line of 10,000 characters", 151,
     [](std::vector<std::string> l) { l[150] = "000:" + std::string(9996, 'x'); return JoinLines(l); }},
    {"first header without numbers", 1,
     [](std::vector<std::string> l) { l[0] = "#DoorGroup,zero"; return JoinLines(l); }},
    {"no door-group header", 1,
     [](std::vector<std::string> l) { l[0] = "Area#,Door#,Name"; return JoinLines(l); }},
};

TEST_P(DoorGroupText, UnreadableFileChangesNothingAndNamesTheLine) {
  const std::vector<std::string> good = SplitLines(Export());
  const std::string before = StoredDoorGroups();
  for (const auto& c : kUnreadableGroupFiles) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.damage(good);
    WriteFileBytes(m_tmp.File("bad.txt"), bytes);
    TextFormError error, stoppedAt;
    EXPECT_FALSE(Import("bad.txt", stoppedAt, error));
    EXPECT_EQ(c.failingLine, error.line) << error.Describe();
    EXPECT_EQ(before, StoredDoorGroups());
  }
}

// A last line without a line end (as many editors save a file) is a line: the export
// without its final line end imports whole.
TEST_P(DoorGroupText, LastLineWithoutALineEndIsImported) {
  std::string exported = Export();
  ASSERT_EQ("\r\n", exported.substr(exported.size() - 2));
  // The last line holds doors 224-255 of area 15 of group 255: its last door is let in.
  ASSERT_EQ("x,", exported.substr(exported.size() - 4, 2));
  exported.replace(exported.size() - 4, 4, "Y,");
  const AreaDoorGroupRecord group2 = Stored(2);
  WriteFileBytes(m_tmp.File("unended.txt"), exported);
  TextFormError error, stoppedAt;
  ASSERT_TRUE(Import("unended.txt", stoppedAt, error)) << error.Describe();
  EXPECT_EQ(0, stoppedAt.line) << stoppedAt.Describe();
  const AreaDoorGroupRecord group255 = Stored(255);
  EXPECT_EQ(0x80, group255.doorBits[32 * 15 + 31]);
  EXPECT_EQ(0x01, group255.doorBits[32 * 8 + 1]);
  const AreaDoorGroupRecord group2After = Stored(2);
  EXPECT_EQ(0, std::memcmp(&group2, &group2After, sizeof group2));
  EXPECT_TRUE(m_messages.Texts().empty());
}

// An empty file or an empty first line ends the import: nothing stored, nothing to tell.
// A file that cannot be opened is named in the editor's words.
TEST_P(DoorGroupText, EmptyFilesEndTheImportAndAMissingOneCannotBeOpened) {
  const std::string before = StoredDoorGroups();
  for (const char* bytes : {"", "\r\n#DoorGroup,003,Link,000,Level,004\r\n;Area,03:x\r\n000:Y,\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    WriteFileBytes(m_tmp.File("empty.txt"), bytes);
    TextFormError error, stoppedAt;
    EXPECT_TRUE(Import("empty.txt", stoppedAt, error)) << error.Describe();
    EXPECT_EQ(0, stoppedAt.line);
    EXPECT_EQ(before, StoredDoorGroups());
  }
  TextFormError error, stoppedAt;
  EXPECT_FALSE(Import("missing.txt", stoppedAt, error));
  EXPECT_EQ(0, error.line);
  EXPECT_TRUE(error.reason.StartsWith("Cannot open Door Group file !\n")) << error.reason;
  EXPECT_NE(wxString::npos, error.reason.find("missing.txt: ")) << error.reason;
  EXPECT_EQ(before, StoredDoorGroups());
  EXPECT_TRUE(m_messages.Texts().empty());
}

// An export that cannot read every group (the database lost its table) is refused, and
// the file chosen keeps what it held, not the groups written before the failure.
TEST_P(DoorGroupText, AnExportThatCannotReadEveryGroupLeavesTheFileThere) {
  if (!SqlMode()) GTEST_SKIP() << "the database loses the groups' table";
  const std::string path = m_tmp.File("DoorGroup.txt");
  WriteFileBytes(path, "an earlier export\r\n");
  m_db->Exec("RENAME TABLE Tbl_AreaDoorGroup TO Tbl_AreaDoorGroup_away");
  TextFormError error;
  const bool exported = ExportDoorGroupText(m_store, Conn(), Path("DoorGroup.txt"), m_shown, m_areaNames, error);
  m_db->Exec("RENAME TABLE Tbl_AreaDoorGroup_away TO Tbl_AreaDoorGroup");
  EXPECT_FALSE(exported);
  EXPECT_NE(std::string::npos, error.Describe().find("could not be read")) << error.Describe();
  EXPECT_EQ(ReadFileBytes(path), "an earlier export\r\n");
  EXPECT_FALSE(std::filesystem::exists(path + "tmp")) << "no temporary file left";
  m_messages.Clear();
}

TEST_P(DoorGroupText, DatabaseFileHoldsShownRecordThenGroups) {
  TextFormError error;
  ASSERT_TRUE(SaveDoorGroupDatabase(m_store, Conn(), Path("copy.grp"), m_shown, error)) << error.Describe();
  const std::string bytes = ReadFileBytes(m_tmp.File("copy.grp"));
  ASSERT_EQ(131584u, bytes.size());
  EXPECT_EQ(0, std::memcmp(bytes.data(), &m_shown, 514));
  for (unsigned g : {1u, 2u, 9u, 255u}) {
    const AreaDoorGroupRecord rec = Stored(g);
    EXPECT_EQ(0, std::memcmp(bytes.data() + g * 514, &rec, 514)) << g;
  }
  if (!SqlMode()) {
    EXPECT_EQ(StoredDoorGroups().substr(514), bytes.substr(514));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DoorGroupText, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
