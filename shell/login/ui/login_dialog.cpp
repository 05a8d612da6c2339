/*
 * Asks for a name and password in a dialog that OK closes once the CLogin object accepts the pair.
 * The constructor has that object load its accounts, lays out the two fields and binds the OK
 * button; OnOk then passes the typed texts to the same object. The dialog keeps a reference to it,
 * so the CLogin must outlive the dialog.
 */
#include "shell/login/ui/login_dialog.h"

#include "platform/text_cut.h"
#include "resources/string_table.h"
#include "shell/login/login_accounts.h"
#include "shell/shell_strings.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

namespace {
constexpr int kOkIcon = 1056;
constexpr int kCancelIcon = 1061;
}  // namespace

CLoginDlg::CLoginDlg(wxWindow* parent, CLogin& login)
    : wxDialog(parent, 1022, LoadResString(IDS_LOGIN_CAPTION)), m_login(login) {
  // The accounts are read again: another client may have changed them.
  m_login.LoadAccounts();
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
  m_name = new wxTextCtrl(this, IDC_NAME);
  m_password = new wxTextCtrl(this, IDC_PASSWORD, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_PASSWORD);
  m_name->SetMaxLength(CLogin::kTypedChars);
  m_password->SetMaxLength(CLogin::kTypedChars);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_LOGIN_NAME)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_name, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_LOGIN_PASSWORD)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_password, 1, wxEXPAND);
  // Column 1 holds the text fields, so extra width goes to them and the labels keep theirs.
  grid->AddGrowableCol(1);
  // OK and cancel are bitmap buttons with their icons; Enter outside them is OK.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_LOGIN_OK), kOkIcon), 0, wxRIGHT, 8);
  buttons->Add(widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_LOGIN_CANCEL), kCancelIcon));
  widgets::ClickOnEnter(*this, wxID_OK);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 12);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  // SetSizerAndFit sets a minimum size of its own, so this has to come after it; -1 leaves the
  // height without an explicit minimum.
  SetMinSize(wxSize(300, -1));
  Fit();
  CentreOnScreen();
  m_name->SetFocus();
  Bind(wxEVT_BUTTON, &CLoginDlg::OnOk, this, wxID_OK);
}

// A text control may count its limit in characters, while the cut counts UTF-16 units, of which a
// character above U+FFFF takes two. The typed texts are therefore cut again before they are
// compared.
void CLoginDlg::OnOk(wxCommandEvent&) {
  // A wrong name or password keeps the dialog open, without a message.
  const wxString name = CutToUtf16Units(m_name->GetValue(), CLogin::kTypedChars);
  const wxString password = CutToUtf16Units(m_password->GetValue(), CLogin::kTypedChars);
  if (m_login.CheckCredentials(name, password)) EndModal(wxID_OK);
}

}  // namespace vigil
