#pragma once
// The attendance windows' surroundings in the window tests: the editors' fixture with
// the duty tables and insurance grades of the file-mode store made, and the main
// window's stand-in counting the shift editors' close events too.
#include "dialog_buttons.h"
#include "editor_fixture.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace vigil::test {

class AttendanceEditorTest : public EditorTest {
 protected:
  void SetUp() override;

  static wxTextCtrl& Edit(wxWindow& window, int id);
  // Chooses entry `index` of the choice or combo box `id` as the operator would.
  static void Choose(wxWindow& window, int id, int index);
  // Saves a screenshot of the shown window `name` and checks that it is not blank.
  static void Screenshot(wxWindow& window, const std::string& name);
};

}  // namespace vigil::test
