/*
 * Keeps a list of the modal dialogs now open, fed by the toolkit's modal hook from construction to
 * destruction, and uses it to cancel them and to start an action once the list is empty.
 */
#include "shell/frame/ui/modal_dialogs.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace vigil {

ModalDialogTracker::ModalDialogTracker() { Register(); }

ModalDialogTracker::~ModalDialogTracker() { Unregister(); }

int ModalDialogTracker::Enter(wxDialog* dialog) {
  m_shown.push_back(dialog);
  return wxID_NONE;  // show the dialog
}

void ModalDialogTracker::Exit(wxDialog* dialog) {
  m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), dialog), m_shown.end());
  if (m_shown.empty() && m_whenNone) {
    std::function<void()> action = std::move(m_whenNone);
    m_whenNone = nullptr;
    // Once the dialog's loop has returned to its caller.
    wxTheApp->CallAfter(action);
  }
}

void ModalDialogTracker::CancelAll() {
  // EndModal only stops a dialog's loop; Exit drops it from the list later, as ShowModal returns.
  for (wxDialog* dialog : m_shown)
    if (!dynamic_cast<wxMessageDialog*>(dialog) && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
}

void ModalDialogTracker::WhenNoneShown(std::function<void()> action) { m_whenNone = std::move(action); }

}  // namespace vigil
