#include "eventlog/ui/msg_frame.h"

#include "platform/profile.h"
#include "shell/frame/ui/main_menus.h"
#include "shell/frame/window_placement.h"

#include <wx/docview.h>

namespace vigil {

namespace {

int g_showState = SW_SHOWNORMAL;

// The frame's size until its tab is laid out: room for its list's header and scroll
// bars. At the toolkit's default of 20 x 20 pixels the list's scroll bars would get a
// negative size, which GTK refuses with a critical warning when the main window shows.
const wxSize kFirstSize(400, 300);
int g_showStateWritten = SW_SHOWNORMAL;

}  // namespace

CMsgFrame::CMsgFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc ? doc->GetTitle() : wxString(),
                         wxDefaultPosition, kFirstSize) {
  Bind(wxEVT_SIZE, &CMsgFrame::OnSize, this);
  RouteDocumentFileCommands(*this);
}

wxString CMsgFrame::PlacementKey(const wxString& title) {
  const int blank = title.Find(' ');
  return blank == wxNOT_FOUND ? wxString() : title.Left(static_cast<size_t>(blank));
}

void CMsgFrame::ActivateFrame(int showCmd) {
  if (showCmd == -1) showCmd = g_showState;
  if (wxDocument* doc = GetDocument()) SetTitle(doc->GetTitle());
  m_placementKey = PlacementKey(GetTitle());
  if (static_cast<uint32_t>(showCmd) == SW_MAXIMIZE) {
    Maximize(true);
  } else {
    WindowPlacement p;
    if (ReadWindowPlacement(AppProfile(), p, m_placementKey) && p.right > p.left && p.bottom > p.top)
      SetSize(p.left, p.top, p.right - p.left, p.bottom - p.top);
  }
  Show(true);
  Activate();
}

void CMsgFrame::SavePlacement() {
  // Windows whose title has no blank share the unnamed value of "WindowPos".
  const wxRect r = GetRect();
  WindowPlacement p;
  p.flags = IsMaximized() ? WPF_RESTORETOMAXIMIZED : 0;
  p.showCmd = IsMaximized() ? SW_MAXIMIZE : SW_SHOWNORMAL;
  p.left = r.GetLeft();
  p.top = r.GetTop();
  p.right = r.GetRight() + 1;
  p.bottom = r.GetBottom() + 1;
  WriteWindowPlacement(AppProfile(), p, m_placementKey);
}

bool CMsgFrame::Destroy() {
  SavePlacement();
  return wxDocMDIChildFrame::Destroy();
}

void CMsgFrame::OnSize(wxSizeEvent& event) {
  if (IsShown()) {
    g_showState = IsMaximized() ? SW_MAXIMIZE : SW_SHOWNORMAL;
  }
  event.Skip();
}

void CMsgFrame::LoadShowState(const Profile& profile) {
  g_showState = g_showStateWritten = profile.GetProfileInt("Settings", "ShowMsg", g_showState);
}

void CMsgFrame::SaveShowState(Profile& profile) {
  if (g_showState == g_showStateWritten) return;
  profile.WriteProfileInt("Settings", "ShowMsg", g_showState);
  g_showStateWritten = g_showState;
}

int CMsgFrame::ShowState() { return g_showState; }

}  // namespace vigil
