#include "shell/backup/ui/backup_dialog.h"

#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "resources/string_table.h"
#include "shell/settings/ui/dir_dialog.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/shell_strings.h"
#include "widgets/animate_ctrl.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vigil {

namespace {

constexpr int kBackupIcon = 1032;
constexpr int kExitIcon = 1050;
constexpr int kPathIcon = 1704;

// Times the clip plays, first to last frame, while the files are copied.
constexpr int kClipRounds = 10;
// Size of the frame the clip plays in.
const wxSize kClipArea(300, 72);

// The destination that the copy thread is writing, handed to the dialog's thread.
class CopyProgress {
 public:
  void Show(const wxString& destination) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_file = destination;
    }
    wxWakeUpIdle();
  }
  std::optional<wxString> Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<wxString> file = std::move(m_file);
    m_file.reset();
    return file;
  }

 private:
  std::mutex m_mutex;
  std::optional<wxString> m_file;
};

// Tells that a copy failed for `reason`; a failed copy changed no file.
void ShowCopyFailure(const wxString& reason, const wxString& caption) {
  MessageBox(reason + "\n" + LoadResString(IDS_BACKUP_NOTHING_CHANGED), caption, MB_OK | MB_ICONERROR);
}

}  // namespace

CDlgBackup::CDlgBackup(wxWindow* parent, Profile& profile, bool chineseSystem,
                       CloseOpenFilesFn closeOpenFiles, std::function<void()> afterRestore,
                       CopyFilesFn copyFiles)
    : wxDialog(parent, IDD, wxString()),
      m_profile(profile),
      m_closeOpenFiles(std::move(closeOpenFiles)),
      m_afterRestore(std::move(afterRestore)),
      m_copyFiles(std::move(copyFiles)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // The video link is disabled in the dialog's template.
  top->Add(MakeHelpLinkRow(this, MakerManualUrl("VigilClientSQL_Backup", chineseSystem),
                           LinkTo(MakerFaqUrl(65, chineseSystem)), DisabledLink()),
           0, wxALL, 10);

  m_folder = new wxStaticText(this, IDC_FOLDER, BackupFolder(m_profile), wxDefaultPosition,
                              wxSize(420, -1), wxST_ELLIPSIZE_MIDDLE);
  top->Add(m_folder, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

  // The clip's frame, the clip centred in it over the dialog's colour.
  auto* clipFrame = new wxPanel(this, IDC_CLIP_FRAME, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME);
  m_clip = new widgets::CAnimateCtrl(clipFrame, IDC_ANIMATION,
                                     widgets::CAnimateCtrl::kCentre | widgets::CAnimateCtrl::kTransparent,
                                     wxDefaultPosition, kClipArea);
  auto* clipSizer = new wxBoxSizer(wxVERTICAL);
  clipSizer->Add(m_clip, 1, wxEXPAND);
  clipFrame->SetSizer(clipSizer);
  top->Add(clipFrame, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP, 10);

  // Bitmap buttons: the path with its icon and tip, backup and exit with theirs, restore
  // with its caption alone. Enter outside a button starts the backup.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(widgets::NewIconButton(this, IDC_PATH, LoadResString(IDS_BACKUP_PATH), kPathIcon, "Select Folder"),
               0, wxRIGHT, 8);
  buttons->AddStretchSpacer();
  widgets::COXBitmapButton* backup = widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_BACKUP), kBackupIcon);
  buttons->Add(backup, 0, wxRIGHT, 8);
  auto* restore = new widgets::COXBitmapButton(this, IDC_RESTORE, LoadResString(IDS_BACKUP_RESTORE));
  restore->SetMinSize(wxSize(-1, backup->GetSize().y));
  buttons->Add(restore, 0, wxRIGHT, 8);
  buttons->Add(widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_BACKUP_EXIT), kExitIcon));
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  widgets::ClickOnEnter(*this, wxID_OK);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  SetSizerAndFit(top);
  CentreOnScreen();

  Bind(wxEVT_BUTTON, &CDlgBackup::OnPath, this, IDC_PATH);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Run(BackupDirection::kBackup); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Run(BackupDirection::kRestore); }, IDC_RESTORE);
  // The dialog stays while files are copied.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (m_copying && event.CanVeto()) event.Veto();
    else event.Skip();
  });
  // The backup is the dialog's default: Return starts it, not the first help link.
  SetDefaultItem(backup);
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
    MessageBox(wxString::Format(LoadResString(IDS_BACKUP_WINDOW_OPEN), leftOpen), LoadResString(IDS_BACKUP_CAPTION),
               MB_OK | MB_ICONWARNING);
    return;
  }
  const wxString folder = m_profile.GetProfileString("Files", "Backup");
  const std::vector<FileCopyPair> pairs =
      BackupCopyPairs(BackupFileTable(m_profile), folder, direction);
  FileSetCopyResult result;
  try {
    result = CopyWhileClipPlays(pairs);
  } catch (const std::exception& e) {
    // Thrown before any file was put in place (the memory ran out, say): told like a
    // failure, instead of leaving the event loop and ending the program.
    m_folder->SetLabel(folder);
    ShowCopyFailure(wxString::FromUTF8(e.what()), LoadResString(IDS_BACKUP_CAPTION));
    return;
  }
  m_folder->SetLabel(folder);
  if (result.copied > 0 && direction == BackupDirection::kRestore && m_afterRestore) m_afterRestore();
  if (!result.ok) {
    ShowCopyFailure(SystemErrorText(result.error), result.failedPath);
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
    MessageBox(text, LoadResString(IDS_BACKUP_CAPTION), MB_OK | MB_ICONINFORMATION);
  }
  // Unless the program's end closed the dialog meanwhile.
  if (IsModal()) EndModal(wxID_OK);
}

FileSetCopyResult CDlgBackup::CopyWhileClipPlays(const std::vector<FileCopyPair>& pairs) {
  if (m_clip->Open(m_profile.GetProfileString("Files", "Path") + "avi/FileCopy.avi"))
    m_clip->Play(0, widgets::CAnimateCtrl::kLastFrame, kClipRounds);
  // No input while the files are copied: the buttons and links are off, closing is
  // refused (above).
  const wxWeakRef<wxWindow> focus(FindFocus());
  std::vector<wxWindow*> switchedOff;
  for (wxWindow* child : GetChildren()) {
    if (child->GetId() != IDC_CLIP_FRAME && child->IsEnabled()) {
      child->Disable();
      switchedOff.push_back(child);
    }
  }
  m_copying = true;
  // Input comes back and the clip stops however the copy ends, also when its thread
  // cannot be started.
  const auto restore = [&] {
    m_copying = false;
    for (wxWindow* child : switchedOff) child->Enable();
    if (focus) focus->SetFocus();
    m_clip->Stop();
    m_clip->Close();
  };

  CopyProgress progress;
  FileSetCopyResult result;
  std::exception_ptr failure;
  std::atomic<bool> done = false;
  std::thread copier;
  try {
    copier = std::thread([&] {
      try {
        result = m_copyFiles(pairs, [&progress](const wxString& destination) { progress.Show(destination); });
      } catch (...) {
        failure = std::current_exception();
      }
      done = true;
      wxWakeUpIdle();
    });
  } catch (...) {
    restore();
    throw;
  }
  // The events of the whole program go on meanwhile: the clip's timer, the drawing.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    while (!done) {
      loop->DispatchTimeout(100);
      if (std::optional<wxString> file = progress.Take()) m_folder->SetLabel(*file);
    }
  }
  copier.join();
  restore();
  if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace vigil
