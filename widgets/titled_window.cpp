/*
 * Searches the toolkit's top-level window list by exact label and brings a found window forward.
 * The pointers returned are borrowed, so use them before the windows can be destroyed.
 */
#include "widgets/titled_window.h"

#include <wx/app.h>
#include <wx/toplevel.h>

namespace vigil::widgets {

std::vector<wxTopLevelWindow*> LiveWindowsTitled(const wxString& title) {
  std::vector<wxTopLevelWindow*> windows;
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetLabel() == title && !window->IsBeingDeleted() &&
        !(wxTheApp && wxTheApp->IsScheduledForDestruction(window)))
      if (auto* top = wxDynamicCast(window, wxTopLevelWindow)) windows.push_back(top);
  return windows;
}

wxTopLevelWindow* LiveWindowTitled(const wxString& title) {
  const std::vector<wxTopLevelWindow*> windows = LiveWindowsTitled(title);
  // With several matches, the one earliest in the toolkit's list wins.
  return windows.empty() ? nullptr : windows.front();
}

void BringToFront(wxTopLevelWindow* window) {
  if (!window) return;
  if (window->IsIconized()) window->Iconize(false);
  window->Show();
  window->Raise();
}

}  // namespace vigil::widgets
