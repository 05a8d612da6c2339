// Project files: a round trip through the profile, an older file without the salary
// block, texts longer than their blocks, and files that are refused (missing, short,
// too long, a folder) or cannot be written, which change no profile value.
#include "shell/settings/project_file.h"
#include "file_size_limit.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

namespace vigil {
namespace {

// The keys a project holds, with the value each gets in the fixture's profile.
const std::map<std::string, std::string> kLocations = {
    {"Server", "/srv/events/"},           {"Path", "/srv/data/"},
    {"UserCards", "/srv/data/Staff.usr"}, {"DoorGroup", "/srv/data/Doors.grp"},
    {"TimeZone", "/srv/data/Zones.zon"},  {"Holiday", "/srv/data/Days.hol"},
    {"WrkName", "/srv/data/Shift.wrkName"}, {"DoorName", "/srv/data/Names.dor"},
    {"Access", "/srv/data/Rights.acc"},   {"Salary", "/srv/data/Pay.sly"}};

// Gives each test a profile filled with known locations, so that a save or load can be judged by
// the values it leaves behind. The round-trip tests save to a file in the temporary folder,
// overwrite the profile with MoveEverything, load the file and compare key by key, while the
// refusal test compares the raw profile text instead.
class ProjectFile : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    for (const auto& [key, value] : kLocations) SetFiles(key, value);
    // Project stays out of the map because its value follows the project file's name; the failed
    // saves below expect to find Before still here.
    SetFiles("Project", "Before");
    SetFiles("PopGra", "/srv/data/PopGra/");
  }

  static void SetFiles(const std::string& key, const std::string& value) {
    AppProfile().WriteProfileString("Files", wxString::FromUTF8(key), wxString::FromUTF8(value));
  }
  static std::string Files(const std::string& key) {
    return std::string(AppProfile().GetProfileString("Files", wxString::FromUTF8(key)).utf8_str());
  }
  // Gives every location another value.
  static void MoveEverything() {
    // Each key gets a value that no saved file holds, such as /elsewhere/Path/, so an original
    // value seen afterwards must be the work of the load. Project is left alone; tests that need
    // another name set it themselves.
    for (const auto& [key, value] : kLocations) SetFiles(key, "/elsewhere/" + key + "/");
    SetFiles("PopGra", "/elsewhere/PopGra/");
  }
  // Reads the file on disk, so a comparison also catches a change to a key that no test names.
  std::string ProfileText() const { return test::ReadFileBytes(m_tmp.File("profile.conf")); }
};

TEST_F(ProjectFile, SavedProjectLoadsBackEveryLocation) {
  const std::string file = m_tmp.File("Site North.set");
  const ProjectFileStatus saved = SaveProjectFile(wxString::FromUTF8(file), AppProfile());
  ASSERT_TRUE(saved.ok) << saved.error;
  // Saving also sets the current project name: the file name without its folder and extension.
  EXPECT_EQ("Site North", Files("Project"));

  // The blocks sit at their offsets as zero-terminated UTF-16LE texts.
  const std::string bytes = test::ReadFileBytes(file);
  ASSERT_EQ(kProjectFileSize, bytes.size());
  EXPECT_EQ(std::string("/\0s\0r\0v\0/\0d\0a\0t\0a\0/\0\0\0", 24), bytes.substr(260, 24));
  // The salary text starts at byte 5924; the 13 characters of /srv/data/Pay take two bytes each,
  // hence 26.
  EXPECT_EQ(std::string("/\0s\0r\0v\0/\0d\0a\0t\0a\0/\0P\0a\0y\0", 26), bytes.substr(5924, 26));

  MoveEverything();
  // The save has already stored Site North, so without another name here the last check would pass
  // even if the load left Project alone.
  SetFiles("Project", "Other");
  const ProjectFileStatus loaded = LoadProjectFile(wxString::FromUTF8(file), AppProfile());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  for (const auto& [key, value] : kLocations) EXPECT_EQ(value, Files(key)) << key;
  EXPECT_EQ("/srv/data/PopGra/", Files("PopGra"));
  EXPECT_EQ("Site North", Files("Project"));
}

TEST_F(ProjectFile, OlderFileTakesTheDefaultSalaryFileOfItsDataFolder) {
  const std::string file = m_tmp.File("old.set");
  ASSERT_TRUE(SaveProjectFile(wxString::FromUTF8(file), AppProfile()).ok);
  test::WriteFileBytes(file, test::ReadFileBytes(file).substr(0, kOlderProjectFileSize));

  MoveEverything();
  ASSERT_TRUE(LoadProjectFile(wxString::FromUTF8(file), AppProfile()).ok);
  // The folder is the one stored in the file, not the /elsewhere/Path/ that the profile held just
  // before the load.
  EXPECT_EQ("/srv/data/Default.sly", Files("Salary"));
  EXPECT_EQ("/srv/data/Rights.acc", Files("Access"));
  EXPECT_EQ("old", Files("Project"));
}

