/*
 * Edits a private copy of the login accounts, one shown account at a time. Show picks the account,
 * Fields reads one and Store writes to the shown one; nothing reaches the login until
 * TakeEditedAccounts copies the table over and saves it.
 */
#include "shell/login/account_editor.h"

#include "platform/text_cut.h"
#include "platform/utf16_field.h"

namespace vigil {

AccountEditor::AccountEditor(const LoginAccountTable& accounts, int currentUser)
    : m_accounts(accounts),
      m_shown(currentUser >= 0 && currentUser < kOperatorAccounts ? currentUser : 0),
      m_canEditAll(m_accounts.levels[m_shown] >= kAccountEditorLevel &&
                   (m_accounts.rights[m_shown] & (1 << kRightEditLogins)) != 0) {}

AccountFields AccountEditor::Fields(int index) const {
  if (index < 0 || index >= kOperatorAccounts) return {};
  return {LoadU16Field(m_accounts.userNames[index]), LoadU16Field(m_accounts.passwords[index]),
          m_accounts.levels[index], m_accounts.rights[index] & kEditableRightsMask};
}

AccountEditor::StoreResult AccountEditor::Store(const AccountFields& fields) {
  if (m_canEditAll)
    m_accounts.rights[m_shown] = (m_accounts.rights[m_shown] & ~kEditableRightsMask) |
                                 (fields.rightsBits & kEditableRightsMask);
  // Cut before the comparison, so that names differing only beyond the limit count as duplicates,
  // as they would once stored.
  const wxString name = CutToUtf16Units(fields.name, CLogin::kTypedChars);
  if (NameTakenByAnother(name)) return StoreResult::kDuplicateName;
  // A level out of range leaves the old one in place.
  if (m_canEditAll && fields.level >= 0 && fields.level <= kAccountEditorLevel)
    m_accounts.levels[m_shown] = fields.level;
  StoreU16Field(m_accounts.userNames[m_shown], name);
  StoreU16Field(m_accounts.passwords[m_shown], CutToUtf16Units(fields.password, CLogin::kTypedChars));
  return StoreResult::kStored;
}

bool AccountEditor::Show(int index) {
  if (index < 0 || index >= kOperatorAccounts) return false;
  if (index != m_shown && !m_canEditAll) return false;
  m_shown = index;
  return true;
}

bool AccountEditor::NameTakenByAnother(const wxString& name) const {
  // Any number of accounts may have an empty name.
  if (name.empty()) return false;
  for (int i = 0; i < kOperatorAccounts; ++i)
    if (i != m_shown && LoadU16Field(m_accounts.userNames[i]) == name) return true;
  return false;
}

bool TakeEditedAccounts(CLogin& login, const LoginAccountTable& edited) {
  login.m_accounts = edited;
  return login.SaveAccounts();
}

}  // namespace vigil
