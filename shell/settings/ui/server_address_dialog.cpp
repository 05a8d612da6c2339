#include "shell/settings/ui/server_address_dialog.h"

#include "resources/string_table.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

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

  auto* connect = new wxButton(this, wxID_OK, LoadResString(IDS_SERVER_IP_CONNECT));
  connect->SetBitmap(wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_BUTTON));
  auto* cancel = new wxButton(this, wxID_CANCEL, LoadResString(IDS_SERVER_IP_CANCEL));
  cancel->SetBitmap(wxArtProvider::GetBitmap(wxART_CROSS_MARK, wxART_BUTTON));
  connect->SetDefault();
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(connect, 0, wxRIGHT, 8);
  buttons->Add(cancel);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 12);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  SetMinSize(wxSize(320, -1));
  Fit();
  CentreOnScreen();
  m_ip->SetFocus();
  Bind(wxEVT_BUTTON, &CVigilServerIP::OnConnect, this, wxID_OK);
}

void CVigilServerIP::OnConnect(wxCommandEvent&) {
  m_address.ip = m_ip->GetValue();
  m_address.port = m_port->GetValue();
  EndModal(wxID_OK);
}

ServerAddressPrompt MakeServerAddressPrompt() {
  return [](ServerAddress& address) {
    CVigilServerIP dialog(nullptr, address);
    if (dialog.ShowModal() != wxID_OK) return false;
    address = dialog.Address();
    return true;
  };
}

}  // namespace vigil
