#pragma once
// The operation access dialog: the levels (00 to 63) that the operation groups need for
// viewing, editing and their tools, and the stored mail account. Save writes the table
// to its file and the account to its storage; save as writes the table to a chosen file
// instead (the file named in the profile stays the one loaded at the next start).
#include "shell/login/access_table.h"
#include "shell/mail/mail_account.h"

#include <wx/dialog.h>

#include <array>
#include <functional>

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

namespace vigil {

struct AccessDialogHooks {
  // Refreshes the account from storage when the dialog opens, and stores it on save.
  std::function<void(MailAccountRecord&)> readMailAccount;
  std::function<void(const MailAccountRecord&)> writeMailAccount;
  // The file that save as writes; empty when the operator cancelled.
  std::function<wxString(wxWindow* parent)> chooseSaveAsPath;
};

class CAccess : public wxDialog {
 public:
  static constexpr int IDD = 1024;
  static constexpr int IDC_SAVE_AS = 1306;
  static constexpr int IDC_MAIL_SERVER = 2211;
  static constexpr int IDC_MAIL_USER = 2212;
  static constexpr int IDC_MAIL_AUTH = 2213;
  static constexpr int IDC_MAIL_FROM = 2214;
  static constexpr int IDC_MAIL_SEND_TO = 2215;
  static constexpr int IDC_MAIL_CC_TO = 2216;
  static constexpr int IDC_MAIL_PORT = 2221;
  static constexpr int IDC_MAIL_PASSWORD = 1383;

  // `accessLevels` (200 bytes) and `account` are the program's; they change on save.
  CAccess(wxWindow* parent, uint8_t* accessLevels, MailAccountRecord& account,
          const wxString& tablePath, bool chineseSystem, AccessDialogHooks hooks);

  // The save-as chooser of the running program: a file dialog in the data folder.
  static wxString ChooseAccessFile(wxWindow* parent);

 private:
  void AddLevelGrid(wxSizer* top);
  void AddMailFields(wxSizer* top);
  // Validates the mail fields and reads the combo boxes; false (after telling the
  // operator) when a field is out of range.
  bool CollectDialogData(MailAccountFields& fields);
  // Saves into `tablePath`, then the account; false when the table file failed.
  bool SaveTo(const wxString& tablePath);
  void OnSave(wxCommandEvent& event);
  void OnSaveAs(wxCommandEvent& event);

  uint8_t* m_accessLevels;
  std::array<uint8_t, kAccessTableSize> m_table{};
  MailAccountRecord& m_account;
  wxString m_tablePath;
  AccessDialogHooks m_hooks;
  std::array<wxChoice*, 3 * kAccessRows.size()> m_choices{};
  wxTextCtrl* m_host = nullptr;
  wxTextCtrl* m_port = nullptr;
  wxCheckBox* m_auth = nullptr;
  wxTextCtrl* m_user = nullptr;
  wxTextCtrl* m_password = nullptr;
  wxTextCtrl* m_from = nullptr;
  wxTextCtrl* m_sendTo = nullptr;
  wxTextCtrl* m_copyTo = nullptr;
};

}  // namespace vigil
