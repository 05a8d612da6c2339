#pragma once
// A user editor over a record store of 50,000 users, in file mode or in SQL mode on the
// private MariaDB server, with a fixed clock and the PIN-change log rows it asked for.
#include "access/user/editor/user_editor.h"
#include "access_store_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace vigil::test {

class UserEditorTest : public AccessStoreTest {
 protected:
  static constexpr int kUsers = 50000;

  void SetUp() override;
  UserEditorContext Context();
  // A fresh editor on Context(), opened.
  std::unique_ptr<UserEditor> OpenEditor(bool abaNumber = false);
  // The record as the store gives it now.
  UserRecord Stored(int address);
  // Writes `user` at `address` straight into the store.
  void Put(int address, UserRecord user);
  // The form of `address`, shown by `editor` after selecting it.
  UserForm ShowAt(UserEditor& editor, int address);

  bool m_abaNumber = false;
  bool m_canEdit = true;
  bool m_limitedCards = false;
  std::vector<wxString> m_logRows;
};

// A blank user with a card.
UserRecord UserWithCard(uint16_t site, uint16_t code, const char* name = "");

}  // namespace vigil::test
