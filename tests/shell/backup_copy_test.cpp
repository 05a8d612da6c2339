// Backup and restore of a populated data folder: byte-identical round trips, the backup
// folder reached through another spelling of the data folder, and restores that fail
// half-way without touching a single data file.
#include "shell/backup/backup_copy.h"
#include "shell/backup/backup_files.h"
#include "file_size_limit.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>
#include <stdexcept>

namespace vigil {
namespace {

namespace fs = std::filesystem;

class BackupRestore : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    m_backup = m_tmp.File("backup") + "/";
    ASSERT_EQ(0, ::mkdir(m_backup.c_str(), 0755));
    Profile& profile = AppProfile();
    const std::pair<const char*, const char*> named[] = {
        {"UserCards", "Users.usr"}, {"DoorGroup", "Door.grp"},  {"TimeZone", "Zones.tz"},
        {"Holiday", "Days.hol"},    {"DoorName", "Doors.nam"}, {"Access", "Default.acc"},
        {"Salary", "Pay.sal"},      {"WrkName", "Shift.wrk"}};
    for (const auto& [key, name] : named)
      profile.WriteProfileString("Files", key, wxString::FromUTF8(Data(name)));
    // Every file of the table with its own content; one spans several copy blocks, one
    // is empty.
    int n = 0;
    for (const BackupFile& file : BackupFileTable(profile)) {
      std::string bytes(size_t(n) * 97, char('a' + n % 26));
      if (n == 0) bytes.assign(3 * kFileCopyBlock + 17, '\0');
      for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] = char(i * 31 + n);
      test::WriteFileBytes(std::string(file.dataPath.utf8_str()), bytes);
      m_original[std::string(file.dataPath.utf8_str())] = bytes;
      ++n;
    }
  }

  std::vector<FileCopyPair> Pairs(const std::string& folder, BackupDirection direction) {
    return BackupCopyPairs(BackupFileTable(AppProfile()), wxString::FromUTF8(folder), direction);
  }

  // Every data file holds what `expected` says.
  void ExpectDataFiles(const std::map<std::string, std::string>& expected) {
    for (const auto& [path, bytes] : expected)
      EXPECT_EQ(test::ReadFileBytes(path), bytes) << path;
  }

  // Gives every data file new content (what a restore must not destroy when it fails).
  std::map<std::string, std::string> ChangeDataFiles() {
    std::map<std::string, std::string> changed;
    for (const auto& [path, bytes] : m_original) {
      if (fs::is_directory(path)) continue;
      changed[path] = "changed " + path;
      test::WriteFileBytes(path, changed[path]);
    }
    return changed;
  }

  // Temporary files left in `folder`.
  static std::vector<std::string> Strays(const std::string& folder) {
    std::vector<std::string> strays;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().find(".tmp") != std::string::npos)
        strays.push_back(entry.path().string());
    return strays;
  }

  std::string m_backup;
  std::map<std::string, std::string> m_original;
};

TEST_F(BackupRestore, TableNamesTheTwentyNineFilesInCopyOrder) {
  const std::vector<BackupFile> files = BackupFileTable(AppProfile());
  ASSERT_EQ(files.size(), 29u);
  EXPECT_EQ(files[0].backupName, "Users.usr");
  EXPECT_EQ(files[5].backupName, "Users.usrDoorMap");
  // The site file is where the user editor writes it: the user file's name and "Site".
  EXPECT_EQ(files[2].dataPath, wxString::FromUTF8(Data("Users.usrSite")));
  EXPECT_EQ(files[2].backupName, "Users.usrSite");
  EXPECT_EQ(files[9].dataPath, wxString::FromUTF8(Data("SpecialHoliday.hol")));
  EXPECT_EQ(files[14].backupName, "Shift.wrkName");
  EXPECT_EQ(files[26].backupName, "Shift.wrk12");
  EXPECT_EQ(files[28].dataPath, wxString::FromUTF8(Data("InsuRate.dat")));
}

TEST_F(BackupRestore, EmptyBackupFolderBecomesTheDataFolderAndIsWrittenBack) {
  EXPECT_EQ(BackupFolder(AppProfile()), wxString::FromUTF8(m_data));
  EXPECT_EQ(AppProfile().GetProfileString("Files", "Backup"), wxString::FromUTF8(m_data));
  AppProfile().WriteProfileString("Files", "Backup", wxString::FromUTF8(m_backup));
  EXPECT_EQ(BackupFolder(AppProfile()), wxString::FromUTF8(m_backup));
}

