/*
 * Applies the shared show state or a stored placement when a plan window is activated, and writes
 * both back as the window is resized and destroyed. The window title is the key for reading and
 * writing the placement.
 */
#include "shell/frame/ui/child_frame.h"

#include "platform/profile.h"
#include "shell/frame/child_show_state.h"
#include "shell/frame/ui/main_menus.h"
#include "shell/frame/window_placement.h"

#include <wx/docview.h>

namespace vigil {

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc ? doc->GetUserReadableName() : wxString()) {
  Bind(wxEVT_SIZE, &CChildFrame::OnSize, this);
  RouteDocumentFileCommands(*this);
}

void CChildFrame::ActivateFrame(int showCmd) {
  if (showCmd == -1) showCmd = g_childShowCmd;
  // The title is set first because the placement below is looked up under it.
  if (wxDocument* doc = GetDocument()) SetTitle(doc->GetUserReadableName());
  if (static_cast<uint32_t>(showCmd) == SW_MAXIMIZE) {
    Maximize(true);
  } else {
    // An empty or inverted rectangle is ignored and the window keeps its present size.
    WindowPlacement placement;
    if (ReadWindowPlacement(AppProfile(), placement, GetTitle()) && placement.right > placement.left &&
        placement.bottom > placement.top)
      SetSize(placement.left, placement.top, placement.right - placement.left,
              placement.bottom - placement.top);
  }
  Show(true);
  Activate();
}

void CChildFrame::SavePlacement() {
  const wxRect r = GetRect();
  WindowPlacement p;
  p.flags = IsMaximized() ? WPF_RESTORETOMAXIMIZED : 0;
  p.showCmd = IsMaximized() ? SW_MAXIMIZE : SW_SHOWNORMAL;
  p.left = r.GetLeft();
  p.top = r.GetTop();
  // GetRight() is the last column inside: left 10 and width 100 give 109, stored as 110, so right
  // minus left restores 100.
  p.right = r.GetRight() + 1;
  p.bottom = r.GetBottom() + 1;
  WriteWindowPlacement(AppProfile(), p, GetTitle());
}

bool CChildFrame::Destroy() {
  // The geometry and title must be read while the window still exists.
  SavePlacement();
  return wxDocMDIChildFrame::Destroy();
}

void CChildFrame::OnSize(wxSizeEvent& event) {
  // Sizes that arrive before the window is shown must not overwrite the shared state.
  if (IsShown()) g_childShowCmd = IsMaximized() ? 3 : 1;
  event.Skip();
}

}  // namespace vigil
