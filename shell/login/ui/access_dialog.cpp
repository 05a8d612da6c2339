/*
 * Edits the table of access levels and the mail account in one modal dialog. The constructor
 * copies the caller's table into m_table and fills the level grid and the mail fields from the
 * loaded data. Save and save as both go through SaveTo, which reads the controls back, writes the
 * table to its file and only then updates the running table and the mail account. Leaving by the
 * exit button changes none of these.
 */
#include "shell/login/ui/access_dialog.h"

#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/typed_number.h"
#include "resources/string_table.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/shell_strings.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"
#include "widgets/icon_resources.h"
#include "widgets/save_path.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>

namespace vigil {

namespace {

// Stands in the table for a cell without a chosen level. CLogin::HasLevelFor asks for a level at
// least as high as the byte, so 255 refuses levels 0 to 63.
constexpr uint8_t kNoSelection = 255;
constexpr int kSaveIcon = 1065;
constexpr int kExitIcon = 1050;
constexpr int kSaveAsIcon = 1066;
constexpr int kViewIcon = 1079;
constexpr int kEditIcon = 1077;
constexpr int kToolsIcon = 1080;
const wxSize kColumnIconSize(32, 32);

}  // namespace

// `accessLevels` must point to at least kAccessTableSize bytes and outlive the dialog, because
// SaveTo writes back through the same pointer.
CAccess::CAccess(wxWindow* parent, uint8_t* accessLevels, MailAccountRecord& account,
                 const wxString& tablePath, bool chineseSystem, AccessDialogHooks hooks)
    : wxDialog(parent, IDD, LoadResString(IDS_ACCESS_CAPTION)),
      m_accessLevels(accessLevels),
      m_account(account),
      m_tablePath(tablePath),
      m_hooks(std::move(hooks)) {
  // Has to run before AddMailFields, which fills the controls from m_account.
  if (m_hooks.readMailAccount) m_hooks.readMailAccount(m_account);
  // The whole table is copied, not just the cells on show, so bytes without a choice in the grid
  // go back to the file unchanged.
  std::memcpy(m_table.data(), m_accessLevels, kAccessTableSize);

  auto* top = new wxBoxSizer(wxVERTICAL);
  // The video link is disabled in the dialog's template.
  top->Add(MakeHelpLinkRow(this, MakerManualUrl("VigilClientSQL_Installation and Execution", chineseSystem),
                           LinkTo(MakerFaqUrl(63, chineseSystem)), DisabledLink()),
           0, wxALL, 10);
  AddLevelGrid(top);
  AddMailFields(top);

  // Save as, save and exit are bitmap buttons with their icons; Enter outside them saves.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(widgets::NewIconButton(this, IDC_SAVE_AS, LoadResString(IDS_ACCESS_SAVE_AS), kSaveAsIcon), 0,
               wxRIGHT, 8);
  buttons->Add(widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_ACCESS_SAVE), kSaveIcon), 0, wxRIGHT, 8);
  buttons->Add(widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_ACCESS_EXIT), kExitIcon));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  widgets::ClickOnEnter(*this, wxID_OK);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  SetSizerAndFit(top);
  CentreOnScreen();

  // Exit needs no handler: wxDialog itself ends the modal loop on wxID_CANCEL, and nothing is
  // collected.
  Bind(wxEVT_BUTTON, &CAccess::OnSave, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CAccess::OnSaveAs, this, IDC_SAVE_AS);
}

void CAccess::AddLevelGrid(wxSizer* top) {
  wxArrayString levels;
  for (int level = 0; level <= kMaxAccessLevel; ++level)
    levels.Add(wxString::Format("%02d", level));
  auto* grid = new wxFlexGridSizer(4, wxSize(10, 4));
  // Fills the corner above the row labels, so that the three icons stand over the columns of
  // choices.
  grid->AddSpacer(0);
  // The columns' icons: view (a book with a magnifier), edit (a pencil), tools (a wrench
  // and a screwdriver).
  for (int icon : {kViewIcon, kEditIcon, kToolsIcon})
    grid->Add(new wxStaticBitmap(this, wxID_ANY,
                                 widgets::LoadIconResource(wxString::Format("%d", icon), kColumnIconSize)),
              0, wxALIGN_CENTER);
  for (size_t row = 0; row < kAccessRows.size(); ++row) {
    const AccessRowSpec& spec = kAccessRows[row];
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(spec.labelId)), 0,
              wxALIGN_CENTER_VERTICAL);
    for (size_t column = 0; column < 3; ++column) {
      // The spacer keeps the following cells in their columns. No control is stored for this cell,
      // and CollectDialogData passes over it.
      if (spec.byteIndex[column] == kNoAccessCell) {
        grid->AddSpacer(0);
        continue;
      }
      auto* choice =
          new wxChoice(this, spec.comboId[column], wxDefaultPosition, wxDefaultSize, levels);
      const int level = m_table[spec.byteIndex[column]];
      // The list starts at 00 and has no gaps, so the selection index is the level itself. A byte
      // above kMaxAccessLevel leaves the choice blank, and a blank choice is saved as kNoSelection
      // whatever the byte was.
      if (level <= kMaxAccessLevel) choice->SetSelection(level);
      // Three slots to a row: row 2, column 1 is slot 7. CollectDialogData uses the same formula.
      m_choices[row * 3 + column] = choice;
      grid->Add(choice);
    }
  }
  top->Add(grid, 0, wxLEFT | wxRIGHT, 10);
}

