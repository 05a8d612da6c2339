// The "AreaDoorName" text form: export and import over the record store in both
// storage modes, and imports of damaged files that must leave every name as it was.
#include "access/doorname/door_name_text.h"
#include "access_store_fixture.h"
#include "platform/utf16_field.h"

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
  ASSERT_TRUE(ImportDoorNameText(m_store, Path("AreaDoorName.txt"), error)) << error.Describe();
  EXPECT_EQ(before, StoredDoorNames());
  EXPECT_EQ("Main Entrance", Name(0, 2));
  EXPECT_EQ("東側機房", Name(3, 17));
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_P(DoorNameText, HeaderOnlyFileLeavesEveryDoorWithoutName) {
  WriteFileBytes(m_tmp.File("only.txt"), "Area#,Door#,Name\r\n");
  TextFormError error;
  ASSERT_TRUE(ImportDoorNameText(m_store, Path("only.txt"), error)) << error.Describe();
  for (auto [area, door] : {std::pair{0, 1}, {0, 2}, {3, 17}, {9, 128}, {15, 255}})
    EXPECT_EQ("", Name(area, door)) << area << "." << door;
}

TEST_P(DoorNameText, Utf16FileIsImported) {
  std::u16string text = u"\xFEFF" u"Area#,Door#,Name\r\n04,010,Gate\r\n";
  WriteFileBytes(m_tmp.File("wide.txt"), std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  TextFormError error;
  ASSERT_TRUE(ImportDoorNameText(m_store, Path("wide.txt"), error)) << error.Describe();
  EXPECT_EQ("Gate", Name(4, 10));
  EXPECT_EQ("", Name(0, 1));
}

struct DamagedFile {
  const char* what;
  int failingLine;
  // Turns the lines of a good export into the damaged file's bytes.
  std::string (*damage)(std::vector<std::string> lines);
};

const DamagedFile kDamagedNameFiles[] = {
    {"area 16", 3,
     [](std::vector<std::string> l) { l.insert(l.begin() + 2, "16,001,Hall"); return JoinLines(l); }},
    {"door 300", 4,
     [](std::vector<std::string> l) { l.insert(l.begin() + 3, "03,300,Hall"); return JoinLines(l); }},
    {"line of 10,000 characters", 3,
     [](std::vector<std::string> l) { l.insert(l.begin() + 2, "05,005," + std::string(9993, 'N')); return JoinLines(l); }},
    {"cut in the middle", 4,
     [](std::vector<std::string> l) { const std::string all = JoinLines(l); return all.substr(0, all.find("東側") + 3); }},
    {"no area,door,name", 2,
     [](std::vector<std::string> l) { l.insert(l.begin() + 1, "Lobby;0;1"); return JoinLines(l); }},
    {"empty file", 1, [](std::vector<std::string>) { return std::string(); }},
};

TEST_P(DoorNameText, DamagedFileChangesNothingAndNamesTheLine) {
  const std::vector<std::string> good = SplitLines(Export());
  const std::string before = StoredDoorNames();
  for (const DamagedFile& c : kDamagedNameFiles) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(m_tmp.File("bad.txt"), c.damage(good));
    TextFormError error;
    EXPECT_FALSE(ImportDoorNameText(m_store, Path("bad.txt"), error));
    EXPECT_EQ(c.failingLine, error.line) << error.Describe();
    EXPECT_EQ(before, StoredDoorNames());
  }
  EXPECT_EQ("Lobby", Name(0, 1));
}

TEST_P(DoorNameText, MissingFileChangesNothing) {
  const std::string before = StoredDoorNames();
  TextFormError error;
  EXPECT_FALSE(ImportDoorNameText(m_store, Path("absent.txt"), error));
  EXPECT_NE(std::string::npos, error.Describe().find("No such file")) << error.Describe();
  EXPECT_EQ(before, StoredDoorNames());
}

TEST_P(DoorNameText, ExportThatCannotBeWrittenIsReported) {
  for (const char* path : {"/dev/full", "/nonexistent-folder/AreaDoorName.txt"}) {
    TextFormError error;
    EXPECT_FALSE(ExportDoorNameText(m_store, path, error)) << path;
    EXPECT_NE(std::string::npos, error.Describe().find(path)) << error.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DoorNameText, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
