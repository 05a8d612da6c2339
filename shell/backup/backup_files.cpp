/*
 * Turns the profile's "Files" values into source and destination pairs; the copying itself happens
 * elsewhere. BackupFileTable splits each value into folder and name and lists data paths with
 * their backup names, without checking that the files exist. BackupCopyPairs then joins those
 * names to the backup folder, in either direction. For a restore it also looks into that folder,
 * through one FolderNames shared by the whole run.
 */
#include "shell/backup/backup_files.h"

#include "platform/profile.h"

#include <wx/filename.h>

#include <filesystem>
#include <system_error>

namespace vigil {

namespace {

// A file named by a profile value: its folder (with the separator), its name without
// the extension, and its full name.
struct NamedFile {
  wxString dir;
  wxString name;
  wxString fullName;
  // Taken from the raw profile value; BackupFileTable leaves out files for which it is set.
  bool empty;
};

NamedFile FileOf(const Profile& profile, const char* key) {
  const wxString value = profile.GetProfileString("Files", key);
  const wxFileName file(value);
  return {file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR), file.GetName(),
          file.GetFullName(), value.empty()};
}

// The names of the entries of `folder`, read once when first asked for; none when the
// folder cannot be read (the copy then reports what it misses).
class FolderNames {
 public:
  explicit FolderNames(const wxString& folder) : m_folder(folder) {}

  // The name in the folder that equals `name` but for letter case, when there is
  // exactly one.
  wxString OnlyCaseVariant(const wxString& name) {
    if (!m_read) Read();
    wxString found;
    for (const wxString& entry : m_names) {
      if (entry.CmpNoCase(name) != 0) continue;
      // A second match makes the choice ambiguous, so neither is taken.
      if (!found.empty()) return wxString();
      found = entry;
    }
    return found;
  }

 private:
  void Read() {
    // Set before reading, so a folder that cannot be read is not tried again for each name.
    m_read = true;
    // With an error code the iterator reports failure here instead of throwing; names read before
    // an error are kept.
    std::error_code error;
    for (std::filesystem::directory_iterator it(std::string(m_folder.utf8_str()), error), end;
         !error && it != end; it.increment(error))
      m_names.push_back(wxString::FromUTF8(it->path().filename().string()));
  }

  wxString m_folder;
  bool m_read = false;
  std::vector<wxString> m_names;
};

// The backup copy of `name` to restore from (see BackupCopyPairs).
wxString RestoreSource(const wxString& folder, const wxString& name, FolderNames& names) {
  std::error_code error;
  const wxString exact = folder + name;
  // The link itself is checked, not its target, so even a dangling link under the exact name rules
  // out the search for a variant.
  if (std::filesystem::exists(std::filesystem::symlink_status(std::string(exact.utf8_str()), error)))
    return exact;
  const wxString variant = names.OnlyCaseVariant(name);
  return variant.empty() ? exact : folder + variant;
}

}  // namespace

std::vector<BackupFile> BackupFileTable(const Profile& profile) {
  std::vector<BackupFile> files;
  // Replaces the extension, where the user file's side files append to the full name:
  // "/data/shift.def" gives "/data/shift.wrk03" for month 3.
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
  // The folder is joined as it stands, so the profile value has to end with a separator.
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
    // Written back because CDlgBackup::Run reads "Backup" straight from the profile.
    profile.WriteProfileString("Files", "Backup", folder);
  }
  return folder;
}

std::vector<FileCopyPair> BackupCopyPairs(const std::vector<BackupFile>& files,
                                          const wxString& backupFolder,
                                          BackupDirection direction) {
  std::vector<FileCopyPair> pairs;
  // The folder is read only when a restore first misses an exact name, so a backup never lists it.
  FolderNames names(backupFolder);
  for (const BackupFile& file : files) {
    if (direction == BackupDirection::kBackup)
      pairs.push_back({file.dataPath, backupFolder + file.backupName, file.secret});
    else
      pairs.push_back({RestoreSource(backupFolder, file.backupName, names), file.dataPath, file.secret});
  }
  return pairs;
}

}  // namespace vigil
