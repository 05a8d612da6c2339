// The users' access-door report "UserDoor.txt": the doors of the users of a range with
// their time zones, a door-group chain that loops back or links with the holiday bit set,
// the users of one door, the users of an area with their comparison text; in file mode
// and in SQL mode.
#include "access/user/editor/access_door_report.h"
#include "platform/utf16_field.h"
#include "user_editor_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vigil::test {
namespace {

// Builds small sets of users and door groups in the record store and compares the report with text
// written out by hand. PutGroup and PutUser store the records, Range or a request filled in the
// test chooses what to list, and Report returns the text as UTF-8. The groups must be stored
// before the report is asked for, since it reads them through the same store and connection. The
// last two tests go through WriteAccessDoorReport instead and check the bytes of the file.
class AccessDoorReportTest : public UserEditorTest {
 protected:
  void SetUp() override {
    UserEditorTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function; without this check the steps
    // below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_store.InitDoorMap(Conn()));
    ASSERT_TRUE(m_store.InitDepartments());
    ASSERT_TRUE(m_store.ReadDepartments(m_departments));
  }
  void PutGroup(unsigned group, uint8_t link, std::initializer_list<std::pair<int, int>> doors) {
    AreaDoorGroupRecord record{};
    record.linkHoliday = link;
    // Each area has 32 bytes, one bit for each door, lowest bit first. Door 9 of area 2 is byte 2
    // * 32 + 1 = 65, bit 1.
    for (const auto& [area, door] : doors) record.doorBits[area * 32 + door / 8] |= uint8_t(1u << (door % 8));
    // A failure here ends the helper only, and the calling test goes on.
    ASSERT_EQ(m_store.WriteAreaDoorGroup(Conn(), group, record), 1);
    m_store.ForgetAreaDoorGroup();
  }
  // In these tests group 0 stands for every door, 255 for the user's own door set, and another
  // number for the stored group where the chain begins.
  void PutUser(int address, const char* name, uint8_t doorGroup) {
    UserRecord user = UserWithCard(1, uint16_t(address), name);
    user.doorGroup = doorGroup;
    Put(address, user);
  }
  std::string Report(AccessDoorReportRequest request) {
    return std::string(AccessDoorReportText(m_store, Conn(), m_departments, request).utf8_str());
  }
  // Both ends of the addresses and of the doors are included.
  static AccessDoorReportRequest Range(int first, int last, int firstDoor, int lastDoor) {
    AccessDoorReportRequest request;
    request.kind = AccessDoorReportRequest::kAddressRange;
    request.firstAddress = first, request.lastAddress = last;
    request.firstDoor = firstDoor, request.lastDoor = lastDoor;
    return request;
  }
  DepartmentNames m_departments{};
};

TEST_P(AccessDoorReportTest, RangeListsEachUsersDoorsWithTimeZonesAndEndsALoopingChain) {
  // Groups 5 and 6 point at each other, so the report has to notice the loop to come to an end;
  // the user gets the doors of both, 1 and 2.
  PutGroup(5, 6, {{0, 1}});
  PutGroup(6, 0x80 | 5, {{0, 2}});  // links back to 5; bit 7 is the holiday flag
  PutUser(10, "Chain", 5);
  PutUser(11, "Everywhere", 0);
  PutUser(12, "Own", 255);
  // The set is edited in place through this pointer, and the save below names no user, so it has
  // to come before another user's set is fetched.
  UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), 12);
  *set = UserDoorGroupSet{};
  // Bit 3 of the first byte. The zone is set under the same door number, and the report prints it
  // as 007 in place of the dots.
  set->doorBits[0] = 0x08;  // door 3 of area 0
  set->zone[3] = 7;
  ASSERT_EQ(m_store.SaveUserDoorGroupSet(Conn()), 1);
  PutUser(13, "", 0);  // no name: not listed

  const std::string text = Report(Range(10, 13, 0, 3));
  // Only the beginning is compared, as further areas follow. Dots mark a door the user may pass,
  // xxx one he may not.
  const std::string expectedStart =
      "Access Door List From: 00010 to 00013\r\n"
      "Dep_00     00010 Chain                                     005\r\n"
      "Area:000\r\n"
      "     000 001 002 003 \r\n"
      "     xxx ... ... xxx \r\n"
      "Area:001\r\n";
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(text.find("Dep_00     00011 Everywhere                                000\r\nArea:000\r\n"
                      "     000 001 002 003 \r\n     ... ... ... ... \r\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("00012 Own                                       255\r\nArea:000\r\n"
                      "     000 001 002 003 \r\n     xxx xxx xxx 007 \r\n"),
            std::string::npos) << text;
  // The blank after the number matters: the heading also contains 00013, but a line end follows it
  // there.
  EXPECT_EQ(text.find(" 00013 "), std::string::npos);
}

