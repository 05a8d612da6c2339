/*
 * Prepares an initialised, message-free store for each test, builds editors whose context points
 * back into the fixture, and reads and writes records directly through the store.
 */
#include "user_editor_fixture.h"

#include "platform/utf16_field.h"

namespace vigil::test {

void UserEditorTest::SetUp() {
  AccessStoreTest::SetUp();
  // A fatal assertion in the base SetUp only returns from that function, so without this check the
  // store would be used half prepared.
  if (HasFatalFailure()) return;
  m_store.m_nMaxUsers = kUsers;
  ASSERT_TRUE(m_store.InitUserFile());
  ASSERT_TRUE(m_store.InitDepartments());
  ASSERT_TRUE(m_store.InitDutyNames());
  ASSERT_TRUE(m_messages.Texts().empty());
}

UserEditorContext UserEditorTest::Context() {
  UserEditorContext context;
  context.store = &m_store;
  context.conn = &Conn();
  context.abaNumber = m_abaNumber;
  context.canEdit = m_canEdit;
  context.limitedCards = m_limitedCards;
  // The lambda captures the fixture, so it must outlive every editor built from this context.
  context.logPinChange = [this](const wxString& text) {
    m_logRows.push_back(text);
    return true;
  };
  context.clock = [] { return wxDateTime(14, wxDateTime::Mar, 2026, 9, 26, 53); };
  return context;
}

std::unique_ptr<UserEditor> UserEditorTest::OpenEditor(bool abaNumber) {
  // Set first because Context() reads the member.
  m_abaNumber = abaNumber;
  auto editor = std::make_unique<UserEditor>(Context());
  editor->Open();
  return editor;
}

UserRecord UserEditorTest::Stored(int address) {
  UserRecord rec;
  // ASSERT_TRUE cannot be used in a function that returns a value.
  EXPECT_TRUE(m_store.ReadUserRecord(Conn(), address, rec));
  return rec;
}

void UserEditorTest::Put(int address, UserRecord user) { ASSERT_TRUE(m_store.WriteUserRecord(Conn(), address, user)); }

UserForm UserEditorTest::ShowAt(UserEditor& editor, int address) {
  EXPECT_TRUE(editor.SelectAddress(address));
  return editor.ShowCurrentUser();
}

UserRecord UserWithCard(uint16_t site, uint16_t code, const char* name) {
  UserRecord user;
  // Blanking comes first so that it cannot overwrite the fields set below.
  FillBlankUserRecord(user);
  user.tag1 = site;
  user.tag0 = code;
  user.accMode = 0x40;
  StoreU16Field(user.name, wxString::FromUTF8(name));
  return user;
}

}  // namespace vigil::test
