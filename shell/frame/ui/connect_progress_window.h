#pragma once
// The small window with an animation and a status line shown while the client connects
// to the server and loads the network table.
#include "shell/settings/server_address.h"

#include <wx/dialog.h>
#include <wx/string.h>

class wxStaticText;

namespace vigil {

namespace widgets {
class CAnimateCtrl;
}

class SearchDlg : public wxDialog {
 public:
  static constexpr int IDD = 1403;
  static constexpr int IDC_ANIMATION = 1581;
  static constexpr int IDC_STATUS = 1583;

  // Creates and shows the modeless window, centred, its clip looping when the AVI clip
  // `animationFile` can be read (else the animation control stays empty). The window deletes
  // itself once destroyed: creators call Destroy(), never delete.
  SearchDlg(wxWindow* parent, const wxString& animationFile);

  void SetStatusText(const wxString& text);
  wxString StatusText() const;

 private:
  widgets::CAnimateCtrl* m_animation = nullptr;
  wxStaticText* m_status = nullptr;
};

// "Files"/"Path" followed by "avi/Search.avi".
wxString SearchAnimationPath();

// The link's progress hook: each call opens a SearchDlg without a parent; the returned
// object destroys the window when it goes.
ConnectProgressFactory MakeConnectProgressFactory();

}  // namespace vigil