// A link byte of 0 ends a chain; the link is bits 0-6, as the download reads it: 255 is a
// holiday group linked to group 127, and a link with the holiday bit set (0x80 | 6) leads
// to its group.
TEST_P(AccessDoorReportTest, AChainFollowsTheLinkBitsAndEndsAtALinkOf0) {
  // 255 & 0x7F = 127, so user 30 gets door 1 from group 5 and door 0 from group 127.
  PutGroup(5, 255, {{0, 1}});
  PutGroup(6, 0, {{0, 2}});
  // 0x86 & 0x7F = 6, so user 31 gets door 3 from this group and door 2 from group 6, whose link of
  // 0 ends the chain.
  PutGroup(7, 0x80 | 6, {{0, 3}});
  PutGroup(127, 0, {{0, 0}});
  PutUser(30, "Holiday link", 5);
  PutUser(31, "Follows", 7);
  const std::string text = Report(Range(30, 31, 0, 3));
  EXPECT_NE(text.find("00030 Holiday link                              005\r\nArea:000\r\n"
                      "     000 001 002 003 \r\n     ... ... xxx xxx \r\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("00031 Follows                                   007\r\nArea:000\r\n"
                      "     000 001 002 003 \r\n     xxx xxx ... ... \r\n"),
            std::string::npos) << text;

  // The same chain seen from the door: only group 127 opens door 0, so user 30 is listed and user
  // 31 is not.
  AccessDoorReportRequest door;
  door.kind = AccessDoorReportRequest::kDoor;
  door.area = 0, door.door = 0, door.doorName = "Group 127";
  EXPECT_EQ(Report(door), "User On Door: 000.000:Group 127\r\n"
                          "Dep_00    ,00030,Holiday link             ,               ,005\r\n");
}

TEST_P(AccessDoorReportTest, DoorListsTheUsersWhoMayPassItAndAreaAddsTheComparison) {
  PutGroup(5, 0, {{2, 9}});
  PutUser(20, "Allowed", 5);
  // Group 6 is not stored in this test, so this user has no door.
  PutUser(21, "Elsewhere", 6);
  PutUser(22, "All", 0);
  AccessDoorReportRequest door;
  door.kind = AccessDoorReportRequest::kDoor;
  door.area = 2, door.door = 9, door.doorName = "Gate";
  EXPECT_EQ(Report(door),
            "User On Door: 002.009:Gate\r\n"
            "Dep_00    ,00020,Allowed                  ,               ,005\r\n"
            "Dep_00    ,00022,All                      ,               ,000\r\n");

  // The area list goes by address and not by right of passage: user 21 appears although he may
  // pass no door there, and user 22 is left out by the range alone.
  AccessDoorReportRequest area;
  area.kind = AccessDoorReportRequest::kArea;
  area.area = 2, area.firstAddress = 20, area.lastAddress = 21;
  // The returned text ends the user's line as it is, with its own leading blank.
  area.compareWithController = [](int address) { return wxString::Format(" Same%d", address); };
  const std::string noEmployId(16, ' ');
  EXPECT_EQ(Report(area), "User On Area: 002 (00020 - 00021)\r\n"
                          "Dep_00    ,00020,Allowed                  ," + noEmployId + " Same20\r\n"
                          "Dep_00    ,00021,Elsewhere                ," + noEmployId + " Same21\r\n");
}

TEST_P(AccessDoorReportTest, WrittenAsUtf8WithoutByteOrderMark) {
  PutUser(1, "王小明", 0);
  const std::string path = Data("UserDoor.txt");
  ASSERT_TRUE(WriteAccessDoorReport(m_store, Conn(), m_departments, Range(1, 1, 0, 0), wxString::FromUTF8(path)));
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // rfind from position 0 tests the beginning only, so a byte order mark before the heading would
  // fail here.
  EXPECT_EQ(bytes.rfind("Access Door List", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("王小明"), std::string::npos);
  EXPECT_FALSE(WriteAccessDoorReport(m_store, Conn(), m_departments, Range(1, 1, 0, 0),
                                     wxString::FromUTF8(Data("missing/UserDoor.txt"))));
  // One message for both writes: the failed one reports itself, the successful one is silent.
  EXPECT_EQ(m_messages.Texts().size(), 1u);
}

// A report many times longer than what is gathered before each write reaches the file
// whole, every user once and in order.
TEST_P(AccessDoorReportTest, ALongReportIsWrittenWholeAndInOrder) {
  constexpr int kListed = 300;
  for (int address = 0; address < kListed; ++address)
    PutUser(address, wxString::Format("User %d", address).utf8_str().data(), 0);
  // The door block is the same for each user, since group 0 opens every door; it is built once and
  // repeated after each name.
  std::string doors;
  for (int area = 0; area < 16; ++area) {
    doors += wxString::Format("Area:%03d\r\n", area).utf8_str().data();
    for (int from = 0; from <= 254; from += 16) {
      std::string numbers = "     ", marks = "     ";
      // Sixteen doors to a row, but the last row holds 240 to 254 only: door 255 is not listed,
      // although the request below asks for doors up to 255.
      for (int door = from; door <= std::min(254, from + 15); ++door) {
        numbers += wxString::Format("%03d ", door).utf8_str().data();
        marks += "... ";
      }
      doors += numbers + "\r\n" + marks + "\r\n";
    }
  }
  std::string expected = "Access Door List From: 00000 to 00299\r\n";
  for (int address = 0; address < kListed; ++address)
    expected += wxString::Format("Dep_00     %05d %-25s %-15s 000\r\n", address, wxString::Format("User %d", address),
                                 wxString())
                    .utf8_str()
                    .data() +
                doors;
  // Keeps the test meaningful if the numbers above change. A user takes 36,448 bytes, a 64-byte
  // line and 16 areas of 2,274, so 300 users give about 10.9 million against the 8,388,608
  // required.
  ASSERT_GT(expected.size(), size_t(8) << 20);
  const std::string path = Data("UserDoor.txt");
  ASSERT_TRUE(WriteAccessDoorReport(m_store, Conn(), m_departments, Range(0, kListed - 1, 0, 255),
                                    wxString::FromUTF8(path)));
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), expected.size());
  // Compared as a truth value, so that a mismatch does not print both texts of ten megabytes; the
  // size check before it shows whether bytes were lost or added.
  EXPECT_TRUE(bytes == expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, AccessDoorReportTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql),
                         ModeName);

}  // namespace
}  // namespace vigil::test
