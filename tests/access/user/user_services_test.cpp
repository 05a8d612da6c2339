// The editor's services: the duplicate report over every record read once, the card
// number text, the comparison with a controller's copy and the model capacities.
#include "access/user/card_number_text.h"
#include "access/user/editor/controller_comparison.h"
#include "access/user/editor/duplicate_report.h"
#include "link/json_client.h"
#include "platform/utf16_field.h"
#include "user_editor_fixture.h"

namespace vigil::test {
namespace {

// Its own suite name lets these tests be instantiated for both store modes below.
class DuplicateReportTest : public UserEditorTest {};

// Users count as duplicates through the same card or the same employee number. The sample covers a
// card held three times, an employee number that counts and one that does not.
TEST_P(DuplicateReportTest, ListsEachUserOfADuplicateOnce) {
  // Three users with one card.
  Put(4, UserWithCard(1, 2, "A"));
  Put(20, UserWithCard(1, 2, "B"));
  Put(45000, UserWithCard(1, 2, "C"));
  // A shared employee number counts when the lower address has a card...
  UserRecord withCard = UserWithCard(3, 3, "D");
  StoreU16Field(withCard.employId, "E7");
  Put(10, withCard);
  UserRecord noCard = UserWithCard(0, 0, "E");
  StoreU16Field(noCard.employId, "E7");
  Put(11, noCard);
  // ...and not when only the higher one has a card.
  UserRecord lowNoCard = UserWithCard(0, 0, "F");
  StoreU16Field(lowNoCard.employId, "E9");
  Put(30, lowNoCard);
  UserRecord highCard = UserWithCard(6, 6, "G");
  StoreU16Field(highCard.employId, "E9");
  Put(31, highCard);

  std::vector<ListedUser> listed;
  bool written = false;
  const wxString path = DuplicateReportPath();
  // The result is the number of listed users, not of duplicate groups: three for the card and two
  // for E7. The false asks for site and code as separate numbers.
  ASSERT_EQ(ReportDuplicateUsers(m_store, Conn(), kUsers, path, false, listed, written), 5);
  std::vector<int> addresses;
  for (const ListedUser& user : listed) addresses.push_back(user.address);
  // Groups are ordered by their lowest address, and a group is finished before the next begins, so
  // 45000 stands before 10. Users 11 and 30 both have card 0:0, yet 30 is missing: an empty card
  // makes no duplicate.
  EXPECT_EQ(addresses, (std::vector<int>{4, 20, 45000, 10, 11}));
  // Compared as raw bytes, which fixes the CR LF line ends, the five-digit address and the padding
  // that lines up the card column.
  EXPECT_EQ(ReadFileBytes(path.ToStdString()),
            "00004: Name:A ID:           TagID:1:2\r\n"
            "00020: Name:B ID:           TagID:1:2\r\n"
            "45000: Name:C ID:           TagID:1:2\r\n"
            "00010: Name:D ID:E7         TagID:3:3\r\n"
            "00011: Name:E ID:E7         TagID:0:0\r\n");

  // The same users again, now with the card as one number: 1 x 65536 + 2 = 65538.
  ASSERT_EQ(ReportDuplicateUsers(m_store, Conn(), kUsers, path, true, listed, written), 5);
  EXPECT_NE(ReadFileBytes(path.ToStdString()).find("00004: Name:A ID:           TagID:65538\r\n"), std::string::npos);
  EXPECT_TRUE(m_messages.Texts().empty());
}

// The two cards share the site and differ in the code, which is not enough for a duplicate.
TEST_P(DuplicateReportTest, NoDuplicateGivesAnEmptyReport) {
  Put(1, UserWithCard(1, 1));
  Put(2, UserWithCard(1, 2));
  std::vector<ListedUser> listed;
  bool written = false;
  ASSERT_EQ(ReportDuplicateUsers(m_store, Conn(), kUsers, DuplicateReportPath(), false, listed, written), 0);
  // Finding nothing is still a success: the file is written, with no bytes in it, and does not
  // keep an earlier report.
  EXPECT_TRUE(written);
  EXPECT_EQ(ReadFileBytes(DuplicateReportPath().ToStdString()), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, DuplicateReportTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);

TEST(CardNumberText, SiteAndCodeOrOneNumber) {
  UserRecord user = UserWithCard(1, 2);
  // The site starts with text to prove that the one-number form clears it and does not merely
  // leave it alone.
  wxString site = "old", code;
  FormatCardNumber(site, code, user, true);
  EXPECT_EQ(site, "");
  EXPECT_EQ(code, "65538");
  FormatCardNumber(site, code, user, false);
  EXPECT_EQ(site, "1");
  EXPECT_EQ(code, "2");
  // The largest card must come out unsigned; in signed 32-bit arithmetic it would read -1.
  user = UserWithCard(65535, 65535);
  FormatCardNumber(site, code, user, true);
  EXPECT_EQ(code, "4294967295");
}

// A read-back reply with the user's own values in the layout of its family.
std::vector<uint8_t> ReplyOf(uint8_t family, const UserRecord& user) {
  std::vector<uint8_t> reply(20, 0);
  // The value the comparison takes for a valid answer; one of the cases below puts 4 here and gets
  // a failure.
  reply[2] = 3;
  // Words go high byte first: 1234 is 0x04D2, so 0x04 is placed at the offset and 0xD2 after it.
  auto put = [&](size_t at, uint16_t word) {
    reply[at] = uint8_t(word >> 8);
    reply[at + 1] = uint8_t(word);
  };
  // These two families have a layout of their own, and only PIN, card and access mode are filled
  // in for them.
  if (family == 22 || family == 18) {
    put(14, user.pinLow);
    put(10, user.tag0);
    put(8, user.tag1);
    reply[16] = user.accMode;
  } else {
    put(4, user.pinLow);
    put(6, user.tag0);
    put(8, user.tag1);
    reply[10] = user.accMode;
    reply[11] = user.doorGroup;
    // The year travels as one byte counted from 2000, so 2030 is sent as 30.
    reply[12] = uint8_t(user.endYear - 2000);
    reply[13] = user.endMonth;
    reply[14] = user.endDay;
    reply[15] = user.timeZone;
    reply[16] = user.accLevel;
  }
  return reply;
}

// Each case starts from a reply that matches the user and flips single bits with ^= 1, so the
// changed field differs whatever its value was. Byte 9 is the low half of the site in both
// layouts, yet family 1 reports it as UID and family 22 as Site Code. The last case cuts the reply
// to 16 bytes, losing the level at index 16, and must be reported as failed.
TEST(ControllerComparison, NamesEachDifferingField) {
  UserRecord user = UserWithCard(7, 8);
  user.pinLow = 1234;
  user.doorGroup = 3;
  user.timeZone = 4;
  user.accLevel = 5;
  struct Case {
    uint8_t family;
    void (*change)(std::vector<uint8_t>&);
    const char* text;
  };
  const Case cases[] = {
      {1, [](std::vector<uint8_t>&) {}, " Same"},
      {1, [](std::vector<uint8_t>& r) { r[9] ^= 1; }, " UID(X)"},
      {22, [](std::vector<uint8_t>& r) { r[9] ^= 1; }, " Site Code(X)"},
      {22, [](std::vector<uint8_t>& r) { r[15] ^= 1; r[16] ^= 1; }, " PIN(X) Mode(X)"},
      {1, [](std::vector<uint8_t>& r) { r[5] ^= 1; r[11] ^= 1; r[13] ^= 1; r[15] ^= 1; r[16] ^= 1; },
       " PIN(X) Group(X) Date(X) Zone(X) Level(X)"},
      {1, [](std::vector<uint8_t>& r) { r[2] = 4; }, " Unknow / Failed"},
      {1, [](std::vector<uint8_t>& r) { r.resize(16); }, " Unknow / Failed"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so the changes do not add up.
    std::vector<uint8_t> reply = ReplyOf(c.family, user);
    c.change(reply);
    EXPECT_EQ(CompareUserWithReply(c.family, user, reply.data(), reply.size()), c.text) << c.text;
  }
}

class ControllerComparisonTest : public UserEditorTest {};

// The address is checked against the limit first: 3071 gets the answer for a family without
// read-back, while 3072, the first address beyond the limit, is out of range.
TEST_P(ControllerComparisonTest, FamiliesWithoutReadBackSendNothing) {
  ServerLinkState state;
  CJsonClient link(state);
  EXPECT_EQ(CompareUserWithController(m_store, Conn(), link, 20, 0, 1, 3071), " Nun-supported on H serial");
  EXPECT_EQ(CompareUserWithController(m_store, Conn(), link, 20, 0, 1, 3072), " Out of range");
  EXPECT_EQ(CompareUserWithController(m_store, Conn(), link, 9, 0, 1, 999), " Nun-supported on H serial");
  EXPECT_EQ(CompareUserWithController(m_store, Conn(), link, 16, 0, 1, 1024), " Out of range");
}

INSTANTIATE_TEST_SUITE_P(Modes, ControllerComparisonTest, ::testing::Values(StoreMode::kFiles), ModeName);

class ModelCapacityTest : public UserEditorTest {};

// Model codes map to three capacities or to the whole store. The code 0x100 | 60 does not fit a
// byte, so cutting it to 8 bits would lose part of it, and code 0 gets 1024 users.
TEST_P(ModelCapacityTest, UsersPerControllerModelOfTheInstallation) {
  const auto editor = OpenEditor();
  const std::pair<int, int> cases[] = {{32, 3072}, {57, 3072}, {0x100 | 60, 3072}, {44, 2048}, {84, 2048},
                                       {192, kUsers}, {208, kUsers}, {48, 1024}, {0, 1024}};
  for (const auto& [code, users] : cases) EXPECT_EQ(editor->UserCapacityOfModel(code), users) << code;
}

INSTANTIATE_TEST_SUITE_P(Modes, ModelCapacityTest, ::testing::Values(StoreMode::kFiles), ModeName);

}  // namespace
}  // namespace vigil::test