TEST_F(BackupRestore, RestoreGivesByteIdenticalFiles) {
  const FileSetCopyResult backup = CopyFileSet(Pairs(m_backup, BackupDirection::kBackup));
  ASSERT_TRUE(backup.ok) << backup.failedPath;
  EXPECT_EQ(backup.copied, 29);
  for (const BackupFile& file : BackupFileTable(AppProfile()))
    EXPECT_EQ(test::ReadFileBytes(m_backup + std::string(file.backupName.utf8_str())),
              m_original[std::string(file.dataPath.utf8_str())]);

  ChangeDataFiles();
  ASSERT_EQ(0, ::unlink(Data("InsuRate.dat").c_str()));
  const FileSetCopyResult restore = CopyFileSet(Pairs(m_backup, BackupDirection::kRestore));
  ASSERT_TRUE(restore.ok) << restore.failedPath;
  EXPECT_EQ(restore.copied, 29);
  ExpectDataFiles(m_original);
  EXPECT_EQ(Strays(m_data), std::vector<std::string>{});
  EXPECT_EQ(Strays(m_backup), std::vector<std::string>{});
}

TEST_F(BackupRestore, PartialBackupRestoresWhatItHolds) {
  for (const BackupFile& file : BackupFileTable(AppProfile()))
    if (file.backupName == "Pay.sal")
      test::WriteFileBytes(m_backup + "Pay.sal", "older salaries");
  const FileSetCopyResult restore = CopyFileSet(Pairs(m_backup, BackupDirection::kRestore));
  ASSERT_TRUE(restore.ok);
  EXPECT_EQ(restore.copied, 1);
  EXPECT_EQ(restore.missingSources.size(), 28u);
  std::map<std::string, std::string> expected = m_original;
  expected[Data("Pay.sal")] = "older salaries";
  ExpectDataFiles(expected);
}

// A backup written where file names ignore case may hold a copy under other letters
// than the table's ("users.usrsite" for "Users.usrSite"): a restore takes it when the
// table's name is missing, the table's name when both are there, and neither when two
// spellings compete. What it did not find is listed by the table's name.
TEST_F(BackupRestore, RestoreTakesACopyWhoseNameDiffersOnlyInLetterCase) {
  const std::pair<const char*, const char*> copies[] = {
      {"users.usrsite", "site of a case-blind backup"},
      {"PAY.SAL", "salaries of a case-blind backup"},
      {"Door.grp", "door groups, exact name"},
      {"DOOR.GRP", "door groups, other letters"},
      {"zones.tz", "zones, one spelling"},
      {"ZONES.TZ", "zones, another spelling"},
  };
  for (const auto& [name, bytes] : copies) test::WriteFileBytes(m_backup + name, bytes);
  const std::map<std::string, std::string> changed = ChangeDataFiles();
  const FileSetCopyResult restore = CopyFileSet(Pairs(m_backup, BackupDirection::kRestore));
  ASSERT_TRUE(restore.ok) << restore.failedPath;
  EXPECT_EQ(restore.copied, 3);
  std::map<std::string, std::string> expected = changed;
  expected[Data("Users.usrSite")] = "site of a case-blind backup";
  expected[Data("Pay.sal")] = "salaries of a case-blind backup";
  expected[Data("Door.grp")] = "door groups, exact name";
  ExpectDataFiles(expected);
  std::vector<wxString> lacked;
  for (const BackupFile& file : BackupFileTable(AppProfile()))
    if (file.backupName != "Users.usrSite" && file.backupName != "Pay.sal" && file.backupName != "Door.grp")
      lacked.push_back(wxString::FromUTF8(m_backup) + file.backupName);
  EXPECT_EQ(restore.missingSources, lacked);
  EXPECT_EQ(Strays(m_data), std::vector<std::string>{});
}