TEST_F(ProjectFile, TextsLongerThanTheirBlocksAreCutOnSave) {
  const std::string longFolder = "/" + std::string(200, 'd') + "/";
  const std::string longFile = "/" + std::string(500, 'u') + ".usr";
  SetFiles("Path", longFolder);
  SetFiles("UserCards", longFile);
  const std::string file = m_tmp.File("long.set");
  ASSERT_TRUE(SaveProjectFile(wxString::FromUTF8(file), AppProfile()).ok);
  ASSERT_EQ(kProjectFileSize, test::ReadFileBytes(file).size());

  ASSERT_TRUE(LoadProjectFile(wxString::FromUTF8(file), AppProfile()).ok);
  // The folder has 202 characters and 129 come back, so the closing slash is lost.
  EXPECT_EQ(longFolder.substr(0, 129), Files("Path"));
  // Of 505 characters 385 remain, which drops the .usr ending.
  EXPECT_EQ(longFile.substr(0, 385), Files("UserCards"));
  EXPECT_EQ("/srv/data/Doors.grp", Files("DoorGroup"));
}

TEST_F(ProjectFile, FileThatIsNotAWholeProjectChangesNothing) {
  const std::string saved = m_tmp.File("good.set");
  ASSERT_TRUE(SaveProjectFile(wxString::FromUTF8(saved), AppProfile()).ok);
  const std::string whole = test::ReadFileBytes(saved);
  const std::string folder = m_tmp.File("folder.set");
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));

  struct Case {
    const char* name;
    std::string path;
    int error;
  };
  const auto withBytes = [this](const char* name, const std::string& bytes) {
    test::WriteFileBytes(m_tmp.File(name), bytes);
    return m_tmp.File(name);
  };
  // The 6000-byte cut ends 76 bytes into the salary block, past the 34 bytes of its text, and must
  // still be refused: the file's size decides, not whether the texts are readable.
  const Case cases[] = {
      {"missing", m_tmp.File("missing.set"), ENOENT},
      {"empty", withBytes("empty.set", ""), EINVAL},
      {"short", withBytes("short.set", whole.substr(0, 600)), EINVAL},
      {"between the sizes", withBytes("cut.set", whole.substr(0, 6000)), EINVAL},
      {"too long", withBytes("long.set", whole + "x"), EINVAL},
      {"a folder", folder, EINVAL},
  };
  MoveEverything();
  SetFiles("Project", "Kept");
  // Taken after the last profile write and shared by all cases, so a refused load that alters even
  // one key shows up as a difference.
  const std::string before = ProfileText();
  for (const Case& c : cases) {
    const ProjectFileStatus status = LoadProjectFile(wxString::FromUTF8(c.path), AppProfile());
    EXPECT_FALSE(status.ok) << c.name;
    EXPECT_EQ(c.error, status.error) << c.name;
    EXPECT_EQ(before, ProfileText()) << c.name;
  }
  EXPECT_FALSE(::access(m_tmp.File("missing.set").c_str(), F_OK) == 0) << "created by a load";
}

TEST_F(ProjectFile, FailedSaveIsReportedAndKeepsTheProjectName) {
  // A part of this path is not a folder, so the save cannot even create its file and reports
  // ENOTDIR.
  const std::string file = test::BlockedFolder(m_tmp) + "p.set";
  const ProjectFileStatus status = SaveProjectFile(wxString::FromUTF8(file), AppProfile());
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(ENOTDIR, status.error);
  EXPECT_EQ("Before", Files("Project"));
}

// A save that fails part-way (a disk that fills up) leaves the project file that was
// there as it was.
TEST_F(ProjectFile, SaveThatFailsPartWayKeepsTheFileThere) {
  const std::string file = m_tmp.File("p.set");
  test::WriteFileBytes(file, "an older project");
  // Declared outside the block so that the result outlives the size limit, and the checks run
  // after the limit object is gone.
  ProjectFileStatus status;
  {
    // A project file is longer than 5924 bytes, so a limit of 1000 stops the save with EFBIG after
    // it has begun writing.
    const test::FileSizeLimit full(1000);
    ASSERT_TRUE(full.IsSet());
    status = SaveProjectFile(wxString::FromUTF8(file), AppProfile());
  }
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(EFBIG, status.error);
  EXPECT_EQ(test::ReadFileBytes(file), "an older project");
  EXPECT_EQ("Before", Files("Project"));
}

}  // namespace
}  // namespace vigil
