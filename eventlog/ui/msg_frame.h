#pragma once
// The child frame of every event-log and report window. Windows of one kind (the
// document title up to its first blank) share one stored placement ("WindowPos"), and
// all event windows share one show state, normal (1) or maximised (3), kept in
// "Settings"/"ShowMsg".
#include <wx/docmdi.h>

namespace vigil {

class Profile;

class CMsgFrame : public wxDocMDIChildFrame {
 public:
  CMsgFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);

  // `showCmd` -1: the current show state. Maximise (3) opens maximised without reading
  // the stored placement; otherwise a stored placement of ten numbers is applied.
  void ActivateFrame(int showCmd = -1);
  void SavePlacement();
  bool Destroy() override;

  // The placement key: the title up to its first blank (empty without a blank, the
  // unnamed value of "WindowPos").
  static wxString PlacementKey(const wxString& title);

  static void LoadShowState(const Profile& profile);
  // Writes "Settings"/"ShowMsg" only when the state changed since it was last written;
  // the program calls it at its exit.
  static void SaveShowState(Profile& profile);
  static int ShowState();

 private:
  void OnSize(wxSizeEvent& event);

  wxString m_placementKey;
};

}  // namespace vigil
