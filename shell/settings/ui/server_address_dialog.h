#pragma once
// The dialog in which the operator types the server's address and port, and the prompt
// the server link shows it through.
#include "shell/settings/server_address.h"

#include <wx/dialog.h>

class wxTextCtrl;

namespace vigil {

// String table ids of the dialog's caption, labels and buttons.
enum ServerAddressStringId : uint32_t {
  IDS_SERVER_IP_CAPTION = 40030,
  IDS_SERVER_IP_ADDRESS = 40031,
  IDS_SERVER_IP_PORT = 40032,
  IDS_SERVER_IP_CONNECT = 40033,
  IDS_SERVER_IP_CANCEL = 40034,
};

class CVigilServerIP : public wxDialog {
 public:
  static constexpr int IDD = 1765;
  static constexpr int IDC_SERVER_IP = 1857;
  static constexpr int IDC_SERVER_PORT = 1858;

  // `offered` is what the edits show first (the stored address and port).
  CVigilServerIP(wxWindow* parent, const ServerAddress& offered);

  // The texts typed, taken when the operator pressed Connect; the dialog does no
  // validation of its own.
  const ServerAddress& Address() const { return m_address; }

 private:
  void OnConnect(wxCommandEvent& event);

  ServerAddress m_address;
  wxTextCtrl* m_ip = nullptr;
  wxTextCtrl* m_port = nullptr;
};

// The link's address prompt: shows the dialog modally without a parent, with the
// address offered; true and the typed texts on Connect, false on Cancel. Called on
// another thread, it has the main thread show the dialog and waits for the operator
// (the program's close answers Cancel).
ServerAddressPrompt MakeServerAddressPrompt();

}  // namespace vigil
