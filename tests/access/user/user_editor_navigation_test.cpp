// The editor's navigation, its list of ten users, the card entry points of the event
// view and the desk reader, the name tables and the files it keeps.
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "user_editor_fixture.h"

#include <algorithm>
#include <fstream>

namespace vigil::test {
namespace {

class UserNavigationTest : public UserEditorTest {};

TEST_P(UserNavigationTest, TypedAndSpunAddressesStayInsideTheCapacity) {
  struct Case {
    bool limited;
    long typed;
    int typedTarget;
    long spun;
    int spunTarget;
  };
  const Case cases[] = {
      {false, 32768, 32768, 32768, 32768},
      {false, kUsers - 1, kUsers - 1, kUsers, 0},
      {false, kUsers, 1, -1, kUsers - 1},
      {false, -5, 1, 5, 5},
      {true, 199, 199, -1, 199},
      {true, 200, 1, kUsers, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.limited << " " << c.typed << " " << c.spun);
    m_limitedCards = c.limited;
    auto editor = OpenEditor();
    EXPECT_EQ(editor->TypedAddressTarget(c.typed), c.typedTarget);
    EXPECT_EQ(editor->SpinAddressTarget(c.spun), c.spunTarget);
  }
}

// The capacity is the server's of the moment: a reconnect or the scheduled jobs' load
// that reports another count while the editor is open moves its limits.
TEST_P(UserNavigationTest, TheCapacityIsTheServersOfTheMoment) {
  auto editor = OpenEditor();
  m_store.m_nMaxUsers = 100;
  EXPECT_EQ(editor->UserCount(), 100);
  EXPECT_FALSE(editor->SelectAddress(150));
  EXPECT_EQ(editor->SpinAddressTarget(-1), 99);
  m_store.m_nMaxUsers = kUsers;
  EXPECT_TRUE(editor->SelectAddress(150));
  m_store.m_nMaxUsers = 100;
  StoreFocus focus = StoreFocus::kNone;
  m_messages.Clear();
  EXPECT_FALSE(editor->StoreCurrentUser(editor->ShowCurrentUser(), focus));
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"The User Range must under 100, please !"});
  m_store.m_nMaxUsers = kUsers;
}

TEST_P(UserNavigationTest, ListOfTenWrapsAroundTheEnds) {
  Put(kUsers - 1, UserWithCard(1, 2, "last"));
  Put(0, UserWithCard(3, 4, "first"));
  auto editor = OpenEditor();
  ASSERT_EQ(editor->Address(), 0);
  auto rows = editor->UserListAround();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].address, kUsers - 1);
  EXPECT_EQ(rows[0].addressText, "49999");
  EXPECT_EQ(rows[0].name, "last");
  EXPECT_EQ(rows[0].card, "00001:00002");
  EXPECT_EQ(rows[1].address, 0);
  EXPECT_EQ(rows[1].name, "first");
  EXPECT_EQ(rows[9].address, 8);

  ASSERT_TRUE(editor->SelectAddress(kUsers - 3));
  rows = editor->UserListAround();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].address, kUsers - 4);
  EXPECT_EQ(rows[3].address, kUsers - 1);
  EXPECT_EQ(rows[4].address, 0);
  EXPECT_EQ(rows[9].address, 5);
  EXPECT_EQ(rows[4].addressText, "0000");

  editor->SelectNextUser();
  editor->SelectNextUser();
  EXPECT_EQ(editor->Address(), kUsers - 1);
  editor->SelectNextUser();
  EXPECT_EQ(editor->Address(), 0);
  EXPECT_FALSE(editor->SelectAddress(kUsers));
  EXPECT_EQ(editor->Address(), 0);
}

TEST_P(UserNavigationTest, CardEntryPointsFindAndStoreCards) {
  Put(30, UserWithCard(5, 600, "thirty"));
  Put(41000, UserWithCard(5, 601, "far"));
  auto editor = OpenEditor();
  EXPECT_EQ(editor->FindUserByCard(5, 601), 41000);
  EXPECT_EQ(editor->Address(), 41000);
  EXPECT_EQ(editor->FindUserByCard(5, 600), 30);
  EXPECT_EQ(editor->FindUserByCard(7, 7), -1);
  EXPECT_EQ(editor->Address(), 30);

  // The desk reader and the event view hand a card to the current user, then move on.
  ASSERT_TRUE(editor->SelectAddress(31));
  editor->ShowCurrentUser();
  EXPECT_TRUE(editor->SetCurrentUserCard(0, 0, 8, 900, Conn()));
  EXPECT_EQ(Stored(31).tag1, 8);
  EXPECT_EQ(Stored(31).tag0, 900);
  EXPECT_EQ(editor->ActiveUserCount(), 2);
}