TEST_F(BackupRestore, DataFolderThroughAnotherSpellingIsNeverWritten) {
  ASSERT_EQ(0, ::symlink(m_data.c_str(), m_tmp.File("data-link").c_str()));
  const std::string dataDir = m_data.substr(0, m_data.size() - 1);
  const std::string relative =
      "./" + fs::relative(dataDir, fs::current_path()).string() + "/";
  for (const std::string& spelling :
       {dataDir + "/./", m_tmp.File("data-link") + "/", dataDir + "//", relative,
        m_tmp.File("backup/../data/")}) {
    for (BackupDirection direction : {BackupDirection::kBackup, BackupDirection::kRestore}) {
      const FileSetCopyResult result = CopyFileSet(Pairs(spelling, direction));
      EXPECT_TRUE(result.ok) << spelling;
      EXPECT_EQ(result.copied, 0) << spelling;
      EXPECT_EQ(result.sameFiles.size(), 29u) << spelling;
      ExpectDataFiles(m_original);
      EXPECT_EQ(Strays(m_data), std::vector<std::string>{}) << spelling;
    }
  }
}

TEST_F(BackupRestore, BackupCopyLinkedToItsDataFileIsNotWritten) {
  ASSERT_EQ(0, ::symlink(Data("Default.acc").c_str(), (m_backup + "Default.acc").c_str()));
  ASSERT_EQ(0, ::link(Data("Pay.sal").c_str(), (m_backup + "Pay.sal").c_str()));
  const FileSetCopyResult result = CopyFileSet(Pairs(m_backup, BackupDirection::kBackup));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.copied, 27);
  EXPECT_EQ(result.sameFiles.size(), 2u);
  ExpectDataFiles(m_original);
  EXPECT_TRUE(fs::is_symlink(m_backup + "Default.acc"));
}

TEST_F(BackupRestore, RestoreThatMeetsABadFileHalfWayChangesNoFile) {
  ASSERT_TRUE(CopyFileSet(Pairs(m_backup, BackupDirection::kBackup)).ok);
  struct Case {
    const char* what;
    std::function<std::string()> spoil;  // returns the file that the restore must name
    int error;
  };
  const Case cases[] = {
      {"read-only data file",
       [this] {
         EXPECT_EQ(0, ::chmod(Data("Default.acc").c_str(), 0444));
         return Data("Default.acc");
       },
       EACCES},
      {"folder in place of a data file",
       [this] {
         EXPECT_EQ(0, ::unlink(Data("Door.grp").c_str()));
         EXPECT_EQ(0, ::mkdir(Data("Door.grp").c_str(), 0755));
         return Data("Door.grp");
       },
       EISDIR},
      {"folder in place of a backup copy",
       [this] {
         EXPECT_EQ(0, ::unlink((m_backup + "Pay.sal").c_str()));
         EXPECT_EQ(0, ::mkdir((m_backup + "Pay.sal").c_str(), 0755));
         return m_backup + "Pay.sal";
       },
       EISDIR},
  };
  for (const Case& c : cases) {
    const std::string bad = c.spoil();
    std::map<std::string, std::string> changed = ChangeDataFiles();
    const FileSetCopyResult restore = CopyFileSet(Pairs(m_backup, BackupDirection::kRestore));
    EXPECT_FALSE(restore.ok) << c.what;
    EXPECT_EQ(restore.failedPath, wxString::FromUTF8(bad)) << c.what;
    EXPECT_EQ(restore.error, c.error) << c.what;
    EXPECT_EQ(restore.copied, 0) << c.what;
    ExpectDataFiles(changed);
    EXPECT_EQ(Strays(m_data), std::vector<std::string>{}) << c.what;
    // Mend the file for the next case.
    ::chmod(Data("Default.acc").c_str(), 0644);
    ::rmdir(Data("Door.grp").c_str());
    ::rmdir((m_backup + "Pay.sal").c_str());
    test::WriteFileBytes(m_backup + "Pay.sal", m_original[Data("Pay.sal")]);
  }
}

TEST_F(BackupRestore, FailureInTheMiddleOfARestoreChangesNoFile) {
  ASSERT_TRUE(CopyFileSet(Pairs(m_backup, BackupDirection::kBackup)).ok);
  const std::map<std::string, std::string> changed = ChangeDataFiles();
  int seen = 0;
  const auto failAtTheFifteenth = [&seen](const wxString&) {
    if (++seen == 15) throw std::runtime_error("injected failure");
  };
  EXPECT_THROW(CopyFileSet(Pairs(m_backup, BackupDirection::kRestore), failAtTheFifteenth),
               std::runtime_error);
  EXPECT_EQ(seen, 15);
  ExpectDataFiles(changed);
  EXPECT_EQ(Strays(m_data), std::vector<std::string>{});
}

