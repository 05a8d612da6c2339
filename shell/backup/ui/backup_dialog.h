#pragma once
// The backup dialog: copies the data files into the backup folder (backup) or back
// (restore), all or nothing, and lets the operator choose the backup folder
// ("Files"/"Backup"). Windows and documents that may hold the files open are closed
// when it opens, and again before each backup or restore; a window that stays open
// stops the copy. Return starts the backup.
#include "shell/backup/backup_files.h"

#include <wx/dialog.h>

#include <functional>

class wxStaticText;

namespace vigil {

class Profile;

class CDlgBackup : public wxDialog {
 public:
  static constexpr int IDD = 1704;
  static constexpr int IDC_PATH = 1792;
  static constexpr int IDC_FOLDER = 1793;
  static constexpr int IDC_RESTORE = 1794;

  // Closes the tools and documents that may hold the data files open, each as it closes
  // itself (asking about or saving what it holds); the title of a window that refused to
  // close, empty when none did.
  using CloseOpenFilesFn = std::function<wxString()>;

  // `afterRestore` runs once a restore copied every file (the record store reads again
  // what it keeps of the files).
  CDlgBackup(wxWindow* parent, Profile& profile, bool chineseSystem,
             CloseOpenFilesFn closeOpenFiles, std::function<void()> afterRestore = {});

 private:
  void OnPath(wxCommandEvent& event);
  // Copies the files in `direction`; the dialog closes when every file was copied, and
  // stays open after a failure, which changed no file.
  void Run(BackupDirection direction);

  Profile& m_profile;
  CloseOpenFilesFn m_closeOpenFiles;
  std::function<void()> m_afterRestore;
  wxStaticText* m_folder = nullptr;
};

}  // namespace vigil