TEST_P(UserNavigationTest, DepartmentNamesAreWrittenAtCloseWithTheSiteFile) {
  auto editor = OpenEditor();
  EXPECT_TRUE(editor->RenameDepartment(2, wxString('x', 40)));
  EXPECT_FALSE(editor->RenameDepartment(2, wxString('x', 28)));  // the same name once cut
  EXPECT_TRUE(editor->RenameSecondDepartment(499, "Lab"));
  EXPECT_FALSE(editor->RenameDepartment(500, "none"));
  editor->SiteTable()[0] = 0x34;
  editor->SiteTable()[2999] = 0x12;
  ASSERT_TRUE(editor->Close());

  DepartmentNames names{};
  ASSERT_TRUE(m_store.ReadDepartments(names));
  EXPECT_EQ(LoadU16Field(names[2]), wxString('x', 28));
  ASSERT_TRUE(m_store.ReadSecondDepartments(names));
  EXPECT_EQ(LoadU16Field(names[499]), "Lab");
  const std::string site = ReadFileBytes(UserEditor::SiteFilePath().ToStdString());
  ASSERT_EQ(site.size(), UserEditor::kSiteTableBytes);
  EXPECT_EQ(site[0], 0x34);
  EXPECT_EQ(site[2999], 0x12);
}

// A reader's site table, read by a write into its card memory, replaces the first word
// of the editor's first 48 entries; the site file holds them after the close.
TEST_P(UserNavigationTest, ReaderSitesTakeTheFirstWordsOfTheSiteEntries) {
  auto editor = OpenEditor();
  std::fill(editor->SiteTable().begin(), editor->SiteTable().end(), 0xEE);
  std::vector<uint16_t> sites(48, 0);
  sites[0] = 0x1234, sites[47] = 102;
  editor->TakeReaderSites(sites);
  ASSERT_TRUE(editor->Close());
  const std::string site = ReadFileBytes(UserEditor::SiteFilePath().ToStdString());
  ASSERT_EQ(site.size(), UserEditor::kSiteTableBytes);
  EXPECT_EQ(site.substr(0, 3), std::string("\x34\x12\xEE"));
  EXPECT_EQ(site.substr(12, 3), std::string("\x00\x00\xEE", 3));
  EXPECT_EQ(site.substr(47 * 12, 3), std::string("\x66\x00\xEE", 3));
  EXPECT_EQ(site.substr(48 * 12, 2), "\xEE\xEE");  // entries the reader does not have stay
}

TEST_P(UserNavigationTest, DownloadMapIsReadOnlyWithItsOwnLength) {
  // Missing: created empty, nothing selected.
  auto editor = OpenEditor();
  EXPECT_FALSE(editor->NodeSelection().Selected(1, 5));
  EXPECT_TRUE(wxFileExists(UserEditor::NodeSelectionPath()));

  std::string map(NodeSelectionMap::kFileSize, '\0');
  map[1 * NodeSelectionMap::kAreaRecord + 5] = 1;
  { std::ofstream(UserEditor::NodeSelectionPath().ToStdString(), std::ios::binary) << map; }
  EXPECT_TRUE(OpenEditor()->NodeSelection().Selected(1, 5));
  EXPECT_TRUE(m_messages.Texts().empty());
  // A map of another length is kept aside and named, then starts again with nothing
  // selected.
  { std::ofstream(UserEditor::NodeSelectionPath().ToStdString(), std::ios::binary) << map << 'x'; }
  EXPECT_FALSE(OpenEditor()->NodeSelection().Selected(1, 5));
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find(UserEditor::NodeSelectionPath().utf8_string() + ".bad"), std::string::npos)
      << m_messages.Texts()[0];
  EXPECT_EQ(ReadFileBytes(UserEditor::NodeSelectionPath().utf8_string() + ".bad"), map + 'x');
}

INSTANTIATE_TEST_SUITE_P(Modes, UserNavigationTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
