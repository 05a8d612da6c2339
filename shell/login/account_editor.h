#pragma once
// What the operator account editor may change, without its window: it works on a
// working copy of the account table. An operator with level 63 and the right to edit
// login users edits every account, its level and its rights; any other operator only
// his own name and password. Nothing reaches the program's accounts until the caller
// takes the working copy back.
#include "shell/login/login_accounts.h"

#include <wx/string.h>

namespace vigil {

constexpr int kAccountEditorLevel = 63;
// The rights bits the editor's check boxes show; higher bits are kept.
constexpr int kEditableRightsMask = 0xFF;

struct AccountFields {
  wxString name;
  wxString password;
  int level = 0;
  int rightsBits = 0;  // bits 0 to 7
};

class AccountEditor {
 public:
  enum class StoreResult { kStored, kDuplicateName };

  // `currentUser` is the operator who edits; his account is shown first.
  AccountEditor(const LoginAccountTable& accounts, int currentUser);

  // True when the current operator may edit every account, level and rights.
  bool CanEditAll() const { return m_canEditAll; }
  int Shown() const { return m_shown; }
  AccountFields Fields(int index) const;

  // Takes the fields into the shown account (each text cut to the characters the
  // dialog reads). The rights bits are taken first and stay even when the name is
  // refused because another account has exactly this name; then nothing else changes.
  // Without the right to edit every account, only the name and password are taken.
  StoreResult Store(const AccountFields& fields);
  // Shows account `index`; false (nothing changes) when it is out of range, or another
  // account than one's own without the right to edit every account.
  bool Show(int index);

  const LoginAccountTable& Accounts() const { return m_accounts; }

 private:
  bool NameTakenByAnother(const wxString& name) const;

  LoginAccountTable m_accounts;
  int m_shown;
  bool m_canEditAll;
};

// Makes `edited` the accounts of `login`, then writes "Login.dat". When the file cannot
// be written (reported once), the program keeps working with the edited accounts, so
// nothing the operator typed is lost and the next write of the file stores them: false.
bool TakeEditedAccounts(CLogin& login, const LoginAccountTable& edited);

}  // namespace vigil
