#include "shell/frame/ui/connect_progress_window.h"

#include "platform/profile.h"
#include "widgets/animate_ctrl.h"
#include "widgets/keep_drawn.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

namespace vigil {

namespace {

// While the link connects and loads the network table, the program is busy: no window
// takes input and every window is kept drawn, the clip moving, as the link waits.
// Destroys the window when the link is done with it; a window already gone (its parent
// closed it) is left alone.
class SearchDlgProgress : public ConnectProgress {
 public:
  explicit SearchDlgProgress(SearchDlg* window) : m_window(window) {}
  ~SearchDlgProgress() override {
    if (m_window) m_window->Destroy();
  }
  void SetText(const wxString& text) override {
    if (m_window) m_window->SetStatusText(text);
    widgets::KeepDrawn();
  }

 private:
  wxWeakRef<SearchDlg> m_window;
  widgets::BusyScope m_busy;
};

}  // namespace

SearchDlg::SearchDlg(wxWindow* parent, const wxString& animationFile)
    : wxDialog(parent, IDD, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE) {
  m_animation = new widgets::CAnimateCtrl(this, IDC_ANIMATION);
  m_status = new wxStaticText(this, IDC_STATUS, "......", wxDefaultPosition, wxSize(240, -1),
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  // Loops from the first to the last frame; a missing or unreadable clip leaves the
  // control empty, without a message.
  if (m_animation->Open(animationFile)) m_animation->Play(0, widgets::CAnimateCtrl::kLastFrame, -1);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_animation, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 8);
  top->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  CentreOnScreen();
  Show();
  Update();
}

void SearchDlg::SetStatusText(const wxString& text) {
  m_status->SetLabel(text);
  m_status->Update();
  Update();
}

wxString SearchDlg::StatusText() const { return m_status->GetLabel(); }

wxString SearchAnimationPath() {
  return AppProfile().GetProfileString("Files", "Path") + "avi/Search.avi";
}

ConnectProgressFactory MakeConnectProgressFactory() {
  return []() -> std::unique_ptr<ConnectProgress> {
    return std::make_unique<SearchDlgProgress>(new SearchDlg(nullptr, SearchAnimationPath()));
  };
}

}  // namespace vigil
