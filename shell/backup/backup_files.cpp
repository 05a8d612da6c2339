#include "shell/backup/backup_files.h"

#include "platform/profile.h"

#include <wx/filename.h>

namespace vigil {

namespace {

// A file named by a profile value: its folder (with the separator), its name without
// the extension, and its full name.
struct NamedFile {
  wxString dir;
  wxString name;
  wxString fullName;
  bool empty;
};

NamedFile FileOf(const Profile& profile, const char* key) {
  const wxString value = profile.GetProfileString("Files", key);
  const wxFileName file(value);
  return {file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR), file.GetName(),
          file.GetFullName(), value.empty()};
}

}  // namespace

std::vector<BackupFile> BackupFileTable(const Profile& profile) {
  std::vector<BackupFile> files;
  const auto sideFiles = [&files](const NamedFile& base, const wxString& suffix) {
    if (!base.empty) files.push_back({base.dir + base.name + suffix, base.name + suffix});
  };
  const NamedFile users = FileOf(profile, "UserCards");
  if (!users.empty) {
    files.push_back({users.dir + users.fullName, users.fullName, true});
    for (const char* suffix : {"anti", "Site", "dep", "dep2", "DoorMap"})
      files.push_back({users.dir + users.fullName + suffix, users.fullName + suffix});
  }
  const auto wholeFile = [&files](const NamedFile& file) {
    if (!file.empty) files.push_back({file.dir + file.fullName, file.fullName});
  };
  wholeFile(FileOf(profile, "DoorGroup"));
  wholeFile(FileOf(profile, "TimeZone"));
  const NamedFile holidays = FileOf(profile, "Holiday");
  wholeFile(holidays);
  if (!holidays.empty)
    files.push_back({holidays.dir + "SpecialHoliday.hol", "SpecialHoliday.hol"});
  wholeFile(FileOf(profile, "DoorName"));
  wholeFile(FileOf(profile, "Access"));
  wholeFile(FileOf(profile, "Salary"));
  const NamedFile shifts = FileOf(profile, "WrkName");
  sideFiles(shifts, ".wrk");
  sideFiles(shifts, ".wrkName");
  for (int month = 1; month <= 12; ++month) sideFiles(shifts, wxString::Format(".wrk%02d", month));
  const wxString dataFolder = profile.GetProfileString("Files", "Path");
  if (!dataFolder.empty()) {
    files.push_back({dataFolder + "Leave.set", "Leave.set"});
    files.push_back({dataFolder + "InsuRate.dat", "InsuRate.dat"});
  }
  return files;
}

wxString BackupFolder(Profile& profile) {
  wxString folder = profile.GetProfileString("Files", "Backup");
  if (folder.empty()) {
    folder = profile.GetProfileString("Files", "Path");
    profile.WriteProfileString("Files", "Backup", folder);
  }
  return folder;
}

std::vector<FileCopyPair> BackupCopyPairs(const std::vector<BackupFile>& files,
                                          const wxString& backupFolder,
                                          BackupDirection direction) {
  std::vector<FileCopyPair> pairs;
  for (const BackupFile& file : files) {
    const wxString copy = backupFolder + file.backupName;
    if (direction == BackupDirection::kBackup)
      pairs.push_back({file.dataPath, copy, file.secret});
    else
      pairs.push_back({copy, file.dataPath, file.secret});
  }
  return pairs;
}

}  // namespace vigil
