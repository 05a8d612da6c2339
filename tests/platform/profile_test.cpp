/*
 * Exercises the settings file that holds text, numbers and bytes by section and key. Most tests
 * write through one Profile and read through a second one opened on the same path, so that the
 * values must have gone through the file and not just memory. Others look at the folder itself, to
 * see the file's mode, temporaries left behind and the bytes kept after a failed save. Failures to
 * save are observed through the message sink, which is shared by the whole process and so is put
 * back after use.
 */
#include "platform/profile.h"

#include "small_file_system.h"
#include "test_support.h"

#include "platform/message_box.h"
#include "platform/system_error.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vigil {
namespace {

TEST(Profile, ValuesSurviveReopening) {
  test::TempDir dir;
  const wxString path = dir.File("conf/VigilClient.conf");
  // These bytes include a zero, a line feed, a carriage return and an equals sign (0x3D), which
  // would break lines of the form key=value if they were stored raw.
  const uint8_t blob[] = {0x00, 0xFF, 0x10, 0x0A, 0x0D, 0x3D};
  {
    Profile profile(path);
    ASSERT_TRUE(profile.WriteProfileString("Files", "Path", wxString::FromUTF8("/data/\xE9\x96\x80")));
    ASSERT_TRUE(profile.WriteProfileInt("Settings", "AutoHiding", -7));
    ASSERT_TRUE(profile.WriteProfileBinary("WindowPos", "Main", blob, sizeof blob));
    // The leading space, the equals sign and the semicolon must come back as part of the value,
    // not be trimmed or taken as syntax.
    ASSERT_TRUE(profile.WriteProfileString("VigilServer", "IP", " 10.0.0.1 = x ; y"));
  }
  // The first Profile is gone by now, so everything read below comes from the file.
  Profile reopened(path);
  EXPECT_EQ(reopened.GetProfileString("Files", "Path"), wxString::FromUTF8("/data/\xE9\x96\x80"));
  EXPECT_EQ(reopened.GetProfileInt("Settings", "AutoHiding", 0), -7);
  EXPECT_EQ(reopened.GetProfileString("VigilServer", "IP"), " 10.0.0.1 = x ; y");
  std::vector<uint8_t> read;
  ASSERT_TRUE(reopened.GetProfileBinary("WindowPos", "Main", read));
  EXPECT_EQ(read, std::vector<uint8_t>(std::begin(blob), std::end(blob)));
}

// The unnamed value of a section (an empty key) is kept apart from the named ones and
// survives reopening.
TEST(Profile, UnnamedValueOfASection) {
  test::TempDir dir;
  const wxString path = dir.File("p.conf");
  {
    Profile profile(path);
    EXPECT_FALSE(profile.HasEntry("WindowPos", ""));
    ASSERT_TRUE(profile.WriteProfileString("WindowPos", "", "0,1,-1,-1,-1,-1,10,20,410,320"));
    ASSERT_TRUE(profile.WriteProfileString("WindowPos", "VigilClient", "named"));
  }
  Profile reopened(path);
  EXPECT_TRUE(reopened.HasEntry("WindowPos", ""));
  EXPECT_EQ(reopened.GetProfileString("WindowPos", ""), "0,1,-1,-1,-1,-1,10,20,410,320");
  EXPECT_EQ(reopened.GetProfileString("WindowPos", "VigilClient"), "named");
  ASSERT_TRUE(reopened.DeleteEntry("WindowPos", ""));
  // The default can only come back if the entry is really gone; an entry left with an empty text
  // would give that text instead.
  EXPECT_EQ(reopened.GetProfileString("WindowPos", "", "gone"), "gone");
}

TEST(Profile, MissingEntriesGiveDefaults) {
  test::TempDir dir;
  Profile profile(dir.File("p.conf"));
  EXPECT_EQ(profile.GetProfileString("VigilServer", "Port", "1631"), "1631");
  EXPECT_EQ(profile.GetProfileInt("Settings", "Missing", 42), 42);
  // The vector starts with content, so the false result must come from the lookup and not from an
  // empty buffer.
  std::vector<uint8_t> value{1, 2};
  EXPECT_FALSE(profile.GetProfileBinary("WindowPos", "Missing", value));
  EXPECT_FALSE(profile.HasEntry("Settings", "Missing"));
  ASSERT_TRUE(profile.WriteProfileString("Settings", "Text", "abc"));
  EXPECT_EQ(profile.GetProfileInt("Settings", "Text", 5), 5);  // not a number
}

TEST(Profile, DeleteRemovesOnlyThatKey) {
  test::TempDir dir;
  Profile profile(dir.File("p.conf"));
  ASSERT_TRUE(profile.WriteProfileInt("S", "A", 1));
  ASSERT_TRUE(profile.WriteProfileInt("S", "B", 2));
  ASSERT_TRUE(profile.DeleteEntry("S", "A"));
  // The first Profile is still open here: a change must reach the file when it is made, not when
  // the object ends.
  Profile reopened(dir.File("p.conf"));
  EXPECT_FALSE(reopened.HasEntry("S", "A"));
  EXPECT_EQ(reopened.GetProfileInt("S", "B", 0), 2);
}

// The names of the files in `folder`, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // The directory iterator gives no fixed order, so the names are sorted to let callers compare
  // them with a literal list.
  return names;
}

