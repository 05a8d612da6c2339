#pragma once
// The backup dialog: copies the data files into the backup folder (backup) or back
// (restore), all or nothing, and lets the operator choose the backup folder
// ("Files"/"Backup"). Windows and documents that may hold the files open are closed
// when it opens.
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

  // `closeOpenFiles` closes the tools and documents that may hold the data files open.
  CDlgBackup(wxWindow* parent, Profile& profile, bool chineseSystem,
             const std::function<void()>& closeOpenFiles);

 private:
  void OnPath(wxCommandEvent& event);
  // Copies the files in `direction`; the dialog closes when every file was copied, and
  // stays open after a failure, which changed no file.
  void Run(BackupDirection direction);

  Profile& m_profile;
  wxStaticText* m_folder = nullptr;
};

}  // namespace vigil
