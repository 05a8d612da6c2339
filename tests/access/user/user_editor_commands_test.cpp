// The user editor's commands over many users: clear, the text search, the related
// users, the fill of a range with counting card numbers, the user file saved under
// another name; in file mode and in SQL mode.
#include "access/user/editor/user_editor_commands.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "no_permission_override.h"
#include "record_fault_injection.h"
#include "user_editor_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vigil::test {
namespace {

class UserCommandsTest : public UserEditorTest {
 protected:
  UserRecord Named(const char* name, uint16_t site, uint16_t code) { return UserWithCard(site, code, name); }
  // Fills users 0 to `last` with the name "Filled" and card numbers from 100:1 on.
  bool FillNamesAndCardsUpTo(int last) {
    UserFieldGroups groups;
    groups.cardPin = true;
    groups.names = true;
    return FillUserRange(m_store, Conn(), 0, last, kUsers, Named("Filled", 100, 1), groups);
  }
};

TEST_P(UserCommandsTest, ClearWritesTheEmptyUserAtTheCurrentAddressOnly) {
  Put(7, Named("Gone", 3, 33));
  Put(8, Named("Kept", 3, 34));
  auto editor = OpenEditor();
  ShowAt(*editor, 7);
  ASSERT_TRUE(editor->ClearCurrentUser());
  const UserRecord cleared = Stored(7);
  EXPECT_EQ(LoadU16Field(cleared.name), "");
  EXPECT_EQ(cleared.tag0, 0);
  EXPECT_EQ(cleared.accMode, 0);
  EXPECT_EQ(cleared.endYear, 2099);
  EXPECT_EQ(cleared.endMonth, 1);
  EXPECT_EQ(cleared.beginYear, 2000);
  EXPECT_EQ(cleared.birthYear, 2000);
  EXPECT_EQ(LoadU16Field(Stored(8).name), "Kept");
}

TEST_P(UserCommandsTest, SearchFindsCardNumbersTextsAndDates) {
  Put(3, Named("Nobody", 1, 77));                 // card code 77
  Put(4, Named("Nobody", 77, 1));                 // site 77
  Put(5, Named("Nobody", 0, 77));                 // 32-bit number 77 (and code 77)
  Put(6, Named("Carol 77th", 9, 9));              // "77" in the name
  UserRecord plate = Named("Nobody", 9, 10);
  StoreU16Field(plate.carPlate, "xy-477");
  Put(7, plate);
  UserRecord dated = Named("Nobody", 9, 11);
  dated.endYear = 2077, dated.endMonth = 12, dated.endDay = 1;  // "2077/12/01"
  Put(8, dated);
  Put(9, Named("carol", 9, 13));
  auto editor = OpenEditor();
  bool failed = true;
  EXPECT_EQ(SearchUsers(m_store, Conn(), kUsers, editor->DepartmentList(), "77", failed),
            (std::vector<int>{3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(failed);
  // A text that begins with a number searches that card number too.
  EXPECT_EQ(SearchUsers(m_store, Conn(), kUsers, editor->DepartmentList(), " 77th", failed),
            (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(SearchUsers(m_store, Conn(), kUsers, editor->DepartmentList(), "th77", failed), std::vector<int>{});
  EXPECT_EQ(SearchUsers(m_store, Conn(), kUsers, editor->DepartmentList(), "CAROL", failed),
            (std::vector<int>{6, 9}));
  EXPECT_TRUE(SearchUsers(m_store, Conn(), kUsers, editor->DepartmentList(), "", failed).empty());
}

TEST_P(UserCommandsTest, RelatedUsersAreThoseEqualInEveryChosenGroup) {
  UserRecord a = Named("Team A", 100, 1), b = Named("Team A2", 100, 2), c = Named("Team B", 200, 3);
  a.doorGroup = b.doorGroup = 4;
  c.doorGroup = 4;
  Put(20, a);
  Put(21, b);
  Put(22, c);
  UserFieldGroups validity;
  validity.validity = true;  // compares the card's site
  bool failed = true;
  EXPECT_EQ(FindRelatedUsers(m_store, Conn(), 0, 100, a, validity, failed), (std::vector<int>{20, 21}));
  UserFieldGroups namesAndDoors;
  namesAndDoors.names = true;
  namesAndDoors.doorGroup = true;
  EXPECT_EQ(FindRelatedUsers(m_store, Conn(), 0, 100, Named("Team", 0, 0), namesAndDoors, failed),
            std::vector<int>{});
  UserRecord team = Named("Team", 0, 0);
  team.doorGroup = 4;
  EXPECT_EQ(FindRelatedUsers(m_store, Conn(), 0, 100, team, namesAndDoors, failed),
            (std::vector<int>{20, 21, 22}));
  EXPECT_FALSE(failed);
}

// The range is not cut to the capacity: the addresses above it read as the empty
// record, listed when it matches (a current door group of 0 with only that group chosen),
// and the list shows them with the empty record.
TEST_P(UserCommandsTest, RelatedUsersRunPastTheCapacityWhereTheEmptyRecordMatches) {
  constexpr int kCapacity = 30;
  UserRecord open = Named("Open", 1, 1), locked = Named("Locked", 1, 2);
  open.doorGroup = 0;
  locked.doorGroup = 4;
  Put(28, open);
  Put(29, locked);
  m_store.m_nMaxUsers = kCapacity;
  UserFieldGroups doors;
  doors.doorGroup = true;
  const struct {
    uint8_t doorGroup;
    std::vector<int> related;
  } cases[] = {{0, {28, 30, 31, 32, 33}}, {4, {29}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.doorGroup));
    UserRecord current = Named("Current", 9, 9);
    current.doorGroup = c.doorGroup;
    bool failed = true;
    int ticks = 0;
    EXPECT_EQ(FindRelatedUsers(m_store, Conn(), 28, 33, current, doors, failed, [&] { ++ticks; }), c.related);
    EXPECT_FALSE(failed);
    EXPECT_EQ(ticks, 6);
  }
  auto editor = OpenEditor();
  const std::vector<UserListRow> rows = editor->UserListOf({28, 31, -1});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Open");
  EXPECT_EQ(rows[1].address, 31);
  EXPECT_EQ(rows[1].addressText, "0031");
  EXPECT_EQ(rows[1].name, "");
  EXPECT_EQ(rows[1].card, "00000:00000");
}

TEST_P(UserCommandsTest, FillRangeCountsCardNumbersUpWithTheCarryAndCopiesOnlyChosenGroups) {
  Put(11, Named("Own Name", 0, 0));
  UserRecord current = Named("Template", 100, 5);
  current.timeZone = 9;
  UserFieldGroups groups;
  groups.cardPin = true;
  groups.timeZone = true;
  int last = 12;
  ASSERT_TRUE(FillUserRange(m_store, Conn(), 10, last, kUsers, current, groups));
  const std::pair<int, uint16_t> codes[] = {{10, 5}, {11, 6}, {12, 7}};
  for (const auto& [address, code] : codes) {
    EXPECT_EQ(Stored(address).tag1, 100) << address;
    EXPECT_EQ(Stored(address).tag0, code) << address;
    EXPECT_EQ(Stored(address).timeZone, 9) << address;
  }
  EXPECT_EQ(LoadU16Field(Stored(11).name), "Own Name");  // names were not chosen
  EXPECT_EQ(Stored(13).tag0, 0);

  current.tag0 = 65535;  // the next user gets site 101, code 0
  last = kUsers + 10;    // cut to the last address
  ASSERT_TRUE(FillUserRange(m_store, Conn(), kUsers - 2, last, kUsers, current, groups));
  EXPECT_EQ(last, kUsers - 1);
  EXPECT_EQ(Stored(kUsers - 1).tag1, 101);
  EXPECT_EQ(Stored(kUsers - 1).tag0, 0);
}

// 5,000 users go in batches of 2,000: the card numbers count on across the batches'
// edges, users with a record and without one alike.
TEST_P(UserCommandsTest, FillRangeCountsOnAcrossItsBatches) {
  for (int address : {1999, 2000, 4000}) Put(address, Named("Before", 7, uint16_t(address)));
  ASSERT_TRUE(FillNamesAndCardsUpTo(4999));
  for (int address : {0, 1, 1999, 2000, 2001, 3999, 4000, 4999}) {
    const UserRecord stored = Stored(address);
    EXPECT_EQ(LoadU16Field(stored.name), "Filled") << address;
    EXPECT_EQ(stored.tag1, 100) << address;
    EXPECT_EQ(stored.tag0, address + 1) << address;
  }
  EXPECT_EQ(LoadU16Field(Stored(5000).name), "");
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_P(UserCommandsTest, SaveUserFileAsWritesFiftyThousandRecordsAndTheDepartmentTables) {
  m_store.m_nMaxUsers = 3000;
  Put(2999, Named("Last", 4, 4));
  auto editor = OpenEditor();
  ASSERT_TRUE(editor->RenameDepartment(3, "Sales"));
  const std::string path = Data("copy.usr");
  // An earlier copy readable by all: the new one is its owner's alone (card numbers, PINs).
  WriteFileBytes(path, "older copy");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(editor->SaveUserFileAs(wxString::FromUTF8(path)));
  struct stat copy {};
  ASSERT_EQ(::stat(path.c_str(), &copy), 0);
  EXPECT_EQ(copy.st_mode & 07777, 0600u);
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 50000 * sizeof(UserRecord));
  UserRecord last;
  std::memcpy(&last, bytes.data() + 2999 * sizeof last, sizeof last);
  EXPECT_EQ(LoadU16Field(last.name), "Last");
  EXPECT_EQ(bytes.find_first_not_of('\0', 3000 * sizeof last), std::string::npos);
  struct stat dep {};
  ASSERT_EQ(::stat((path + "dep").c_str(), &dep), 0);
  EXPECT_EQ(size_t(dep.st_size), sizeof(DepartmentNames));
  ASSERT_EQ(::stat((path + "dep2").c_str(), &dep), 0);
  EXPECT_NE(::stat((path + ".part").c_str(), &dep), 0);
  DepartmentNames stored{};
  ASSERT_TRUE(m_store.ReadDepartments(stored));
  EXPECT_EQ(LoadU16Field(stored[3]), "Dep_03");  // the running tables are not written by the copy,
  ASSERT_TRUE(editor->Close());            // but the rename is still due for them
  ASSERT_TRUE(m_store.ReadDepartments(stored));
  EXPECT_EQ(LoadU16Field(stored[3]), "Sales");
}

TEST_P(UserCommandsTest, SaveUserFileAsRefusesAnUnwritableFolderAndTheRunningUserFile) {
  Put(5, Named("Kept", 5, 5));
  auto editor = OpenEditor();
  EXPECT_FALSE(editor->SaveUserFileAs(wxString::FromUTF8(Data("missing/copy.usr"))));
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  const wxString running = AppProfile().GetProfileString("Files", "UserCards", wxString());
  ASSERT_FALSE(running.empty());
  EXPECT_FALSE(editor->SaveUserFileAs(running));
  EXPECT_EQ(m_messages.Texts().size(), 2u);
  EXPECT_EQ(LoadU16Field(Stored(5).name), "Kept");
  // A copy that may not be written (read-only) is refused and left as it was, never
  // replaced by a new file put in its place.
  const std::string readOnly = Data("fixed.usr");
  WriteFileBytes(readOnly, "the operator's read-only copy");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  {
    NoPermissionOverride readOnlyForRoot;
    EXPECT_FALSE(editor->SaveUserFileAs(wxString::FromUTF8(readOnly)));
  }
  EXPECT_EQ(m_messages.Texts().size(), 3u);
  EXPECT_EQ(ReadFileBytes(readOnly), "the operator's read-only copy");
  struct stat st {};
  ASSERT_EQ(::stat(readOnly.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

INSTANTIATE_TEST_SUITE_P(Modes, UserCommandsTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);

// A fill whose store fails part way: the database refuses the update of user 2,500 (a
// trigger), in the second batch of 2,000. The first batch stays filled, the second is
// rolled back whole (its users before 2,500 as well), the third is never touched, and
// one message tells the operator where the fill stopped and why.
class FillFailureTest : public UserCommandsTest {};

TEST_P(FillFailureTest, AFailedBatchIsRolledBackWholeAndTheStopIsReported) {
  const int before[] = {0, 1999, 2000, 2499, 2500, 3999, 4000, 4999};
  for (int address : before) Put(address, Named("Before", 7, uint16_t(address)));
  m_db->Exec("CREATE TRIGGER refuse_2500 BEFORE UPDATE ON Tbl_users_profile FOR EACH ROW "
             "BEGIN IF NEW.ADDR_of_CTL = 2500 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'user 2500 refused'; "
             "END IF; END");
  EXPECT_FALSE(FillNamesAndCardsUpTo(5999));

  for (int address : {0, 1, 1999}) {
    EXPECT_EQ(LoadU16Field(Stored(address).name), "Filled") << address;
    EXPECT_EQ(Stored(address).tag0, address + 1) << address;
  }
  for (int address : {2000, 2499, 2500, 3999, 4000, 4999}) {
    EXPECT_EQ(LoadU16Field(Stored(address).name), "Before") << address;
    EXPECT_EQ(Stored(address).tag0, address) << address;
  }
  for (int address : {2001, 3000, 5000}) EXPECT_EQ(LoadU16Field(Stored(address).name), "") << address;

  // One message: where the fill stopped, then the database's words.
  const std::vector<std::string> texts = m_messages.Texts();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0].rfind("The fill stopped at user 2000: users 2000 to 5999 were not changed. "
                           "Users 0 to 1999 were filled.\n",
                           0),
            0u)
      << texts[0];
  EXPECT_NE(texts[0].find("45000: "), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("user 2500 refused"), std::string::npos) << texts[0];
  EXPECT_EQ(m_messages.Messages()[0].style & MB_ICON_MASK, unsigned(MB_ICONERROR));
  m_messages.Clear();
}

// The listing of the users that have a row fails at its second block (1,500 rows among
// the batch's 2,000 users): none of them is taken for a user without a row and given the
// blank record; the batch changes no user and the fill stops there.
TEST_P(FillFailureTest, AListingCutShortStopsTheFillWithoutChangingAUser) {
  m_db->Exec("INSERT INTO Tbl_users_profile (ADDR_of_CTL, NAME_FIRST, ACC_MODE, TIME_ZONE) "
             "SELECT seq, CONCAT('Before ', seq), 1, 3 FROM seq_0_to_1499;");
  const wxString dump = "SELECT ADDR_of_CTL, NAME_FIRST, ACC_MODE, TIME_ZONE FROM Tbl_users_profile ORDER BY 1;";
  const auto before = m_db->Rows(dump);
  UserRecord current = Named("Template", 0, 0);
  current.timeZone = 9;
  UserFieldGroups groups;
  groups.timeZone = true;
  int last = 1999;
  int fetches = 0;
  {
    FetchFaultPlan plan([&](const wxString& sql) {
      return sql.StartsWith("SELECT ADDR_of_CTL FROM") && sql.Contains("BETWEEN") && ++fetches == 1;
    });
    EXPECT_FALSE(FillUserRange(m_store, Conn(), 0, last, kUsers, current, groups));
  }
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(m_db->Rows(dump), before);
  const std::vector<std::string> texts = m_messages.Texts();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0].rfind("The fill stopped at user 0: users 0 to 1999 were not changed.\n", 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find("The fetch failed as a test planned"), std::string::npos) << texts[0];
  m_messages.Clear();
}

INSTANTIATE_TEST_SUITE_P(Sql, FillFailureTest, ::testing::Values(StoreMode::kSql), ModeName);

// The session is killed before one statement, commit or transaction start of a fill of
// 5,000 users in batches of 2,000, each point in turn: every batch is stored whole or not
// at all, the fill stops at the batch whose session was lost, and one message tells
// where it stopped, what was filled and that the connection was lost.
class FillSessionLossTest : public UserCommandsTest {
 protected:
  static constexpr int kLast = 4999;
  static constexpr int kBefore[] = {0, 1999, 2000, 4000, 4999};

  void Reset() {
    m_db->Exec("DELETE FROM Tbl_users_profile;");
    for (int address : kBefore) Put(address, Named("Before", 7, uint16_t(address)));
    m_messages.Clear();
  }

  long Count(const wxString& where) {
    return std::stol(std::string(Scalar(Conn(), "SELECT COUNT(*) FROM Tbl_users_profile WHERE " + where).utf8_str()));
  }
};

TEST_P(FillSessionLossTest, ASessionLostAtAnyPointStopsAtABatchWithOneMessage) {
  Reset();
  int points = 0;
  {
    StatementPoints counted([](int) {});
    ASSERT_TRUE(FillNamesAndCardsUpTo(kLast));
    points = counted.Passed();
  }
  ASSERT_TRUE(m_messages.Texts().empty());
  ASSERT_GE(points, 6);
  int whole = 0, stopped = 0;
  for (int kill = 0; kill < points; ++kill) {
    SCOPED_TRACE(::testing::Message() << "session killed before point " << kill << " of " << points);
    Reset();
    const wxString session = Scalar(Conn(), "SELECT CONNECTION_ID();");
    bool filled = false;
    {
      StatementPoints plan([&](int point) {
        if (point == kill) m_db->Exec("KILL " + session + ";");
      });
      filled = FillNamesAndCardsUpTo(kLast);
    }
    const std::vector<std::string> texts = m_messages.Texts();
    int stop = kLast + 1;
    if (filled) {
      EXPECT_TRUE(texts.empty()) << texts.front();
      ++whole;
    } else {
      ASSERT_EQ(texts.size(), 1u);
      ASSERT_EQ(std::sscanf(texts[0].c_str(), "The fill stopped at user %d:", &stop), 1) << texts[0];
      EXPECT_EQ(stop % 2000, 0) << texts[0];
      std::string head = wxString::Format("The fill stopped at user %d: users %d to %d were not changed.", stop, stop,
                                          kLast).ToStdString();
      if (stop > 0) head += wxString::Format(" Users 0 to %d were filled.", stop - 1).ToStdString();
      EXPECT_EQ(texts[0].substr(0, head.size() + 1), head + "\n") << texts[0];
      EXPECT_NE(texts[0].find("was lost during a transaction and has been made again. Nothing of the transaction "
                              "was stored."),
                std::string::npos)
          << texts[0];
      ++stopped;
    }
    EXPECT_EQ(Count(wxString::Format("NAME_FIRST = 'Filled' AND ADDR_of_CTL < %d", stop)), stop);
    EXPECT_EQ(Count(wxString::Format("NAME_FIRST = 'Filled' AND ADDR_of_CTL >= %d", stop)), 0);
    const long before = std::count_if(std::begin(kBefore), std::end(kBefore), [&](int a) { return a >= stop; });
    EXPECT_EQ(Count(wxString::Format("NAME_FIRST = 'Before' AND ADDR_of_CTL >= %d", stop)), before);
    if (stop > 0) {
      EXPECT_EQ(Stored(stop - 1).tag0, stop);
    }
  }
  // Both outcomes came: a loss found before a transaction began is mended by the new
  // session; one inside a transaction stops the fill.
  EXPECT_GT(whole, 0);
  EXPECT_GT(stopped, 0);
  m_messages.Clear();
}

INSTANTIATE_TEST_SUITE_P(Sql, FillSessionLossTest, ::testing::Values(StoreMode::kSql), ModeName);

// The fill in SQL mode against the write of each user alone: a range is filled, and a
// copy of the same users elsewhere gets each user read, the chosen groups copied, his
// card number set and the record written by itself. Every column of the rows and the
// card rows they point to come out the same: texts with quotes, backslashes and
// letters beyond ASCII, users without a row, the gender's own low bits, card numbers of
// 0 and across 2^63 (where SQL Server's signed column wraps) included.
class FillGoldenTest : public UserCommandsTest {
 protected:
  static constexpr int kCount = 40;

  static UserRecord Seeded(int i) {
    UserRecord user = UserWithCard(uint16_t(7 + i), uint16_t(i), "");
    StoreU16Field(user.name, wxString::FromUTF8("Ann O'Neil \\ Zoë ") + wxString::Format("%d", i));
    StoreU16Field(user.alias, wxString::FromUTF8("a'\\b東") + wxString::Format("%d", i));
    StoreU16Field(user.email, wxString::Format("u%d@x.example", i));
    StoreU16Field(user.carPlate, wxString::FromUTF8("ÄB-'") + wxString::Format("%d", i));
    user.gender = uint8_t((i % 2 ? 0xB0 : 0x50) | (i % 16));
    user.timeZone = uint8_t(i % 5);
    user.dep1 = uint8_t(i % 9);
    user.pinCode = uint32_t(1000 + i), user.pinLow = uint16_t(1000 + i);
    return user;
  }

  static UserRecord Current(uint64_t card) {
    UserRecord current = UserWithCard(0, 0, "O'Brien \\\\ \"Zoë\" 東京 '; --");
    SetUserCardNumber(current, card);
    StoreU16Field(current.alias, wxString::FromUTF8("x\\'y"));
    StoreU16Field(current.employId, wxString::FromUTF8("E'1\\Ü"));
    StoreU16Field(current.citizenId, wxString::FromUTF8("Ü'\\x"));
    StoreU16Field(current.email, wxString::FromUTF8("o'b\\@例え.example"));
    StoreU16Field(current.tel1, "+1 '555'");
    StoreU16Field(current.tel2, "\\\\");
    StoreU16Field(current.postAddress, wxString::FromUTF8("Rue de l'Église 3\\4, Köln"));
    StoreU16Field(current.carPlate, wxString::FromUTF8("'ÖL\\"));
    current.accMode = 0x80 | 0x15, current.accFlags2 = 0x33, current.accLevel = 200;
    current.dep1 = 12, current.dep2 = 3, current.dutyGroup = 6, current.timeZone = 9, current.doorGroup = 17;
    current.gender = 0xE3, current.reserved120 = 2;  // bytes above 127 in MariaDB's signed TINYINT
    current.pinCode = 4321, current.pinLow = 4321;
    current.endYear = 2031, current.endMonth = 6, current.endDay = 30;
    current.beginYear = 1850, current.beginMonth = 13, current.beginDay = 0;  // corrected when stored
    return current;
  }

  // Every column of the rows of `first` to `first` + kCount - 1, the address counted
  // from `first`, with the card number the row points to.
  std::vector<std::vector<wxString>> Rows(int first) {
    return m_db->Rows(wxString::Format(
        "SELECT u.ADDR_of_CTL - %d, u.ALIAS, u.NAME_FIRST, u.NAME_LAST, u.TAG1_IDX, t.TAG64, u.TAG2_IDX, "
        "u.EMPLOY_ID, u.CITIZEN_ID, u.CAR_PLATE, u.ACC_MODE, u.ACC_LEVEL, u.PIN_CODE, u.TIME_ZONE, u.DOOR_GRP, "
        "u.BEGIN_DATE, u.END_DATE, u.BIRTHDAY, u.DEP_ID1, u.DEP_ID2, u.DEP_ID3, u.DUTYGRP_ID, u.TITLE_ID, "
        "u.GENDER_ID, u.TEL_1, u.TEL_2, HEX(u.ACC_FLAGS), u.MY_TEAM, u.MY_DEVICE_TEAM, u.EMAIL, u.EMAIL_2nd, "
        "u.POST_ADDRESS FROM Tbl_users_profile u LEFT JOIN Tbl_Tags_UID t ON t.fid = u.TAG1_IDX "
        "WHERE u.ADDR_of_CTL BETWEEN %d AND %d ORDER BY u.ADDR_of_CTL",
        first, first, first + kCount - 1));
  }
};

TEST_P(FillGoldenTest, TheFillStoresWhatWritingEachUserAloneStores) {
  UserFieldGroups all;
  all.access = all.departments = all.validity = all.plate = all.cardPin = all.names = all.duty = all.timeZone =
      all.doorGroup = all.genderId = all.contact = true;
  UserFieldGroups textsOnly;
  textsOnly.names = textsOnly.contact = textsOnly.genderId = true;
  UserFieldGroups cards;
  cards.cardPin = true;
  const uint64_t sign = uint64_t(1) << 63;
  struct Case {
    const char* name;
    UserFieldGroups groups;
    uint64_t card;
  } cases[] = {
      {"every group", all, 100u << 16 | 5u},
      {"texts, gender and ID only", textsOnly, 0},
      {"card 0 for every user", cards, 0},
      {"cards across 2^63", cards, sign - kCount / 2},
  };
  int first = 0;
  for (const Case& c : cases) {
    const int reference = first + 5000;
    for (int i = 0; i < kCount; ++i) {
      if (i % 7 == 3) continue;  // no row
      Put(first + i, Seeded(i));
      Put(reference + i, Seeded(i));
    }
    const UserRecord current = Current(c.card);
    int last = first + kCount - 1;
    ASSERT_TRUE(FillUserRange(m_store, Conn(), first, last, kUsers, current, c.groups))
        << c.name << ": " << (m_messages.Texts().empty() ? std::string() : m_messages.Texts().front());
    uint64_t card = c.card;
    for (int address = reference; address < reference + kCount; ++address) {
      UserRecord user;
      ASSERT_TRUE(m_store.ReadUserRecord(Conn(), address, user));
      CopyUserGroups(user, current, c.groups);
      if (c.groups.cardPin) {
        SetUserCardNumber(user, card);
        if (card != 0) ++card;
      }
      ASSERT_TRUE(m_store.WriteUserRecord(Conn(), address, user));
    }
    const auto filled = Rows(first);
    EXPECT_EQ(filled.size(), size_t(kCount)) << c.name;
    EXPECT_EQ(filled, Rows(reference)) << c.name;
    first += 10000;
  }
  EXPECT_TRUE(m_messages.Texts().empty());
}

// Columns no record field holds, which another program may have set, and the columns of
// the groups not chosen are left as they are: the fill writes only what it copies.
TEST_P(FillGoldenTest, TheFillLeavesTheColumnsItDoesNotCopy) {
  Put(30, Seeded(1));
  m_db->Exec("UPDATE Tbl_users_profile SET NAME_LAST = 'Smith', EMAIL_2nd = 'b@x.example', TITLE_ID = 4, "
             "DEP_ID3 = 7, MY_TEAM = 12 WHERE ADDR_of_CTL = 30");
  UserFieldGroups groups;
  groups.cardPin = groups.timeZone = true;
  int last = 30;
  ASSERT_TRUE(FillUserRange(m_store, Conn(), 30, last, kUsers, Current(100u << 16 | 5u), groups));
  EXPECT_EQ(m_db->Rows("SELECT NAME_LAST, EMAIL_2nd, TITLE_ID, DEP_ID3, MY_TEAM, TIME_ZONE FROM Tbl_users_profile "
                       "WHERE ADDR_of_CTL = 30"),
            (std::vector<std::vector<wxString>>{{"Smith", "b@x.example", "4", "7", "12", "9"}}));
  const UserRecord stored = Stored(30);
  EXPECT_EQ(LoadU16Field(stored.name), LoadU16Field(Seeded(1).name));
  EXPECT_EQ(GetUserCardNumber(stored), 100u << 16 | 5u);
}

INSTANTIATE_TEST_SUITE_P(Sql, FillGoldenTest, ::testing::Values(StoreMode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