TEST(Profile, FileIsOwnerOnlyAndNoTemporaryIsLeft) {
  test::TempDir dir;
  Profile profile(dir.File("p.conf"));
  ASSERT_TRUE(profile.WriteProfileString("ODBC", "User", "root"));
  struct stat info {};
  ASSERT_EQ(stat(dir.File("p.conf").c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions: 0600 is read and write for the
  // owner and nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"p.conf"});
}

// Two programs (two instances, or the program and a tool) save one profile at the same
// moment: each save goes through a temporary of its own, so neither takes the other's
// half-written temporary nor fails because the other renamed it away.
TEST(Profile, AnotherSavesTemporaryIsLeftAlone) {
  test::TempDir dir;
  const std::string path = dir.File("p.conf");
  // Another program's save is under way: its temporary lies beside the profile.
  test::WriteFileBytes(path + ".tmp", "[Other]\nKey=half");
  test::MessageRecorder messages;
  Profile profile(wxString::FromUTF8(path));
  ASSERT_TRUE(profile.WriteProfileInt("Settings", "ShowCmd", 3));
  ASSERT_TRUE(std::filesystem::exists(path + ".tmp")) << "the other save's temporary is left alone";
  EXPECT_EQ(test::ReadFileBytes(path + ".tmp"), "[Other]\nKey=half");
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"p.conf", "p.conf.tmp"}));
  // A fresh Profile reads the file back, which shows that the save was completed although a file
  // with the .tmp name was in the way.
  EXPECT_EQ(Profile(wxString::FromUTF8(path)).GetProfileInt("Settings", "ShowCmd", 0), 3);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(Profile, TwoProfilesOfOneFileSaveSideBySide) {
  test::TempDir dir;
  const std::string path = dir.File("p.conf");
  Profile first(wxString::FromUTF8(path)), second(wxString::FromUTF8(path));
  // Both counters are atomic because the two saving threads may raise them at the same moment.
  std::atomic<int> failed{0}, shown{0};
  // The sink answers at once with the first button, so a failed save is counted and does not wait
  // for an operator.
  SetMessageSink([&shown](const MessageRequest& request) {
    ++shown;
    return FirstButtonAnswer(request.style);
  });
  const auto saves = [&failed](Profile& p, const char* key) {
    // A failed write returns false, which the negation turns into 1, so the sum is the number of
    // failed saves out of 400.
    for (int i = 0; i < 200; ++i) failed += !p.WriteProfileInt("WindowPos", key, i);
  };
  // Each thread has a Profile of its own and they share only the path. std::thread copies its
  // arguments, so std::ref is needed to hand over the objects themselves.
  std::thread one(saves, std::ref(first), "First"), two(saves, std::ref(second), "Second");
  one.join();
  two.join();
  // The sink holds a reference to a local counter, so it is taken out after both threads have
  // ended and before that counter goes out of scope.
  SetMessageSink(MessageSink());
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(shown.load(), 0);
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"p.conf"});
}

