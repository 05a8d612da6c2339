// The client program's entry point. The application shell (start-up checks, login,
// menus, tray, timers) is not built yet: this opens the empty main window only.
#include "platform/dialog_message_sink.h"

#include <wx/app.h>
#include <wx/frame.h>

namespace {

class ClientProgram : public wxApp {
 public:
  bool OnInit() override {
    vigil::InstallDialogMessageSink();
    SetAppName("VigilClient");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "VigilClient", wxDefaultPosition, wxSize(1024, 700));
    frame->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(ClientProgram);
