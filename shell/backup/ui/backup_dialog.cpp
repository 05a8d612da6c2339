#include "shell/backup/ui/backup_dialog.h"

#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "resources/string_table.h"
#include "shell/settings/ui/dir_dialog.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/shell_strings.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

namespace vigil {

namespace {

wxButton* MakeButton(wxWindow* parent, int id, uint32_t labelId, const wxArtID& art) {
  auto* button = new wxButton(parent, id, LoadResString(labelId));
  button->SetBitmap(wxArtProvider::GetBitmap(art, wxART_BUTTON));
  return button;
}

}  // namespace

CDlgBackup::CDlgBackup(wxWindow* parent, Profile& profile, bool chineseSystem,
                       CloseOpenFilesFn closeOpenFiles, std::function<void()> afterRestore)
    : wxDialog(parent, IDD, LoadResString(IDS_BACKUP_CAPTION)),
      m_profile(profile),
      m_closeOpenFiles(std::move(closeOpenFiles)),
      m_afterRestore(std::move(afterRestore)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(MakeHelpLinkRow(this, MakerManualUrl("VigilClientSQL_Backup", chineseSystem),
                           MakerFaqUrl(65, chineseSystem)),
           0, wxALL, 10);

  m_folder = new wxStaticText(this, IDC_FOLDER, BackupFolder(m_profile), wxDefaultPosition,
                              wxSize(420, -1), wxST_ELLIPSIZE_MIDDLE);
  top->Add(m_folder, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  wxButton* path = MakeButton(this, IDC_PATH, IDS_BACKUP_PATH, wxART_FOLDER_OPEN);
  path->SetToolTip("Select Folder");
  buttons->Add(path, 0, wxRIGHT, 8);
  buttons->AddStretchSpacer();
  wxButton* backup = MakeButton(this, wxID_OK, IDS_BACKUP, wxART_COPY);
  backup->SetDefault();
  buttons->Add(backup, 0, wxRIGHT, 8);
  buttons->Add(MakeButton(this, IDC_RESTORE, IDS_BACKUP_RESTORE, wxART_UNDO), 0, wxRIGHT, 8);
  buttons->Add(MakeButton(this, wxID_CANCEL, IDS_BACKUP_EXIT, wxART_QUIT));
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  CentreOnScreen();

  Bind(wxEVT_BUTTON, &CDlgBackup::OnPath, this, IDC_PATH);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Run(BackupDirection::kBackup); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Run(BackupDirection::kRestore); }, IDC_RESTORE);
  // The backup is the dialog's default: Return starts it, not the first help link.
  backup->SetFocus();
  // A window that refuses now is asked again when a copy starts.
  if (m_closeOpenFiles) m_closeOpenFiles();
}

void CDlgBackup::OnPath(wxCommandEvent&) {
  CDirDialog picker;
  picker.m_initialSelection = m_profile.GetProfileString("Files", "Backup");
  picker.m_prompt = "Backup Files(*.def*)";
  if (picker.DoBrowse(this) != 1) return;
  const wxString folder = picker.m_path.EndsWith("/") ? picker.m_path : picker.m_path + "/";
  m_folder->SetLabel(folder);
  m_profile.WriteProfileString("Files", "Backup", folder);
}

void CDlgBackup::Run(BackupDirection direction) {
  // No copy runs under a window that could write the files afterwards.
  const wxString leftOpen = m_closeOpenFiles ? m_closeOpenFiles() : wxString();
  if (!leftOpen.empty()) {
    MessageBox(wxString::Format(LoadResString(IDS_BACKUP_WINDOW_OPEN), leftOpen), GetTitle(),
               MB_OK | MB_ICONWARNING);
    return;
  }
  const wxString folder = m_profile.GetProfileString("Files", "Backup");
  const std::vector<FileCopyPair> pairs =
      BackupCopyPairs(BackupFileTable(m_profile), folder, direction);
  FileSetCopyResult result;
  {
    wxBusyCursor busy;
    result = CopyFileSet(pairs, [this](const wxString& destination) {
      m_folder->SetLabel(destination);
      m_folder->Update();
    });
  }
  m_folder->SetLabel(folder);
  if (result.copied > 0 && direction == BackupDirection::kRestore && m_afterRestore) m_afterRestore();
  if (!result.ok) {
    MessageBox(SystemErrorText(result.error) + "\n" + LoadResString(IDS_BACKUP_NOTHING_CHANGED),
               result.failedPath, MB_OK | MB_ICONERROR);
    return;
  }
  if (!result.sameFiles.empty()) {
    wxString text = LoadResString(IDS_BACKUP_SAME_FILES);
    for (const wxString& file : result.sameFiles) text += "\n" + file;
    MessageBox(text, wxString(), MB_OK | MB_ICONWARNING);
  }
  // The data files of the copies the backup folder lacks keep what they held.
  if (direction == BackupDirection::kRestore && !result.missingSources.empty()) {
    wxString text = LoadResString(IDS_BACKUP_NOT_IN_BACKUP);
    for (const wxString& copy : result.missingSources) text += "\n" + wxFileName(copy).GetFullName();
    MessageBox(text, GetTitle(), MB_OK | MB_ICONINFORMATION);
  }
  EndModal(wxID_OK);
}

}  // namespace vigil
