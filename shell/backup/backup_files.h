#pragma once
// The data files that backup and restore copy, named by the profile section "Files",
// and the backup folder ("Files"/"Backup", the data folder until one is chosen).
#include "shell/backup/backup_copy.h"

#include <wx/string.h>

#include <vector>

namespace vigil {

class Profile;

// One data file and the name of its copy directly inside the backup folder.
struct BackupFile {
  wxString dataPath;
  wxString backupName;
  // Holds card numbers or PINs (the user file): its copies are private (0600).
  bool secret = false;
};

// The files in copy order: the user file and its five side files, door groups, time
// zones, holidays and the special holidays beside them, door names, the operation
// access table, salaries, the shifts with their names and twelve months, leave
// settings and insurance rates. Files whose profile value is empty are left out. The
// user file's side files are named as the program writes them: the user file's full
// name followed by "anti", "Site", "dep", "dep2" and "DoorMap".
std::vector<BackupFile> BackupFileTable(const Profile& profile);

// "Files"/"Backup"; when empty it becomes "Files"/"Path" and is written back.
wxString BackupFolder(Profile& profile);

enum class BackupDirection { kBackup, kRestore };

// The copies of one run: data file to backup copy, or backup copy to data file. A
// restore takes the backup copy of the table's name when the folder holds it, or else
// the one file there whose name differs from it only in letter case (a backup written
// where file names ignore case: "Default.usrsite" for "Default.usrSite"); with no such
// file, or several, the pair keeps the table's name and the copy finds it missing.
std::vector<FileCopyPair> BackupCopyPairs(const std::vector<BackupFile>& files,
                                          const wxString& backupFolder,
                                          BackupDirection direction);

}  // namespace vigil
