#pragma once
// The main window's status bar. A pane whose text changes is drawn with the window's
// next paint, once the toolkit has laid the window out. The toolkit's own status bar
// draws the whole window at once on every change; the clock's change each second, due
// right after a long opening added a tab to the document area, would then draw the new
// tab before it has a size (GTK warns of a part drawn at a negative size).
#include <wx/statusbr.h>

namespace vigil {

class MainStatusBar : public wxStatusBar {
 public:
  MainStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);

 protected:
  void DoUpdateStatusText(int number) override;
};

}  // namespace vigil
