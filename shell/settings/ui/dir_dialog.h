#pragma once
// The folder picker of the settings dialogs: a folder tree that opens on the current
// folder under a prompt, returns the chosen folder, and asks a check of its own for
// every selection whether OK is allowed (a subclass overrides the check).
#include <wx/string.h>

class wxWindow;

namespace vigil {

class CDirDialog {
 public:
  // Ids of the picker's own controls.
  static constexpr int IDC_FOLDER_TREE = 14101;
  static constexpr int IDC_STATUS = 14102;

  CDirDialog() = default;
  virtual ~CDirDialog() = default;

  // Shows the picker, owned by `owner` (or none). 1 when a folder was chosen and
  // stored in m_path (without a trailing separator), 0 when cancelled.
  int DoBrowse(wxWindow* owner);

  // Whether OK is allowed for the newly selected folder `path`; `status` is shown
  // under the tree when m_showStatus is set. Every selection is allowed here.
  virtual bool SelectionAllowed(const wxString& path, wxString& status);

  // Caption of the picker, when not empty.
  wxString m_windowTitle;
  // The chosen folder after a successful browse.
  wxString m_path;
  // Folder selected when the picker opens; trailing blanks and one trailing separator
  // are removed first.
  wxString m_initialSelection;
  // Text above the folder tree; "Open" when empty.
  wxString m_prompt;
  // Shows the status line that the selection check fills.
  bool m_showStatus = false;
};

}  // namespace vigil