void CAccess::AddMailFields(wxSizer* top) {
  const MailAccountFields fields = MailFieldsOf(m_account);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
  wxWindow* parent = box->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
  grid->AddGrowableCol(1);
  // Adds one label and field pair. The order of the grid->Add calls decides the layout, so the
  // label comes first although its control is created second.
  const auto addText = [&](uint32_t labelId, int id, const wxString& value, size_t maxChars,
                           long style) {
    auto* text = new wxTextCtrl(parent, id, value, wxDefaultPosition, wxSize(260, -1), style);
    text->SetMaxLength(maxChars);
    grid->Add(new wxStaticText(parent, wxID_ANY, LoadResString(labelId)), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(text, 1, wxEXPAND);
    return text;
  };
  m_host = addText(IDS_MAIL_SERVER, IDC_MAIL_SERVER, fields.host, kMailTextMaxChars, 0);
  // Five characters are enough for the highest TCP port, 65535.
  m_port = addText(IDS_MAIL_PORT, IDC_MAIL_PORT, wxString::Format("%u", fields.port), 5, 0);
  grid->AddSpacer(0);
  m_auth = new wxCheckBox(parent, IDC_MAIL_AUTH, LoadResString(IDS_MAIL_AUTH));
  m_auth->SetValue(fields.auth);
  grid->Add(m_auth);
  m_user = addText(IDS_MAIL_USER, IDC_MAIL_USER, fields.userName, kMailTextMaxChars, 0);
  m_password = addText(IDS_MAIL_PASSWORD, IDC_MAIL_PASSWORD, fields.password, kMailPasswordMaxChars,
                       wxTE_PASSWORD);
  m_from = addText(IDS_MAIL_FROM, IDC_MAIL_FROM, fields.mailFrom, kMailTextMaxChars, 0);
  m_sendTo = addText(IDS_MAIL_SEND_TO, IDC_MAIL_SEND_TO, fields.sendTo, kMailTextMaxChars, 0);
  m_copyTo = addText(IDS_MAIL_CC_TO, IDC_MAIL_CC_TO, fields.copyTo, kMailTextMaxChars, 0);
  box->Add(grid, 1, wxEXPAND | wxALL, 6);
  top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
}

// The port is checked before anything is taken over, so a refused port leaves both `fields` and
// m_table untouched.
bool CAccess::CollectDialogData(MailAccountFields& fields) {
  // A port that is no number is told so first; a number outside the range then with
  // the range.
  const auto port = ReadTypedInteger(m_port->GetValue(), kMinMailPort, kMaxMailPort);
  if (!port) {
    // ReadTypedInteger gives no value both for text that is no number and for a number out of
    // range; IsIntegerText tells the two apart for the message.
    MessageBox(IsIntegerText(m_port->GetValue())
                   ? wxString::Format("Please enter an integer between %u and %u.", kMinMailPort, kMaxMailPort)
                   : wxString("Please enter an integer."),
               wxString(), MB_OK | MB_ICONWARNING);
    m_port->SetFocus();
    return false;
  }
  fields.host = m_host->GetValue();
  fields.port = static_cast<unsigned>(*port);
  fields.auth = m_auth->GetValue();
  fields.userName = m_user->GetValue();
  fields.password = m_password->GetValue();
  fields.mailFrom = m_from->GetValue();
  fields.sendTo = m_sendTo->GetValue();
  fields.copyTo = m_copyTo->GetValue();
  for (size_t row = 0; row < kAccessRows.size(); ++row) {
    for (size_t column = 0; column < 3; ++column) {
      const wxChoice* choice = m_choices[row * 3 + column];
      if (!choice) continue;
      const int selection = choice->GetSelection();
      m_table[kAccessRows[row].byteIndex[column]] =
          selection == wxNOT_FOUND ? kNoSelection : static_cast<uint8_t>(selection);
    }
  }
  return true;
}

// False when the port is refused or the file cannot be written; the running table and the mail
// account then stay as they were, and the callers leave the dialog open with what was typed.
bool CAccess::SaveTo(const wxString& tablePath) {
  MailAccountFields fields;
  if (!CollectDialogData(fields)) return false;
  // The running table changes only once its file holds it.
  if (!SaveAccessTable(tablePath, m_table.data())) return false;
  std::memcpy(m_accessLevels, m_table.data(), kAccessTableSize);
  StoreMailFields(fields, m_account);
  if (m_hooks.writeMailAccount) m_hooks.writeMailAccount(m_account);
  return true;
}

void CAccess::OnSave(wxCommandEvent&) {
  if (SaveTo(m_tablePath)) EndModal(wxID_OK);
}

// Saving under another path also puts the edited levels into force, since SaveTo updates the
// running table whichever file it wrote. An empty path, from a cancelled choice or a missing hook,
// returns to the open dialog.
void CAccess::OnSaveAs(wxCommandEvent&) {
  const wxString path = m_hooks.chooseSaveAsPath ? m_hooks.chooseSaveAsPath(this) : wxString();
  if (path.empty()) return;
  if (SaveTo(path)) EndModal(wxID_OK);
}

// Matches what OnSaveAs expects of the chooseSaveAsPath hook: a parent window in, a path out. The
// profile's "Files" section supplies the path handed to the chooser.
wxString CAccess::ChooseAccessFile(wxWindow* parent) {
  return widgets::ChooseSaveFile(parent, {AppProfile().GetProfileString("Files", "Path"), "*.acc",
                                          "Access Priority(*.acc)|*.acc", {"acc"}});
}

}  // namespace vigil