// A write that fails part way through one file's copy (the file may not grow past the
// first block, as on a full disk): neither direction lets the half-written copy take the
// place of its destination, nor reports success.
TEST_F(BackupRestore, CopyThatFailsPartWayThroughAFileChangesNoFileAndFails) {
  ASSERT_TRUE(CopyFileSet(Pairs(m_backup, BackupDirection::kBackup)).ok);
  for (const BackupDirection direction : {BackupDirection::kRestore, BackupDirection::kBackup}) {
    const bool backup = direction == BackupDirection::kBackup;
    std::map<std::string, std::string> before;
    if (backup) {
      for (const auto& [path, bytes] : m_original) test::WriteFileBytes(path, bytes);
      for (const BackupFile& file : BackupFileTable(AppProfile())) {
        const std::string copy = m_backup + std::string(file.backupName.utf8_str());
        before[copy] = "older backup of " + copy;
        test::WriteFileBytes(copy, before[copy]);
      }
    } else {
      before = ChangeDataFiles();
    }
    FileSetCopyResult result;
    {
      // The user file, copied first, spans three blocks and more.
      const test::FileSizeLimit full(kFileCopyBlock + 100);
      ASSERT_TRUE(full.IsSet());
      result = CopyFileSet(Pairs(m_backup, direction));
    }
    const char* what = backup ? "backup" : "restore";
    EXPECT_FALSE(result.ok) << what;
    EXPECT_EQ(result.error, EFBIG) << what;
    EXPECT_EQ(result.failedPath,
              wxString::FromUTF8(backup ? m_backup + "Users.usr" : Data("Users.usr"))) << what;
    EXPECT_EQ(result.copied, 0) << what;
    ExpectDataFiles(before);
    EXPECT_EQ(Strays(m_data), std::vector<std::string>{}) << what;
    EXPECT_EQ(Strays(m_backup), std::vector<std::string>{}) << what;
  }
}

// A symbolic link at a copy's name is replaced by the copy: the file it points to, which
// may be anyone's, is never written.
TEST_F(BackupRestore, LinkAtADestinationIsReplacedAndItsTargetUntouched) {
  const std::string elsewhere = m_tmp.File("elsewhere");
  test::WriteFileBytes(elsewhere, "not a backup");
  ASSERT_EQ(0, ::chmod(elsewhere.c_str(), 0644));
  const auto expectElsewhereUntouched = [&elsewhere](const char* what) {
    EXPECT_EQ(test::ReadFileBytes(elsewhere), "not a backup") << what;
    struct stat st {};
    ASSERT_EQ(0, ::stat(elsewhere.c_str(), &st));
    EXPECT_EQ(st.st_mode & 07777, 0644u) << what;
  };
  ASSERT_EQ(0, ::symlink(elsewhere.c_str(), (m_backup + "Users.usr").c_str()));
  ASSERT_EQ(0, ::symlink(elsewhere.c_str(), (m_backup + "Pay.sal").c_str()));
  ASSERT_EQ(0, ::symlink(m_tmp.File("nowhere").c_str(), (m_backup + "Door.grp").c_str()));
  const FileSetCopyResult backup = CopyFileSet(Pairs(m_backup, BackupDirection::kBackup));
  ASSERT_TRUE(backup.ok) << backup.failedPath;
  EXPECT_EQ(backup.copied, 29);
  for (const char* name : {"Users.usr", "Pay.sal", "Door.grp"}) {
    EXPECT_FALSE(fs::is_symlink(m_backup + name)) << name;
    EXPECT_EQ(test::ReadFileBytes(m_backup + name), m_original[Data(name)]) << name;
  }
  expectElsewhereUntouched("backup");
  EXPECT_FALSE(fs::exists(m_tmp.File("nowhere")));

  ASSERT_EQ(0, ::unlink(Data("Pay.sal").c_str()));
  ASSERT_EQ(0, ::symlink(elsewhere.c_str(), Data("Pay.sal").c_str()));
  const FileSetCopyResult restore = CopyFileSet(Pairs(m_backup, BackupDirection::kRestore));
  ASSERT_TRUE(restore.ok) << restore.failedPath;
  EXPECT_FALSE(fs::is_symlink(Data("Pay.sal")));
  ExpectDataFiles(m_original);
  expectElsewhereUntouched("restore");
}

