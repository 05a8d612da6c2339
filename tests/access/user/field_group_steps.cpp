/*
 * Answers modal dialogs for window tests. Each dialog takes the front step of the queue as it is
 * about to show, and the step acts on it once its event loop runs. Steps must be queued
 * beforehand, in the order the dialogs appear.
 */
#include "field_group_steps.h"

#include "access/readercard/ui/field_group_dialog.h"
#include "gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace vigil::test {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

int DialogSteps::Enter(wxDialog* dialog) {
  if (steps.empty()) {
    ++unexpected;
    dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
  } else {
    auto step = std::move(steps.front());
    // Removed before it runs, so a dialog opened by the step itself gets the next one.
    steps.pop_front();
    dialog->CallAfter([dialog, step] { step(dialog); });
  }
  // wxID_NONE lets the dialog show normally; any other value would become ShowModal's result
  // without showing it.
  return wxID_NONE;
}

void Click(wxWindow& window, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(window.FindWindow(id));
  window.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

void Screenshot(wxDialog* dialog, const std::string& name) {
  WaitForPaint({dialog});
  SaveScreenshot(CaptureWindow(dialog), name);
}

std::function<void(wxDialog*)> FieldGroups(const char* title, int start, int end, std::vector<int> boxes,
                                           std::string screenshot) {
  // Copies the arguments, since the step runs later; of the title only the pointer is copied.
  return [=](wxDialog* dialog) {
    EXPECT_NE(dynamic_cast<CCardPara*>(dialog), nullptr);
    EXPECT_EQ(dialog->GetTitle(), wxString::FromUTF8(title));
    Find<wxTextCtrl>(*dialog, CCardPara::IDC_START).SetValue(wxString::Format("%d", start));
    Find<wxTextCtrl>(*dialog, CCardPara::IDC_END).SetValue(wxString::Format("%d", end));
    for (int box : boxes) Find<wxCheckBox>(*dialog, box).SetValue(true);
    if (!screenshot.empty()) Screenshot(dialog, screenshot);
    Click(*dialog, wxID_OK);
  };
}

}  // namespace vigil::test
