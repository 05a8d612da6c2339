#pragma once
// The controls of the lift-floor windows as the tests work them: found by their ids,
// clicked and chosen with the events the toolkit sends.
#include <wx/choice.h>
#include <wx/window.h>

namespace vigil::test {

template <typename T>
T& Get(wxWindow& dialog, int id) {
  return *wxDynamicCast(dialog.FindWindow(id), T);
}

inline void Click(wxWindow& dialog, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(dialog.FindWindow(id));
  dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

inline void Choose(wxWindow& dialog, int id, int selection) {
  auto& choice = Get<wxChoice>(dialog, id);
  choice.SetSelection(selection);
  wxCommandEvent event(wxEVT_CHOICE, id);
  event.SetInt(selection);
  event.SetEventObject(&choice);
  choice.GetEventHandler()->ProcessEvent(event);
}

}  // namespace vigil::test
