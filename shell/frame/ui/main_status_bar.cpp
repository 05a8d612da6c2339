/*
 * Marks a changed status pane for repainting; a pane that has no rectangle is left alone.
 */
#include "shell/frame/ui/main_status_bar.h"

namespace vigil {

MainStatusBar::MainStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name) {}

void MainStatusBar::DoUpdateStatusText(int number) {
  wxRect pane;
  if (GetFieldRect(number, pane)) RefreshRect(pane);
}

}  // namespace vigil
