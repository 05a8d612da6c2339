#pragma once
// Keeps count of the modal dialogs on the screen, the toolkit's native message boxes
// included, so that the main window is never destroyed under a dialog's modal loop: a
// close asked for while one is shown ends them and waits until the last one has returned.
#include <wx/modalhook.h>

#include <functional>
#include <vector>

class wxDialog;

namespace vigil {

class ModalDialogTracker : public wxModalDialogHook {
 public:
  ModalDialogTracker();
  ~ModalDialogTracker() override;

  bool AnyShown() const { return !m_shown.empty(); }
  // The dialog shown last and still shown (the one in front); none when none is.
  wxDialog* Innermost() const { return m_shown.empty() ? nullptr : m_shown.back(); }
  // Ends the dialogs that can be ended from the program with Cancel: every dialog of
  // the program, its message boxes included, but not a native message box of the
  // toolkit, which waits for its answer.
  void CancelAll();
  // Runs `action` once, after the last shown dialog has returned.
  void WhenNoneShown(std::function<void()> action);

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

 private:
  std::vector<wxDialog*> m_shown;
  std::function<void()> m_whenNone;
};

}  // namespace vigil
