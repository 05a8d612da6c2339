#pragma once
// A colour static that runs a hyperlink action when clicked, drawn in an unvisited or
// visited link colour with an underlined copy of its font, with a tooltip naming the
// target and its window fitted to its text.
#include "widgets/colour_static.h"
#include "widgets/hyperlink_action.h"

#include <wx/cursor.h>

namespace vigil::widgets {

class COXStaticHyperLink : public COXStatic {
 public:
  COXStaticHyperLink();

  void AssignAction(int kind, const wxString& file, const wxString& parameters,
                    const wxString& defaultFolder, int showCommand, wxEventType userMessage,
                    wxEvtHandler* recipient);
  COXHyperLinkAction& GetAction() { return m_action; }

  bool IsVisited() const { return m_bVisited; }
  const wxColour& GetUnvisitedColor() const { return m_clrUnvisited; }
  const wxColour& GetVisitedColor() const { return m_clrVisited; }
  void SetUseWindowText(bool use) { m_bUseWindowText = use; }
  void SetErrorReport(bool report) { m_bErrorReport = report; }

  // Runs the action as a click does.
  virtual void OnLinkClicked();

 protected:
  bool TakeWindowFont() override;
  bool InitializeStatic() override;
  void RefreshToolTipText() override;
  wxColour TextColour() const override { return m_bVisited ? m_clrVisited : m_clrUnvisited; }
  // The link cursor: the cursor resource 23460 when the icon folder holds one as
  // "23460.png" or "23460.cur"; none otherwise.
  virtual void LoadLinkCursor();

 private:
  void OnLeftDown(wxMouseEvent& event);

  wxColour m_clrUnvisited{0, 0, 255};
  wxColour m_clrVisited{128, 0, 128};
  bool m_bVisited = false;
  COXHyperLinkAction m_action;
  wxCursor m_hLinkCursor;
  bool m_bUseWindowText = true;
  bool m_bErrorReport = true;
};

}  // namespace vigil::widgets
