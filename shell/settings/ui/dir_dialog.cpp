/*
 * Shows a modal folder tree and hands back the picked folder through m_path. DoBrowse builds the
 * dialog anew on each call and runs one check at opening and after each selection change, which
 * enables or disables OK. That check requires an existing folder first and only then asks
 * SelectionAllowed, so an override never sees an empty or missing path.
 */
#include "shell/settings/ui/dir_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vigil {

namespace {

// The length test keeps a bare root "/" whole, while "/data/cards/ " becomes "/data/cards".
wxString WithoutTrailingSeparator(wxString folder) {
  folder.Trim(true);
  if (folder.length() > 1 && wxFileName::IsPathSeparator(folder.Last())) folder.RemoveLast();
  return folder;
}

}  // namespace

bool CDirDialog::SelectionAllowed(const wxString&, wxString& status) {
  status.clear();
  return true;
}

int CDirDialog::DoBrowse(wxWindow* owner) {
  m_initialSelection = WithoutTrailingSeparator(m_initialSelection);
  wxDialog dialog(owner, wxID_ANY, m_windowTitle, wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(&dialog, wxID_ANY, m_prompt.empty() ? wxString("Open") : m_prompt),
           0, wxALL, 10);
  auto* tree = new wxGenericDirCtrl(&dialog, IDC_FOLDER_TREE, wxString(), wxDefaultPosition,
                                    wxSize(360, 320), wxDIRCTRL_DIR_ONLY);
  top->Add(tree, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
  wxStaticText* status = nullptr;
  if (m_showStatus) {
    status = new wxStaticText(&dialog, IDC_STATUS, wxString());
    top->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  }
  top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  dialog.SetSizerAndFit(top);
  dialog.CentreOnParent();
  wxWindow* ok = dialog.FindWindow(wxID_OK);

  // Each selection asks the check whether OK may be pressed; a selection without a
  // folder never may.
  const auto checkSelection = [this, tree, status, ok] {
    const wxString path = tree->GetPath();
    wxString text;
    const bool allowed = !path.empty() && wxFileName::DirExists(path) &&
                         SelectionAllowed(path, text);
    // The label is absent unless m_showStatus is set, yet SelectionAllowed always gets a string to
    // fill.
    if (status) status->SetLabel(text);
    ok->Enable(allowed);
  };
  tree->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [checkSelection](wxTreeEvent& event) {
    checkSelection();
    event.Skip();
  });
  if (!m_initialSelection.empty()) tree->SetPath(m_initialSelection);
  // This sets the state of OK for the opening selection without relying on a change event.
  checkSelection();

  if (dialog.ShowModal() != wxID_OK) return 0;
  const wxString chosen = tree->GetPath();
  // The folder is tested again because it may have vanished since it was selected; m_path then
  // keeps its earlier value.
  if (chosen.empty() || !wxFileName::DirExists(chosen)) return 0;
  m_path = chosen;
  return 1;
}

}  // namespace vigil
