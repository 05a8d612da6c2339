/*
 * Edits operator accounts one at a time in a dialog, with m_editor holding the accounts between
 * the controls and the caller. ShowAccount fills the controls from the editor and StoreAccount
 * takes them back. Both a change of account and OK store the controls first, and a refused store
 * keeps the dialog open on the same account. After OK the caller reads the result through
 * Accounts().
 */
#include "shell/login/ui/password_dialog.h"

#include "platform/message_box.h"
#include "resources/string_table.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/shell_strings.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

namespace {

constexpr int kOkIcon = 1060;
constexpr int kCancelIcon = 1061;

// The position of an entry equals its number, so a selection index serves directly as account
// number or level. Numbers(2) gives "00", "01" and "02".
wxArrayString Numbers(int last) {
  wxArrayString numbers;
  for (int i = 0; i <= last; ++i) numbers.Add(wxString::Format("%02d", i));
  return numbers;
}

}  // namespace

CPassword::CPassword(wxWindow* parent, const LoginAccountTable& accounts, int currentUser,
                     const wxString& duplicateMessage, bool chineseSystem)
    : wxDialog(parent, IDD, LoadResString(IDS_PASSWORD_CAPTION)),
      m_editor(accounts, currentUser),
      m_duplicateMessage(duplicateMessage) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(MakeHelpLinkRow(this, MakerManualUrl("VigilClientSQL_Installation and Execution", chineseSystem),
                           LinkTo(MakerFaqUrl(63, chineseSystem)), EmptyLink()),
           0, wxALL, 10);

  auto* fields = new wxFlexGridSizer(2, wxSize(10, 6));
  const auto addField = [this, fields](uint32_t labelId, wxWindow* control) {
    fields->Add(new wxStaticText(this, wxID_ANY, LoadResString(labelId)), 0,
                wxALIGN_CENTER_VERTICAL);
    fields->Add(control, 0, wxEXPAND);
  };
  m_account = new wxChoice(this, IDC_ACCOUNT, wxDefaultPosition, wxDefaultSize,
                           Numbers(kOperatorAccounts - 1));
  m_level = new wxChoice(this, IDC_LEVEL, wxDefaultPosition, wxDefaultSize,
                         Numbers(kAccountEditorLevel));
  m_name = new wxTextCtrl(this, IDC_NAME, wxString(), wxDefaultPosition, wxSize(200, -1));
  // The same limit as in the login dialog, so a name typed here is no longer than that dialog
  // accepts.
  m_name->SetMaxLength(CLogin::kTypedChars);
  m_password = new wxTextCtrl(this, IDC_PASSWORD, wxString(), wxDefaultPosition, wxSize(200, -1),
                              wxTE_PASSWORD);
  m_password->SetMaxLength(CLogin::kTypedChars);
  addField(IDS_PASSWORD_ACCOUNT, m_account);
  addField(IDS_PASSWORD_LEVEL, m_level);
  addField(IDS_PASSWORD_NAME, m_name);
  addField(IDS_PASSWORD_PASSWORD, m_password);
  top->Add(fields, 0, wxLEFT | wxRIGHT, 10);

  auto* rights = new wxFlexGridSizer(2, wxSize(16, 4));
  for (size_t bit = 0; bit < m_rights.size(); ++bit) {
    // The control id and the label id both advance with the bit, so the label strings must stay in
    // bit order. Bit 2 gets control 1839 and the third label.
    m_rights[bit] = new wxCheckBox(this, IDC_RIGHT_FIRST + int(bit),
                                   LoadResString(IDS_PASSWORD_RIGHT_FIRST + uint32_t(bit)));
    rights->Add(m_rights[bit]);
  }
  top->Add(rights, 0, wxALL, 10);

  // OK and cancel are bitmap buttons with their icons; Enter outside them is OK.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_PASSWORD_OK), kOkIcon), 0, wxLEFT, 8);
  buttons->Add(widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_PASSWORD_CANCEL), kCancelIcon), 0,
               wxLEFT, 8);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  // wxWidgets also uses the escape id for the close box of the window, so closing it that way
  // counts as cancel.
  SetEscapeId(wxID_CANCEL);
  widgets::ClickOnEnter(*this, wxID_OK);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  SetSizerAndFit(top);
  CentreOnScreen();

  m_account->SetSelection(m_editor.Shown());
  // Without the right to edit all accounts the operator stays on the account shown first and can
  // change its name and password. The disabled controls are still filled by ShowAccount and read
  // by StoreAccount, so the level and rights go back to the editor as they were displayed.
  if (!m_editor.CanEditAll()) {
    m_account->Disable();
    m_level->Disable();
    for (wxCheckBox* box : m_rights) box->Disable();
  }
  ShowAccount();
  Bind(wxEVT_CHOICE, &CPassword::OnAccountChanged, this, IDC_ACCOUNT);
  Bind(wxEVT_BUTTON, &CPassword::OnOK, this, wxID_OK);
}

void CPassword::ShowAccount() {
  const AccountFields fields = m_editor.Fields(m_editor.Shown());
  // A level outside the list has no entry to select. It shows as a blank choice, and StoreAccount
  // then hands the editor -1, the value of wxNOT_FOUND.
  m_level->SetSelection(fields.level >= 0 && fields.level <= kAccountEditorLevel ? fields.level
                                                                                 : wxNOT_FOUND);
  // ChangeValue sends no text event, so filling the fields does not look like typing.
  m_name->ChangeValue(fields.name);
  m_password->ChangeValue(fields.password);
  for (size_t bit = 0; bit < m_rights.size(); ++bit)
    m_rights[bit]->SetValue((fields.rightsBits >> bit) & 1);
}

bool CPassword::StoreAccount() {
  AccountFields fields;
  fields.name = m_name->GetValue();
  fields.password = m_password->GetValue();
  fields.level = m_level->GetSelection();
  // Box n stands for bit n, the same mapping as in ShowAccount: ticking boxes 0 and 3 sets the
  // bits 1 and 8.
  for (size_t bit = 0; bit < m_rights.size(); ++bit)
    if (m_rights[bit]->GetValue()) fields.rightsBits |= 1 << bit;
  if (m_editor.Store(fields) == AccountEditor::StoreResult::kStored) return true;
  MessageBox(m_duplicateMessage, wxString(), MB_OK | MB_ICONERROR);
  return false;
}

// The choice already shows the new number here, but the editor still points at the old account, so
// the store must come before Show or the fields would land in the wrong account. If 07 is picked
// while 03 is shown and the name is taken, the store fails, the choice goes back to 03 and the
// fields are refilled from the working copy.
void CPassword::OnAccountChanged(wxCommandEvent&) {
  if (StoreAccount()) m_editor.Show(m_account->GetSelection());
  m_account->SetSelection(m_editor.Shown());
  ShowAccount();
}

// After a refused store the typed texts stay in the controls, so the operator can correct the name
// and press OK again.
void CPassword::OnOK(wxCommandEvent&) {
  if (StoreAccount()) EndModal(wxID_OK);
}

}  // namespace vigil
