/*
 * Lets the operator edit the database user name and password held in the login store's current
 * slot. The constructor fills both fields from that slot, and only OnOk writes them back, so
 * cancel leaves the login as it was. Both steps read m_nSlot from the store, so the slot must not
 * change while the dialog is open, or one slot's login would be written to another.
 */
#include "shell/settings/ui/odbc_connector_dialog.h"

#include "shell/settings/ui/odbc_connector_labels.h"
#include "resources/string_table.h"
#include "datastore/record_db_login.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

namespace {
constexpr int kOkIcon = 1060;
constexpr int kCancelIcon = 1061;
}  // namespace

CDlgOdbcConnector::CDlgOdbcConnector(wxWindow* parent, CDbLoginStore& logins)
    : wxDialog(parent, 1755, LoadResString(IDS_ODBC_CAPTION)), m_logins(logins) {
  m_user = new wxTextCtrl(this, IDC_USER, logins.GetUser(logins.m_nSlot));
  // The stored password is filled in but shown masked, so pressing OK without touching it hands
  // the same text back to the store.
  m_password = new wxTextCtrl(this, IDC_PASSWORD, logins.GetPassword(logins.m_nSlot),
                              wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_ODBC_USER)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_user, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_ODBC_PASSWORD)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_password, 1, wxEXPAND);
  // Column 1 holds the text fields, so they take the spare width and the captions keep theirs.
  grid->AddGrowableCol(1);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 12);
  // OK and cancel are bitmap buttons with their icons; Enter outside them is OK.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_ODBC_OK), kOkIcon), 0, wxRIGHT, 8);
  buttons->Add(widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_ODBC_CANCEL), kCancelIcon));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  widgets::ClickOnEnter(*this, wxID_OK);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  SetSizerAndFit(top);
  SetMinSize(wxSize(320, -1));
  Fit();
  CentreOnScreen();
  Bind(wxEVT_BUTTON, &CDlgOdbcConnector::OnOk, this, wxID_OK);
}

// Nothing is validated here: empty fields are passed to the store too, and the dialog closes in
// every case.
void CDlgOdbcConnector::OnOk(wxCommandEvent&) {
  // The store keeps at most 29 characters of each.
  m_logins.SetLogin(m_logins.m_nSlot, m_user->GetValue(), m_password->GetValue());
  EndModal(wxID_OK);
}

}  // namespace vigil
