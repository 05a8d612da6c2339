/*
 * Turns a static control into a clickable link: a left press runs the stored action, and a
 * successful run switches the text to the visited colour. The action's file is the target; when it
 * is empty, the window's label can stand in for it, both for the click and, in text styles, for
 * the tooltip.
 */
#include "widgets/static_hyperlink.h"

#include "widgets/icon_resources.h"

#include <wx/filename.h>
#include <wx/image.h>

namespace vigil::widgets {

COXStaticHyperLink::COXStaticHyperLink() {
  m_bToolTipActive = true;
  m_bFitToText = true;
}

void COXStaticHyperLink::AssignAction(int kind, const wxString& file, const wxString& parameters,
                                      const wxString& defaultFolder, int showCommand,
                                      wxEventType userMessage, wxEvtHandler* recipient) {
  m_action.Assign(kind, file, parameters, defaultFolder, showCommand, userMessage, recipient);
  RefreshToolTipText();
}

bool COXStaticHyperLink::TakeWindowFont() {
  if (!IsTextStyle(GetStaticStyle())) return true;
  wxFont font = GetFont();
  if (!font.IsOk()) return false;
  // Only this copy is underlined, and it is kept in m_font; the window's own font stays as it was.
  // Fitting comes after, so that it can measure the new font.
  font.SetUnderlined(true);
  m_font = font;
  if (m_bFitToText) FitToText();
  return true;
}

bool COXStaticHyperLink::InitializeStatic() {
  LoadLinkCursor();
  Bind(wxEVT_LEFT_DOWN, &COXStaticHyperLink::OnLeftDown, this);
  return COXStatic::InitializeStatic();
}

void COXStaticHyperLink::LoadLinkCursor() {
  for (const char* ext : {".png", ".cur"}) {
    const wxFileName file(IconFolder(), wxString("23460") + ext);
    // A missing or unreadable .png falls through to the .cur; if both fail, the cursor stays
    // unchanged.
    if (!file.FileExists()) continue;
    wxImage image(file.GetFullPath());
    if (image.IsOk()) {
      m_hLinkCursor = wxCursor(image);
      SetCursor(m_hLinkCursor);
      return;
    }
  }
}

void COXStaticHyperLink::RefreshToolTipText() {
  if (!m_bToolTipActive) return;
  m_sToolTipText = m_action.GetFile();
  if (m_sToolTipText.empty() && m_bUseWindowText) {
    m_sToolTipText = IsTextStyle(GetStaticStyle()) ? GetLabel() : wxString();
  }
  // Before the window exists only the text is stored; a later call must put it on the window.
  if (!GetHandle()) return;
  if (m_sToolTipText.empty()) {
    UnsetToolTip();
  } else {
    SetToolTip(m_sToolTipText);
  }
}

void COXStaticHyperLink::OnLinkClicked() {
  const bool filled = m_action.GetFile().empty() && m_bUseWindowText;
  if (filled) m_action.SetFile(GetLabel());
  if (m_action.Run(m_bErrorReport)) {
    m_bVisited = true;
    Refresh();
  }
  // The label was only lent for this run. Clearing it makes the next click read the label afresh,
  // even if it has changed.
  if (filled) m_action.SetFile(wxString());
}

// A static reports its click when the button goes down on it; the second press of a
// double click comes as a double click, which runs nothing more.
void COXStaticHyperLink::OnLeftDown(wxMouseEvent& event) {
  OnLinkClicked();
  event.Skip();
}

}  // namespace vigil::widgets
