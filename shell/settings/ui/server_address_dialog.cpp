/*
 * Asks the operator for the server's address and port and gives the typed texts back to the
 * caller. The prompt copies the caller's address into a dialog, runs it modally and copies the
 * result back when it was confirmed. In between, m_address carries the values: it seeds the edits
 * and is overwritten by OnConnect.
 */
#include "shell/settings/ui/server_address_dialog.h"

#include "platform/main_thread_answer.h"
#include "resources/string_table.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

namespace {
constexpr int kConnectIcon = 1032;
constexpr int kCancelIcon = 1050;
}  // namespace

CVigilServerIP::CVigilServerIP(wxWindow* parent, const ServerAddress& offered)
    : wxDialog(parent, IDD, LoadResString(IDS_SERVER_IP_CAPTION)), m_address(offered) {
  m_ip = new wxTextCtrl(this, IDC_SERVER_IP, m_address.ip);
  m_port = new wxTextCtrl(this, IDC_SERVER_PORT, m_address.port);
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_SERVER_IP_ADDRESS)), 0,
            wxALIGN_CENTER_VERTICAL);
  grid->Add(m_ip, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_SERVER_IP_PORT)), 0,
            wxALIGN_CENTER_VERTICAL);
  grid->Add(m_port, 1, wxEXPAND);
  grid->AddGrowableCol(1);

  // Connect and cancel are bitmap buttons with their icons; Enter outside them connects.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_SERVER_IP_CONNECT), kConnectIcon), 0,
               wxRIGHT, 8);
  buttons->Add(widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_SERVER_IP_CANCEL), kCancelIcon));
  widgets::ClickOnEnter(*this, wxID_OK);
  widgets::ClickOnEscape(*this, wxID_CANCEL);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 12);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  SetMinSize(wxSize(320, -1));
  Fit();
  CentreOnScreen();
  // The address edit gets the focus, so typing can start there.
  m_ip->SetFocus();
  Bind(wxEVT_BUTTON, &CVigilServerIP::OnConnect, this, wxID_OK);
}

// The texts must be copied before the modal loop ends, because the prompt reads Address() as soon
// as ShowModal returns. They are taken exactly as typed, spaces included.
void CVigilServerIP::OnConnect(wxCommandEvent&) {
  m_address.ip = m_ip->GetValue();
  m_address.port = m_port->GetValue();
  EndModal(wxID_OK);
}

ServerAddressPrompt MakeServerAddressPrompt() {
  return [](ServerAddress& address) {
    // A window of the main thread: another thread's exchange waits for its answer there.
    return AskMainThread(
               [&address] {
                 // The dialog is created, shown and destroyed inside this function, so its whole
                 // life stays on the thread that runs it.
                 CVigilServerIP dialog(nullptr, address);
                 // Returning here leaves the caller's address untouched. The 0 equals the fallback
                 // answer below, so both compare unequal to 1 and the prompt yields false.
                 if (dialog.ShowModal() != wxID_OK) return 0;
                 address = dialog.Address();
                 return 1;
               },
               0) == 1;
  };
}

}  // namespace vigil