TEST(Profile, UnwritablePathReportsFailure) {
  // A path below a regular file cannot be created, even by root.
  test::TempDir dir;
  // The path below uses this regular file as if it were a folder.
  test::WriteFileBytes(dir.File("file"), "x");
  Profile profile(dir.File("file/sub/p.conf"));
  EXPECT_FALSE(profile.WriteProfileString("S", "K", "v"));
}

// A save on a full disk fails once with one message, and the file keeps every byte it
// had; the program goes on, and saves again once there is room.
TEST(Profile, SaveOnAFullDiskKeepsTheOldFileAndSaysSoOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting the small file system needs root";
  test::TempDir dir;
  test::SmallFileSystem disk(dir.File("disk"));
  if (!disk.Mounted()) GTEST_SKIP() << "no file system can be mounted here: " << SystemErrorText(disk.MountError());
  const std::string path = dir.File("disk/VigilClient.conf");
  Profile profile(wxString::FromUTF8(path));
  ASSERT_TRUE(profile.WriteProfileString("Files", "Path", "/srv/data/"));
  ASSERT_TRUE(profile.WriteProfileInt("ODBC", "DB_ENGINE", 1));
  // Taken after two saves that worked, this is the content each failed save must leave byte for
  // byte.
  const std::string before = test::ReadFileBytes(path);
  ASSERT_TRUE(disk.Fill());

  test::MessageRecorder messages;
  // The value of 3000 characters needs room that the filled disk does not have. The two small
  // changes after it must fail as well, since each change is a save of its own.
  EXPECT_FALSE(profile.WriteProfileString("WindowPos", "VigilClient", wxString('x', 3000)));
  EXPECT_FALSE(profile.WriteProfileInt("Settings", "ShowCmd", 3));
  EXPECT_FALSE(profile.DeleteEntry("ODBC", "DB_ENGINE"));
  EXPECT_EQ(test::ReadFileBytes(path), before);
  // Only the profile and the filler remain, so the failed saves left no partial temporary to take
  // up space.
  EXPECT_EQ(FilesIn(dir.File("disk")), (std::vector<std::string>{"VigilClient.conf", "filler"}));
  // Three saves failed in a row but one message was shown: a repeated failure stays silent until a
  // save works again.
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, SystemErrorText(ENOSPC));
  EXPECT_EQ(messages.Messages()[0].caption, wxString::FromUTF8(path));

  disk.Empty();
  EXPECT_TRUE(profile.WriteProfileInt("Settings", "ShowCmd", 3));
  Profile reopened(wxString::FromUTF8(path));
  EXPECT_EQ(reopened.GetProfileInt("Settings", "ShowCmd", 0), 3);
  EXPECT_EQ(reopened.GetProfileString("Files", "Path"), "/srv/data/");
  // The count is still one, as a save that works shows nothing.
  EXPECT_EQ(messages.Messages().size(), 1u);

  // After a save that worked, the next failure is shown again.
  ASSERT_TRUE(disk.Fill());
  EXPECT_FALSE(profile.WriteProfileString("WindowPos", "VigilClient", wxString('y', 3000)));
  EXPECT_EQ(messages.Messages().size(), 2u);
}

TEST(AppProfile, EnvironmentChoosesTheFile) {
  test::TempDir dir;
  OpenAppProfile(dir.File("app.conf"));
  ASSERT_TRUE(AppProfile().WriteProfileString("Files", "Path", "/srv/data"));
  EXPECT_EQ(AppProfile().Path(), dir.File("app.conf"));
  Profile reopened(dir.File("app.conf"));
  EXPECT_EQ(reopened.GetProfileString("Files", "Path"), "/srv/data");
}

TEST(Profile, DefaultPathFollowsXdgConfigHome) {
  setenv("XDG_CONFIG_HOME", "/home/op/.cfg", 1);
  // The variable's folder comes first, then the first argument as a folder, then the second
  // argument with .conf added.
  EXPECT_EQ(Profile::DefaultPath("TARVO", "VigilClient"), "/home/op/.cfg/TARVO/VigilClient.conf");
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vigil