// The user file holds card numbers and PINs: each copy of it is its owner's alone,
// whatever the mode of the file it replaces or of its source. Other files keep the
// mode of the file they replace.
TEST_F(BackupRestore, UserFileCopiesArePrivateWhateverTheModeBefore) {
  const auto modeOf = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(0, ::stat(path.c_str(), &st)) << path;
    return st.st_mode & 07777;
  };
  ASSERT_EQ(0, ::chmod(Data("Users.usr").c_str(), 0644));
  test::WriteFileBytes(m_backup + "Users.usr", "older backup");
  ASSERT_EQ(0, ::chmod((m_backup + "Users.usr").c_str(), 0644));
  test::WriteFileBytes(m_backup + "Door.grp", "older backup");
  ASSERT_EQ(0, ::chmod((m_backup + "Door.grp").c_str(), 0640));
  ASSERT_TRUE(CopyFileSet(Pairs(m_backup, BackupDirection::kBackup)).ok);
  EXPECT_EQ(modeOf(m_backup + "Users.usr"), 0600u);
  EXPECT_EQ(modeOf(m_backup + "Users.usrSite"), modeOf(Data("Users.usrSite")));
  EXPECT_EQ(modeOf(m_backup + "Door.grp"), 0640u);

  ASSERT_EQ(0, ::chmod((m_backup + "Users.usr").c_str(), 0644));
  ASSERT_EQ(0, ::chmod(Data("Users.usr").c_str(), 0664));
  ASSERT_TRUE(CopyFileSet(Pairs(m_backup, BackupDirection::kRestore)).ok);
  EXPECT_EQ(modeOf(Data("Users.usr")), 0600u);
  ExpectDataFiles(m_original);
}

// Each file goes in blocks of 30720 bytes, only its last block shorter: a user file of
// 50000 records of 576 bytes in 938 blocks. (The whole backup rests after each block.)
TEST_F(BackupRestore, FilesAreCopiedInBlocksOf30720Bytes) {
  const struct {
    size_t size;
    size_t blocks;
  } cases[] = {{28800000, 938}, {30720, 1}, {30721, 2}, {1, 1}, {0, 0}};
  const std::string source = m_tmp.File("copied.usr");
  const std::string destination = m_backup + "copied.usr";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes(c.size, '\0');
    for (size_t i = 0; i < bytes.size(); i += 5) bytes[i] = char(i * 13);
    test::WriteFileBytes(source, bytes);
    std::vector<size_t> blocks;
    const FileSetCopyResult result =
        CopyFileSetPaced({{wxString::FromUTF8(source), wxString::FromUTF8(destination)}}, {},
                         [&blocks](size_t length) { blocks.push_back(length); });
    ASSERT_TRUE(result.ok) << result.failedPath;
    ASSERT_EQ(blocks.size(), c.blocks);
    for (size_t i = 0; i + 1 < blocks.size(); ++i) EXPECT_EQ(blocks[i], 30720u) << "block " << i;
    if (!blocks.empty()) {
      EXPECT_EQ(blocks.back(), c.size - 30720 * (c.blocks - 1));
    }
    EXPECT_TRUE(test::ReadFileBytes(destination) == bytes);
  }
}

// The copy rests after each block it writes, so that a backup leaves the disk to the
// rest of the program: 40 blocks take at least 40 rests. (A lower bound only: a busy
// machine makes the copy slower, never faster.)
TEST_F(BackupRestore, CopyRestsAfterEachBlock) {
  const std::string source = m_tmp.File("forty-blocks.usr");
  test::WriteFileBytes(source, std::string(40 * kFileCopyBlock, 'r'));
  const auto start = std::chrono::steady_clock::now();
  const FileSetCopyResult result =
      CopyFileSet({{wxString::FromUTF8(source), wxString::FromUTF8(m_backup + "forty-blocks.usr")}});
  const auto taken = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(result.ok) << result.failedPath;
  EXPECT_GE(taken, 40 * kFileCopyPause);
}

TEST_F(BackupRestore, BackupIntoAMissingFolderIsReportedWithTheFile) {
  const FileSetCopyResult result =
      CopyFileSet(Pairs(m_tmp.File("gone") + "/", BackupDirection::kBackup));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, ENOENT);
  EXPECT_EQ(result.failedPath, wxString::FromUTF8(m_tmp.File("gone/Users.usr")));
  EXPECT_EQ(Strays(m_data), std::vector<std::string>{});
}

}  // namespace
}  // namespace vigil
