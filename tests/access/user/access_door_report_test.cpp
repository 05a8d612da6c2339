// The users' access-door report "UserDoor.txt": the doors of the users of a range with
// their time zones, a door-group chain that loops back, the users of one door, the users
// of an area with their comparison text; in file mode and in SQL mode.
#include "access/user/editor/access_door_report.h"
#include "platform/utf16_field.h"
#include "user_editor_fixture.h"

#include <fstream>
#include <iterator>

namespace vigil::test {
namespace {

class AccessDoorReportTest : public UserEditorTest {
 protected:
  void SetUp() override {
    UserEditorTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_store.InitDoorMap(Conn()));
    ASSERT_TRUE(m_store.InitDepartments());
    ASSERT_TRUE(m_store.ReadDepartments(m_departments));
  }
  void PutGroup(unsigned group, uint8_t link, std::initializer_list<std::pair<int, int>> doors) {
    AreaDoorGroupRecord record{};
    record.linkHoliday = link;
    for (const auto& [area, door] : doors) record.doorBits[area * 32 + door / 8] |= uint8_t(1u << (door % 8));
    ASSERT_EQ(m_store.WriteAreaDoorGroup(Conn(), group, record), 1);
    m_store.ForgetAreaDoorGroup();
  }
  void PutUser(int address, const char* name, uint8_t doorGroup) {
    UserRecord user = UserWithCard(1, uint16_t(address), name);
    user.doorGroup = doorGroup;
    Put(address, user);
  }
  std::string Report(AccessDoorReportRequest request) {
    return std::string(AccessDoorReportText(m_store, Conn(), m_departments, request).utf8_str());
  }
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
  PutGroup(5, 6, {{0, 1}});
  PutGroup(6, 0x80 | 5, {{0, 2}});  // links back to 5; bit 7 is the holiday flag
  PutUser(10, "Chain", 5);
  PutUser(11, "Everywhere", 0);
  PutUser(12, "Own", 255);
  UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), 12);
  *set = UserDoorGroupSet{};
  set->doorBits[0] = 0x08;  // door 3 of area 0
  set->zone[3] = 7;
  ASSERT_EQ(m_store.SaveUserDoorGroupSet(Conn()), 1);
  PutUser(13, "", 0);  // no name: not listed

  const std::string text = Report(Range(10, 13, 0, 3));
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
  EXPECT_EQ(text.find(" 00013 "), std::string::npos);
}

TEST_P(AccessDoorReportTest, DoorListsTheUsersWhoMayPassItAndAreaAddsTheComparison) {
  PutGroup(5, 0, {{2, 9}});
  PutUser(20, "Allowed", 5);
  PutUser(21, "Elsewhere", 6);
  PutUser(22, "All", 0);
  AccessDoorReportRequest door;
  door.kind = AccessDoorReportRequest::kDoor;
  door.area = 2, door.door = 9, door.doorName = "Gate";
  EXPECT_EQ(Report(door),
            "User On Door: 002.009:Gate\r\n"
            "Dep_00    ,00020,Allowed                  ,               ,005\r\n"
            "Dep_00    ,00022,All                      ,               ,000\r\n");

  AccessDoorReportRequest area;
  area.kind = AccessDoorReportRequest::kArea;
  area.area = 2, area.firstAddress = 20, area.lastAddress = 21;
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
  EXPECT_EQ(bytes.rfind("Access Door List", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("王小明"), std::string::npos);
  EXPECT_FALSE(WriteAccessDoorReport(m_store, Conn(), m_departments, Range(1, 1, 0, 0),
                                     wxString::FromUTF8(Data("missing/UserDoor.txt"))));
  EXPECT_EQ(m_messages.Texts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, AccessDoorReportTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql),
                         ModeName);

}  // namespace
}  // namespace vigil::test
