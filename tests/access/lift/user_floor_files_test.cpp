// The files of the per-user floor table: ".floor" with ".FlSel", the name lists and the
// controller table files, with the older lengths and damaged files.
#include "access/lift/user_floor_files.h"
#include "no_permission_override.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <sys/stat.h>

#include <string>

namespace vigil::test {
namespace {

class UserFloorFiles : public ::testing::Test {
 protected:
  wxString Path(const std::string& name) { return wxString::FromUTF8(m_tmp.File(name)); }
  TempDir m_tmp;
  MessageRecorder m_messages;
};

TEST_F(UserFloorFiles, FloorFileAndSelectionsRoundTrip) {
  FloorTable table(kUserFloorTableUsers);
  table.Set(0, 1, true);
  table.Set(19999, 64, true);
  LiftSelection selection{};
  selection[0] = 3;
  selection[35] = 36;
  TextFormError error;
  ASSERT_TRUE(SaveUserFloorFile(Path("site.floor"), table, selection, error)) << error.Describe();
  EXPECT_EQ(160000u, ReadFileBytes(m_tmp.File("site.floor")).size());
  const std::string sel = ReadFileBytes(m_tmp.File("site.FlSel"));
  ASSERT_EQ(144u, sel.size());
  EXPECT_EQ(std::string("\x03\0\0\0", 4), sel.substr(0, 4));

  FloorTable back(kUserFloorTableUsers);
  back.Set(5, 5, true);
  LiftSelection backSel{};
  ASSERT_TRUE(LoadUserFloorFile(Path("site.floor"), back, backSel, error)) << error.Describe();
  EXPECT_TRUE(table.Bytes() == back.Bytes());
  EXPECT_EQ(selection, backSel);
}

TEST_F(UserFloorFiles, OlderFourByteFormFillsFloors1To32OfUsers0To4999) {
  std::string bytes(80000, '\0');
  bytes[0] = '\x01';               // user 0, floor 1
  bytes[4 * 4999 + 3] = '\x80';    // user 4999, floor 32
  WriteFileBytes(m_tmp.File("old.floor"), bytes);
  FloorTable table(kUserFloorTableUsers);
  LiftSelection selection{};
  selection[2] = 7;  // no ".FlSel": kept
  TextFormError error;
  ASSERT_TRUE(LoadUserFloorFile(Path("old.floor"), table, selection, error)) << error.Describe();
  EXPECT_TRUE(table.Allowed(0, 1));
  EXPECT_TRUE(table.Allowed(4999, 32));
  EXPECT_EQ(0x80, table.Entry(4999)[3]);
  EXPECT_EQ(0, table.Entry(4999)[4]);
  EXPECT_EQ(7, selection[2]);
}

// A ".FlSel" companion that cannot be opened for writing is not read: the selections
// stay as they were, while the table is read.
TEST_F(UserFloorFiles, ReadOnlySelectionFileIsNotRead) {
  FloorTable table(kUserFloorTableUsers);
  table.Set(3, 3, true);
  LiftSelection selection{};
  selection[0] = 9;
  TextFormError error;
  ASSERT_TRUE(SaveUserFloorFile(Path("site.floor"), table, selection, error)) << error.Describe();
  ASSERT_EQ(0, ::chmod(m_tmp.File("site.FlSel").c_str(), 0444));
  FloorTable back(kUserFloorTableUsers);
  LiftSelection backSel{};
  backSel[0] = 2;
  {
    NoPermissionOverride readOnlyForRoot;
    ASSERT_TRUE(LoadUserFloorFile(Path("site.floor"), back, backSel, error)) << error.Describe();
  }
  EXPECT_TRUE(back.Allowed(3, 3));
  EXPECT_EQ(2, backSel[0]);
  // Writable again, it is read.
  ASSERT_EQ(0, ::chmod(m_tmp.File("site.FlSel").c_str(), 0644));
  ASSERT_TRUE(LoadUserFloorFile(Path("site.floor"), back, backSel, error)) << error.Describe();
  EXPECT_EQ(9, backSel[0]);
}

TEST_F(UserFloorFiles, FloorFileOfUnknownLengthChangesNothing) {
  WriteFileBytes(m_tmp.File("odd.floor"), std::string(1000, '\xFF'));
  FloorTable table(kUserFloorTableUsers);
  table.Set(9, 9, true);
  LiftSelection selection{};
  TextFormError error;
  EXPECT_FALSE(LoadUserFloorFile(Path("odd.floor"), table, selection, error));
  EXPECT_NE(std::string::npos, error.Describe().find("1000 bytes"));
  EXPECT_TRUE(table.Allowed(9, 9));
}

TEST_F(UserFloorFiles, ShortNameListIsReplacedByTheDefaults) {
  std::string shortList;
  for (int i = 0; i < 20; ++i) shortList += "Name\r\n";
  WriteFileBytes(m_tmp.File("FloorDir001.txt"), shortList);
  LiftFloorNames names;
  names.lifts[4] = "kept?";
  TextFormError error;
  ASSERT_TRUE(LoadFloorNameList(Path("FloorDir001.txt"), names, error)) << error.Describe();
  EXPECT_EQ("Lift05", names.lifts[4]);
  EXPECT_EQ("Floor64", names.floors[63]);
  const std::string file = ReadFileBytes(m_tmp.File("FloorDir001.txt"));
  // The lines of the file read "Lift" and the number with a sign place, not the names
  // in memory.
  EXPECT_EQ(0u, file.find("Lift  1\r\nLift  2\r\n"));
  EXPECT_NE(std::string::npos, file.find("\r\nLift  9\r\nLift  10\r\n"));
  EXPECT_NE(std::string::npos, file.find("\r\nLift  36\r\nFloor01\r\n"));
  EXPECT_EQ("Lift01", names.lifts[0]);
  EXPECT_EQ("Lift36", names.lifts[35]);
  EXPECT_EQ("Floor01", names.floors[0]);
  EXPECT_EQ(file.size() - 9, file.find("Floor64\r\n"));
  // The short list is kept aside and the operator told where, before the defaults.
  EXPECT_EQ(shortList, ReadFileBytes(m_tmp.File("FloorDir001.txt.bad")));
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("FloorDir001.txt.bad")) << m_messages.Texts()[0];
}

// A missing list is written with the defaults in silence: there is nothing to keep.
TEST_F(UserFloorFiles, MissingNameListIsWrittenWithoutACopy) {
  LiftFloorNames names;
  TextFormError error;
  ASSERT_TRUE(LoadFloorNameList(Path("FloorDir002.txt"), names, error)) << error.Describe();
  EXPECT_EQ("Floor64", names.floors[63]);
  EXPECT_EQ(0u, ReadFileBytes(m_tmp.File("FloorDir002.txt")).find("Lift  1\r\n"));
  EXPECT_FALSE(wxFileExists(Path("FloorDir002.txt.bad")));
  EXPECT_TRUE(m_messages.Texts().empty());
}

// A list cut short by an empty line, and longer than the default lines, is kept aside
// whole, then replaced by the default lines alone: nothing of the old list stays behind
// them; read again, it gives the defaults.
TEST_F(UserFloorFiles, NameListWithAnEmptyLineIsKeptAsideAndResetWhole) {
  std::string list;
  for (int i = 1; i <= 30; ++i) list += "Lift of the east tower number " + std::to_string(i) + "\r\n";
  list += "\r\n";
  for (int i = 1; i <= 100; ++i) list += "Floor of the east tower number " + std::to_string(i) + "\r\n";
  WriteFileBytes(m_tmp.File("FloorDir007.txt"), list);
  LiftFloorNames names;
  TextFormError error;
  ASSERT_TRUE(LoadFloorNameList(Path("FloorDir007.txt"), names, error)) << error.Describe();
  EXPECT_EQ("Lift01", names.lifts[0]);
  const std::string file = ReadFileBytes(m_tmp.File("FloorDir007.txt"));
  const size_t defaults = 9u * 9 + 27u * 10 + 64u * 9;
  ASSERT_EQ(defaults, file.size());
  EXPECT_EQ(0u, file.find("Lift  1\r\n"));
  EXPECT_EQ(defaults - 9, file.find("Floor64\r\n"));
  EXPECT_EQ(list, ReadFileBytes(m_tmp.File("FloorDir007.txt.bad")));
  EXPECT_EQ(1u, m_messages.Texts().size());
  LiftFloorNames again;
  ASSERT_TRUE(LoadFloorNameList(Path("FloorDir007.txt"), again, error)) << error.Describe();
  EXPECT_EQ("Lift  7", again.lifts[6]);
  EXPECT_EQ("Floor64", again.floors[63]);
  EXPECT_EQ(file, ReadFileBytes(m_tmp.File("FloorDir007.txt"))) << "a whole list is only read";
}

// A list that cannot be read (here a line longer than any line the reader takes) is
// told, and neither the file nor the names in memory take the defaults.
TEST_F(UserFloorFiles, NameListThatCannotBeReadIsToldAndKept) {
  std::string list;
  for (int i = 1; i <= 36; ++i) list += "East " + std::to_string(i) + "\r\n";
  for (int i = 1; i <= 64; ++i) list += (i == 5 ? std::string(2000, 'x') : "Level " + std::to_string(i)) + "\r\n";
  WriteFileBytes(m_tmp.File("FloorDir009.txt"), list);
  LiftFloorNames names;
  names.lifts[0] = "shown before";
  names.floors[63] = "top before";
  TextFormError error;
  EXPECT_FALSE(LoadFloorNameList(Path("FloorDir009.txt"), names, error));
  EXPECT_NE(std::string::npos, error.Describe().find("FloorDir009.txt")) << error.Describe();
  EXPECT_NE(std::string::npos, error.Describe().find("Line 41")) << error.Describe();
  EXPECT_EQ(list, ReadFileBytes(m_tmp.File("FloorDir009.txt")));
  EXPECT_EQ("shown before", names.lifts[0]);
  EXPECT_EQ("top before", names.floors[63]);
}

TEST_F(UserFloorFiles, WholeNameListIsReadInUtf8) {
  std::string list;
  for (int i = 1; i <= 36; ++i) list += "電梯" + std::to_string(i) + "\r\n";
  for (int i = 1; i <= 64; ++i) list += (i == 2 ? std::string(40, 'x') : "樓" + std::to_string(i)) + "\r\n";
  WriteFileBytes(m_tmp.File("FloorBypass002_003.txt"), list);
  EXPECT_EQ(Path("FloorBypass002_003"), FloorFilesStem(Path(""), true, 2, 3));
  LiftFloorNames names;
  TextFormError error;
  ASSERT_TRUE(LoadFloorNameList(Path("FloorBypass002_003.txt"), names, error)) << error.Describe();
  EXPECT_EQ("電梯36", names.lifts[35].ToStdString(wxConvUTF8));
  EXPECT_EQ("樓64", names.floors[63].ToStdString(wxConvUTF8));
  EXPECT_EQ(31u, names.floors[1].length());
  EXPECT_EQ(list, ReadFileBytes(m_tmp.File("FloorBypass002_003.txt")));
}

TEST_F(UserFloorFiles, ControllerTableOf40000BytesIsReadOnceAndRewrittenWhole) {
  std::string bytes(40000, '\0');
  bytes[8 * 4999] = '\x01';
  WriteFileBytes(m_tmp.File("FloorDir004.Floor"), bytes);
  FloorTable table(kUserFloorTableUsers);
  TextFormError error;
  ASSERT_TRUE(LoadControllerFloorFile(Path("FloorDir004.Floor"), table, error)) << error.Describe();
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_TRUE(table.Allowed(4999, 1));
  EXPECT_EQ(160000u, ReadFileBytes(m_tmp.File("FloorDir004.Floor")).size());
  table.Set(3, 3, true);
  ASSERT_TRUE(LoadControllerFloorFile(Path("FloorDir004.Floor"), table, error)) << error.Describe();
  EXPECT_FALSE(table.HasAnyFloor(4999)) << "a table file of the full length is not read";
  EXPECT_FALSE(table.HasAnyFloor(3));
}

TEST_F(UserFloorFiles, ControllerTableOfUnknownLengthIsKeptAsideAndNamedWithItsLength) {
  WriteFileBytes(m_tmp.File("FloorDir005.Floor"), "seven b");
  FloorTable table(kUserFloorTableUsers);
  TextFormError error;
  ASSERT_TRUE(LoadControllerFloorFile(Path("FloorDir005.Floor"), table, error)) << error.Describe();
  EXPECT_EQ("seven b", ReadFileBytes(m_tmp.File("FloorDir005.Floor.bad")));
  EXPECT_EQ(160000u, ReadFileBytes(m_tmp.File("FloorDir005.Floor")).size());
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ(Path("FloorDir005.Floor") + ": 7 bytes is no length this file can have. It is kept aside as " +
                Path("FloorDir005.Floor.bad") + "; the floor table starts empty.",
            m_messages.Texts()[0]);
}

}  // namespace
}  // namespace vigil::test
