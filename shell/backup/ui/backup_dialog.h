#pragma once
// The backup dialog: copies the data files into the backup folder (backup) or back
// (restore), all or nothing, and lets the operator choose the backup folder
// ("Files"/"Backup"). Windows and documents that may hold the files open are closed
// when it opens, and again before each backup or restore; a window that stays open
// stops the copy. Return starts the backup. While the files are copied (on a thread of
// their own) the clip "avi/FileCopy.avi" of the data folder plays in the dialog, up to
// ten times from its first to its last frame, and the dialog takes no input.
#include "shell/backup/backup_files.h"

#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxStaticText;

namespace vigil {

class Profile;

namespace widgets {
class CAnimateCtrl;
}

class CDlgBackup : public wxDialog {
 public:
  static constexpr int IDD = 1704;
  static constexpr int IDC_PATH = 1792;
  static constexpr int IDC_FOLDER = 1793;
  static constexpr int IDC_RESTORE = 1794;
  static constexpr int IDC_CLIP_FRAME = 1790;
  static constexpr int IDC_ANIMATION = 1582;

  // Closes the tools and documents that may hold the data files open, each as it closes
  // itself (asking about or saving what it holds); the title of a window that refused to
  // close, empty when none did.
  using CloseOpenFilesFn = std::function<wxString()>;

  // How the files are copied: CopyFileSet, or a stand-in with its contract.
  using CopyFilesFn = std::function<FileSetCopyResult(
      const std::vector<FileCopyPair>&, const std::function<void(const wxString&)>&)>;

  // `afterRestore` runs once a restore copied every file (the record store reads again
  // what it keeps of the files).
  CDlgBackup(wxWindow* parent, Profile& profile, bool chineseSystem,
             CloseOpenFilesFn closeOpenFiles, std::function<void()> afterRestore = {},
             CopyFilesFn copyFiles = CopyFileSet);

 private:
  void OnPath(wxCommandEvent& event);
  // Copies the files in `direction`; the dialog closes when every file was copied, and
  // stays open after a failure, which changed no file.
  void Run(BackupDirection direction);
  // Copies `pairs` on a thread of its own while this thread plays the clip, shows the
  // file being written and refuses input; returns when the copy has ended (an exception
  // of the copy is thrown again here).
  FileSetCopyResult CopyWhileClipPlays(const std::vector<FileCopyPair>& pairs);

  Profile& m_profile;
  CloseOpenFilesFn m_closeOpenFiles;
  std::function<void()> m_afterRestore;
  CopyFilesFn m_copyFiles;
  wxStaticText* m_folder = nullptr;
  widgets::CAnimateCtrl* m_clip = nullptr;
  bool m_copying = false;
};

}  // namespace vigil
