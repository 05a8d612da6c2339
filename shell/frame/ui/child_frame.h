#pragma once
// The frame of a floor-plan window: it takes its document's title, remembers its
// placement under that title ("WindowPos") and whether plan windows are shown maximised
// ("Settings"/"ShowCmd", one state for all of them). On a tabbed document area the
// placement is kept for the profile's sake; the maximised state is what counts.
#include <wx/docmdi.h>

namespace vigil {

class CChildFrame : public wxDocMDIChildFrame {
 public:
  CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);

  // `showCmd` -1: the common show state of plan windows.
  void ActivateFrame(int showCmd = -1);
  void SavePlacement();
  bool Destroy() override;

 private:
  void OnSize(wxSizeEvent& event);
};

}  // namespace vigil
