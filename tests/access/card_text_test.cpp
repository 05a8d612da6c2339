// The card text file over the record store, in file mode and in SQL mode: export then
// import of 1,000 users is lossless in every column the layout carries, the door-set
// lines, the allow lists, and import lines with awkward content.
#include "access/cardtext/card_text_export.h"
#include "access/cardtext/card_text_import.h"
#include "access/cardtext/door_set_lines.h"
#include "access_store_fixture.h"
#include "beep_recorder.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "record_fault_injection.h"

#include <json/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace vigil::test {
namespace {

constexpr int kUserCount = 2000;

class CardTextTest : public AccessStoreTest {
 protected:
  void SetUp() override {
    AccessStoreTest::SetUp();
    if (HasFatalFailure()) return;
    m_store.m_nMaxUsers = kUserCount;
    ASSERT_TRUE(m_store.InitUserFile());
    ASSERT_TRUE(m_store.InitDoorMap(Conn()));
    for (int i = 0; i < kDepartmentCount; ++i) {
      StoreU16Field(m_departments[i], wxString::Format("Dep_%02d", i));
      StoreU16Field(m_second[i], wxString::Format("Dep2nd_%02d", i));
    }
    for (int i = 0; i < kDutyCount; ++i) StoreU16Field(m_duties[i], wxString::Format("Duty_%02d", i));
    m_layout = LoadCardTextLayout(AppProfile());
  }

  CardNameTables Names() { return {m_departments, m_second, m_duties}; }

  wxString Export(int address = -1, const std::string& name = "UserCard.TXT") {
    wxString error;
    CardNameTables names = Names();
    EXPECT_TRUE(ExportUserText(m_store, Conn(), m_layout, names, wxString::FromUTF8(Data(name)), address, error))
        << error;
    return wxString::FromUTF8(Data(name));
  }

  CardTextImportResult Import(const wxString& path, ImportedUserDownload download = {}) {
    CardNameTables names = Names();
    return ImportUserText({m_store, Conn(), m_layout, names, kUserCount, std::move(download), 100}, path);
  }

  // A card text file of the header and `lines`, in the ANSI code page.
  wxString WriteCardFile(const std::vector<std::string>& lines) {
    std::string text = "header\r\n";
    for (const auto& line : lines) text += ToAnsi(wxString::FromUTF8(line)) + "\r\n";
    WriteFileBytes(Data("import.txt"), text);
    return wxString::FromUTF8(Data("import.txt"));
  }

  UserRecord Read(int address) {
    UserRecord rec{};
    EXPECT_TRUE(m_store.ReadUserRecord(Conn(), address, rec));
    return rec;
  }

  void Write(int address, UserRecord rec) { ASSERT_TRUE(m_store.WriteUserRecord(Conn(), address, rec)); }

  void UseRange(int first, int last) {
    m_layout.exportFirst = first;
    m_layout.exportLast = last;
  }

  DepartmentNames m_departments = {};
  DepartmentNames m_second = {};
  DutyNames m_duties = {};
  CardTextLayout m_layout;
};

// A user whose every field the card text file can carry differs from his neighbours'.
UserRecord SampleUser(int i) {
  UserRecord rec{};
  rec.tag0 = uint16_t(1000 + i);
  rec.tag1 = uint16_t(i % 7);
  static const char* const kNames[] = {"陳大文", "O'Brien \"Bud\"", "Anna-Lena Berg", "User"};
  StoreU16Field(rec.name, wxString::FromUTF8(kNames[i % 4]) + wxString::Format(" %04d", i));
  rec.pinLow = uint16_t(i % 3 == 0 ? 1234 + i : (70000 + i) & 0xFFFF);
  rec.pinCode = i % 3 == 0 ? rec.pinLow : uint32_t(70000 + i);
  rec.dep1 = uint8_t(i % 256);
  rec.dep2 = uint8_t((i * 3) % 256);
  rec.gender = uint8_t(((i % 2) << 6) | ((i % 2) << 4));  // departments 256 to 499 for odd users
  if (rec.dep1 + 256 * (i % 2) >= kDepartmentCount) rec.dep1 = 7;
  if (rec.dep2 + 256 * (i % 2) >= kDepartmentCount) rec.dep2 = 9;
  rec.doorGroup = uint8_t(i % 50 == 0 ? 255 : i % 200);
  rec.timeZone = uint8_t(i % 64);
  StoreU16Field(rec.employId, wxString::Format("E-%06d", i));
  StoreU16Field(rec.carPlate, wxString::Format("AB-%04d", i));
  rec.accLevel = uint8_t(i % 64);
  rec.beginYear = uint16_t(2000 + i % 30);
  rec.beginMonth = uint8_t(1 + i % 12);
  rec.beginDay = uint8_t(1 + i % 28);
  rec.endYear = uint16_t(2030 + i % 60);
  rec.endMonth = uint8_t(1 + (i * 5) % 12);
  rec.endDay = uint8_t(1 + (i * 7) % 28);
  rec.accMode = uint8_t((i % 4) << 6 | ((i * 11) % 16) << 2);
  StoreU16Field(rec.alias, wxString::Format("al%d", i));
  StoreU16Field(rec.citizenId, wxString::Format("A%09d", i));
  StoreU16Field(rec.postAddress, wxString::FromUTF8("台北市 ") + wxString::Format("%d ", i) + wxString::FromUTF8("號"));
  StoreU16Field(rec.tel1, wxString::Format("02-%08d", i));
  StoreU16Field(rec.tel2, wxString::Format("09%08d", i));
  rec.birthYear = uint16_t(1950 + i % 60);
  rec.birthMonth = uint8_t(1 + i % 12);
  rec.birthDay = uint8_t(1 + i % 31);
  if (rec.birthMonth == 2 && rec.birthDay > 28) rec.birthDay = 28;
  if (rec.birthDay == 31) rec.birthDay = 30;
  rec.dutyGroup = uint8_t(i % 50);
  rec.accFlags2 = uint8_t(i % 2);
  return rec;
}

// The record's value of every column code, as the comparison of a round trip sees it.
std::vector<std::string> Columns(const UserRecord& rec) {
  const auto text = [](const auto& field) { return std::string(LoadU16Field(field).utf8_str()); };
  return {
      std::to_string(rec.tag1) + ":" + std::to_string(rec.tag0),
      text(rec.name),
      std::to_string(rec.pinCode) + "/" + std::to_string(rec.pinLow),
      std::to_string(rec.dep1 + 256 * (rec.gender >> 6 & 3)),
      std::to_string(rec.doorGroup),
      std::to_string(rec.timeZone),
      text(rec.employId),
      text(rec.carPlate),
      std::to_string(rec.accLevel),
      std::to_string(rec.beginYear * 10000 + rec.beginMonth * 100 + rec.beginDay),
      std::to_string(rec.endYear * 10000 + rec.endMonth * 100 + rec.endDay) + ((rec.accMode & 4) ? "Y" : "N"),
      text(rec.alias),
      text(rec.citizenId),
      text(rec.postAddress),
      text(rec.tel1),
      text(rec.tel2),
      std::to_string(rec.birthYear * 10000 + rec.birthMonth * 100 + rec.birthDay),
      std::to_string(rec.dep2 + 256 * (rec.gender >> 4 & 3)),
      std::to_string(rec.dutyGroup),
      std::to_string(rec.accFlags2),
      std::to_string(rec.accMode >> 2),
  };
}

// The default layout carries codes 0 to 16; the second one the others with the address.
const std::vector<std::vector<int>> kLayouts = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    {0, 17, 18, 19, 20, 21, 22, 11, 12, 30, 12, 12, 12, 12, 12, 12, 12},
};

TEST_P(CardTextTest, ExportThenImportOfAThousandUsersKeepsEveryColumnOfEachLayout) {
  constexpr int kFirst = 100;
  constexpr int kUsers = 1000;
  std::vector<UserRecord> users;
  for (int i = 0; i < kUsers; ++i) users.push_back(SampleUser(i));
  const auto storeUsers = [&] {
    for (int i = 0; i < kUsers; ++i) {
      Write(kFirst + i, users[size_t(i)]);
      if (users[size_t(i)].doorGroup != 255) continue;
      UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), kFirst + i);
      std::memset(set, 0, sizeof *set);
      for (int door = i % 5; door < 256; door += 3) {  // 84 or 85 doors: three lines in area 2
        set->doorBits[32 * 2 + door / 8] |= uint8_t(1u << (door % 8));
        set->zone[256 * 2 + door] = uint8_t(door % 64);
      }
      set->doorBits[32 * 15 + 0] = 1;
      set->zone[256 * 15] = 63;
      ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(Conn()));
    }
  };
  UseRange(kFirst, kFirst + kUsers - 1);
  for (const auto& order : kLayouts) {
    SCOPED_TRACE(order[1]);
    std::copy(order.begin(), order.end(), m_layout.order);
    storeUsers();
    const wxString path = Export();
    for (int i = 0; i < kUsers; ++i) {
      Write(kFirst + i, UserRecord{});
      if (users[size_t(i)].doorGroup == 255) {
        *m_store.GetUserDoorGroupSet(Conn(), kFirst + i) = UserDoorGroupSet{};
        ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(Conn()));
      }
    }
    const CardTextImportResult result = Import(path);
    ASSERT_TRUE(result.failure.empty()) << result.failure;
    EXPECT_TRUE(result.passedOver.empty());
    EXPECT_EQ(kUsers, result.usersStored);

    const std::vector<int> carried(order.begin(), order.end());
    for (int i = 0; i < kUsers; ++i) {
      const std::vector<std::string> want = Columns(users[size_t(i)]);
      const std::vector<std::string> got = Columns(Read(kFirst + i));
      for (int code = 1; code < kCardTextCodes; ++code) {
        if (std::find(carried.begin(), carried.end(), code) == carried.end() || code == kCodeNone) continue;
        const size_t column = size_t(code < kCodeNone ? code - 1 : code - 2);
        EXPECT_EQ(want[column], got[column]) << "user " << i << ", column code " << code;
      }
      if (users[size_t(i)].doorGroup == 255 && order[5] == kCodeDoorGroup) {
        const UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), kFirst + i);
        UserDoorGroupSet want{};
        for (int door = i % 5; door < 256; door += 3) {
          want.doorBits[32 * 2 + door / 8] |= uint8_t(1u << (door % 8));
          want.zone[256 * 2 + door] = uint8_t(door % 64);
        }
        want.doorBits[32 * 15] = 1;
        want.zone[256 * 15] = 63;
        EXPECT_EQ(0, std::memcmp(want.doorBits, set->doorBits, sizeof want.doorBits)) << "user " << i;
        EXPECT_EQ(0, std::memcmp(want.zone, set->zone, sizeof want.zone)) << "user " << i;
      }
    }
  }
}

TEST_P(CardTextTest, DefaultLayoutWritesSeventeenTitlesAndSixteenValuesWithDoorSetLines) {
  UserRecord rec = SampleUser(3);
  StoreU16Field(rec.name, "Smith, John,");
  rec.doorGroup = 255;
  Write(12, rec);
  UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), 12);
  std::memset(set, 0, sizeof *set);
  set->doorBits[0] = 0x06;  // doors 1 and 2 of area 0
  set->zone[1] = 3;
  set->zone[2] = 5;
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(Conn()));
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(Export(12).ToStdString()));
  ASSERT_EQ(18u, lines.size());
  EXPECT_EQ(16, std::count(lines[0].begin(), lines[0].end(), ','));  // 17 titles
  EXPECT_EQ(0u, lines[0].find("Serial #,Card #     ,Name"));
  EXPECT_NE(std::string::npos, lines[0].find("TEL#2"));
  // Position k holds code k - 1 where no format was set: column 14 the alias, and the
  // access mode (code 22) in no default column.
  for (int position = 0; position < kCardTextOrderKeys; ++position)
    EXPECT_EQ(m_layout.order[position], position) << position;
  EXPECT_EQ(std::string::npos, lines[0].find(",Mode"));
  EXPECT_EQ(0u, lines[1].find("00012 ,00003:01003,Smith_ John_"));  // no separator inside a value
  EXPECT_EQ(16, std::count(lines[1].begin(), lines[1].end(), ','));  // each value ends in one
  EXPECT_EQ("#000,1=3,2=5,", lines[2]);
  for (int area = 1; area < 16; ++area) EXPECT_EQ(wxString::Format("#%03d,", area).ToStdString(), lines[size_t(2 + area)]);
}

// The export reads a run of 1,000 users, then their own sets at once: users of door group
// 255 on both sides of a run's edge, one of them without a stored set, get the set lines
// of their own set as the single read gives it.
TEST_P(CardTextTest, DoorSetLinesAcrossARunEdgeAreEachUsersOwn) {
  const int owners[] = {998, 999, 1000, 1001, 1003};
  for (int address = 996; address <= 1004; ++address) {
    UserRecord rec = SampleUser(address);
    rec.doorGroup = std::find(std::begin(owners), std::end(owners), address) != std::end(owners) ? 255 : 1;
    Write(address, rec);
    if (rec.doorGroup != 255 || address == 1001) continue;  // 1001 has no set stored
    UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), address);
    std::memset(set, 0, sizeof *set);
    set->doorBits[32 * (address % 16)] = uint8_t(1u << (address % 8));
    set->zone[256 * (address % 16) + address % 8] = uint8_t(address % 60 + 1);
    ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(Conn()));
  }
  UseRange(0, 1004);  // runs 0-999 and 1000-1004
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(Export().ToStdString()));
  size_t at = 0;
  while (at < lines.size() && lines[at].rfind("00996 ", 0) != 0) ++at;
  for (int address = 996; address <= 1004; ++address) {
    SCOPED_TRACE(address);
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(0u, lines[at++].find(wxString::Format("%05d ", address).ToStdString()));
    if (std::find(std::begin(owners), std::end(owners), address) == std::end(owners)) continue;
    for (const wxString& line : FormatDoorSetLines(*m_store.GetUserDoorGroupSet(Conn(), address))) {
      ASSERT_LT(at, lines.size());
      EXPECT_EQ(line.ToStdString(), lines[at++]);
    }
  }
  EXPECT_EQ(at, lines.size());
}

TEST_P(CardTextTest, ImportLinesWithAwkwardContent) {
  const CardTextImportResult result = Import(WriteCardFile({
      "00020 ,00001:00234,Tom \"Quote\" O'Neil,1234  ,",               // quotes are text
      "00021 ,00001:00235,Smith, John          ,5678  ,",               // the comma ends the name
      "00022 ,00001:00236,陳大文,4321  ,",                               // a name of the ANSI code page
      "00023 ,00001:00237,Door Set,0000  ,Dep_00,255   ,01    ,",
      "#016,1=3,",                                                      // area 16: passed over
      "#001,7=2,300=4,8=70,",                                           // door 300: that pair only
      "00024 ,00001:00238,After Set,1111  ,",
      "05000 ,00001:00239,Beyond The Users,",                           // address beyond the range
      "00025 ,00001:00240," + std::string(600, 'x') + ",",              // longer than 511 characters
      "00026 ,00001:00241,Last,2222  ,",
  }));
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ(6, result.usersStored);
  std::vector<int> lines;
  for (const auto& problem : result.passedOver) lines.push_back(problem.line);
  EXPECT_EQ((std::vector<int>{6, 7, 9, 10}), lines);
  EXPECT_EQ("Tom \"Quote\" O'Neil", LoadU16Field(Read(20).name));
  EXPECT_EQ(1234u, Read(20).pinCode);
  const UserRecord split = Read(21);
  EXPECT_EQ("Smith", LoadU16Field(split.name));
  EXPECT_EQ(0u, split.pinCode);  // "John" is no PIN; the columns after it move on by one
  EXPECT_EQ(wxString::FromUTF8("陳大文"), LoadU16Field(Read(22).name));
  const UserRecord withSet = Read(23);
  EXPECT_EQ(255, withSet.doorGroup);
  const UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), 23);
  EXPECT_EQ(0x80 | 0x01 << 0, set->doorBits[32 + 0] | (set->doorBits[32 + 1] & 1));  // doors 7 and 8 of area 1
  EXPECT_EQ(2, set->zone[256 + 7]);
  EXPECT_EQ(70, set->zone[256 + 8]);
  for (int area : {0, 2, 15}) EXPECT_EQ(0, set->doorBits[32 * area]) << area;
  EXPECT_EQ("After Set", LoadU16Field(Read(24).name));
  EXPECT_EQ(0, Read(25).tag0);
  EXPECT_EQ("Last", LoadU16Field(Read(26).name));
}

// A card whose site or code does not fit its 16 bits (or, as one number, 32 bits) is
// never cut to its low bits: the line is refused and named, nothing is stored for it,
// and the import goes on with the next line.
TEST_P(CardTextTest, ACardWiderThanItsFieldsIsRefusedAndTheImportGoesOn) {
  const struct {
    bool aba;
    std::string card;  // the refused card column
  } cases[] = {{false, "70000:00001"}, {false, "00001:65536"}, {true, "4294967296"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    m_layout.abaNumbers = c.aba;
    const std::string fits = c.aba ? "4294967295" : "65535:65535";
    const CardTextImportResult result = Import(WriteCardFile({
        "00012 ,00003:00003,Before,",
        "00013 ," + c.card + ",Too Wide,1234  ,",
        "00014 ," + fits + ",After,",
    }));
    ASSERT_TRUE(result.failure.empty()) << result.failure;
    EXPECT_EQ(2, result.usersStored);
    ASSERT_EQ(1u, result.passedOver.size());
    EXPECT_EQ(3, result.passedOver[0].line);
    EXPECT_NE(wxNOT_FOUND, result.passedOver[0].reason.Find(wxString::FromUTF8(c.card))) << result.passedOver[0].reason;
    const UserRecord refused = Read(13);
    EXPECT_EQ("", LoadU16Field(refused.name));
    EXPECT_EQ(0u, refused.pinCode);
    EXPECT_EQ(0, refused.tag0 | refused.tag1);
    EXPECT_EQ("After", LoadU16Field(Read(14).name));
    EXPECT_EQ(0xFFFFu, Read(14).tag0);
    EXPECT_EQ(0xFFFFu, Read(14).tag1);
  }

  // Without an address column the refused line takes no free address either.
  std::fill(std::begin(m_layout.order), std::end(m_layout.order), int(kCodeNone));
  m_layout.order[0] = kCodeCard;
  m_layout.order[1] = kCodeName;
  m_layout.abaNumbers = false;
  m_layout.importSearchStart = 100;
  const CardTextImportResult result = Import(WriteCardFile({"99999:00001,Nowhere,", "00005:00001,Somewhere,"}));
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  ASSERT_EQ(1u, result.passedOver.size());
  EXPECT_EQ(2, result.passedOver[0].line);
  EXPECT_EQ("Somewhere", LoadU16Field(Read(100).name));
  EXPECT_EQ("", LoadU16Field(Read(101).name));
}

TEST_P(CardTextTest, AUtf16FileKeepsNamesTheAnsiCodePageCannotHold) {
  const std::u16string text = u"\uFEFFheader\r\n00050 ,00001:00300,Zo\u00EB \u00C6r\u00F8 \u0141\u00F3d\u017A,4321  ,\r\n";
  WriteFileBytes(Data("utf16.txt"), std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  const CardTextImportResult result = Import(wxString::FromUTF8(Data("utf16.txt")));
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ(1, result.usersStored);
  EXPECT_EQ(wxString::FromUTF8("Zoë Ærø Łódź"), LoadU16Field(Read(50).name));
  EXPECT_EQ(300, Read(50).tag0);
  EXPECT_EQ(4321u, Read(50).pinCode);
}

TEST_P(CardTextTest, DoorSetLinesWithoutTheirUserNeverBecomeUsers) {
  const CardTextImportResult result = Import(WriteCardFile({
      "05000 ,00001:00239,Beyond,0000  ,Dep_00,255   ,01    ,",  // passed over with its door set
      "#000,1=3,2=5,",
      "#001,",
      "00027 ,00001:00250,Plain,1111  ,Dep_00,003   ,01    ,",
      "#000,4=1,",                                               // no user of door group 255 before it
      "00028 ,00001:00251,Next,2222  ,",
  }));
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ(2, result.usersStored);
  std::vector<int> lines;
  for (const auto& problem : result.passedOver) lines.push_back(problem.line);
  EXPECT_EQ((std::vector<int>{2, 6}), lines);
  EXPECT_EQ("Plain", LoadU16Field(Read(27).name));
  EXPECT_EQ("Next", LoadU16Field(Read(28).name));
  for (int address = 0; address < 5; ++address)
    EXPECT_EQ("", LoadU16Field(Read(address).name)) << "a door-set line stored as the user at " << address;

  // A user line that merely begins with '#' is a user.
  std::fill(std::begin(m_layout.order), std::end(m_layout.order), int(kCodeNone));
  m_layout.order[0] = kCodeName;
  m_layout.order[1] = kCodeAddress;
  const CardTextImportResult named = Import(WriteCardFile({"#1 Fan, 00029 ,"}));
  ASSERT_TRUE(named.failure.empty()) << named.failure;
  EXPECT_TRUE(named.passedOver.empty());
  EXPECT_EQ("#1 Fan", LoadU16Field(Read(29).name));
}

TEST_P(CardTextTest, ImportedColumnsFollowTheirRules) {
  // The mode in column 2, and in column 14 too, which these lines do not reach: the
  // missing column leaves the value of column 2.
  m_layout.order[1] = kCodeMode;
  m_layout.order[13] = kCodeMode;
  m_layout.order[2] = kCodeEndDate;
  m_layout.order[3] = kCodeBirthday;
  m_layout.order[4] = kCodeBeginDate;
  const CardTextImportResult result = Import(WriteCardFile({
      "00030 ,3GxTD,20301231Y ,20000229  ,21000101  ,",
      "00031 ,2,20301299N ,20010400  ,18990101  ,",
      "00032 ,1xFxx,20301231 ,abc,20201301  ,",
  }));
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  const UserRecord a = Read(30);
  EXPECT_EQ(0xC0 | 0x20 | 0x08 | 0x04, a.accMode);
  EXPECT_EQ(2000, a.birthYear);
  EXPECT_EQ(2, a.birthMonth);
  EXPECT_EQ(29, a.birthDay);
  const UserRecord b = Read(31);
  EXPECT_EQ(0x80, b.accMode);
  EXPECT_EQ(31, b.endDay);
  EXPECT_EQ(4, b.birthMonth);
  EXPECT_EQ(1, b.birthDay);
  EXPECT_EQ(2000, b.beginYear);
  const UserRecord c = Read(32);
  EXPECT_EQ(0x40 | 0x10, c.accMode);  // no letter after the end date clears the expiry check
  EXPECT_EQ(2001, c.birthYear);        // a birthday that does not parse takes the default
  EXPECT_EQ(1, c.beginMonth);
  EXPECT_EQ(0, c.accLevel);
}

TEST_P(CardTextTest, ADateThatDoesNotExistRefusesItsLineNamingTheDate) {
  m_layout.order[1] = kCodeName;
  m_layout.order[2] = kCodeEndDate;
  m_layout.order[3] = kCodeBirthday;
  m_layout.order[4] = kCodeBeginDate;
  const struct {
    std::string line;
    const char* reason;  // empty: the line is stored
  } cases[] = {
      {"00040 ,End,20300230Y ,20010101  ,20200101  ,", "the end date 2030-02-30 does not exist"},
      {"00041 ,End,20300431N ,20010101  ,20200101  ,", "the end date 2030-04-31 does not exist"},
      // Day 99 becomes 31, which February does not have.
      {"00042 ,End,20300299Y ,20010101  ,20200101  ,", "the end date 2030-02-31 does not exist"},
      {"00043 ,Birth,20301231Y ,20010431  ,20200101  ,", "the birthday 2001-04-31 does not exist"},
      {"00044 ,Begin,20301231Y ,20010101  ,20230229  ,", "the begin date 2023-02-29 does not exist"},
      {"00045 ,Leap,20240229Y ,20000229  ,19960229  ,", ""},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(c.line);
  std::vector<UserRecord> before;
  for (int address = 40; address <= 45; ++address) {
    Write(address, SampleUser(address));
    before.push_back(Read(address));
  }
  const CardTextImportResult result = Import(WriteCardFile(lines));
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ(1, result.usersStored);
  ASSERT_EQ(5u, result.passedOver.size());
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(int(i) + 2, result.passedOver[i].line);
    EXPECT_EQ(cases[i].reason, result.passedOver[i].reason);
    const UserRecord after = Read(40 + int(i));
    EXPECT_EQ(0, std::memcmp(&after, &before[i], sizeof after)) << "a refused line stores nothing";
  }
  const UserRecord leap = Read(45);
  EXPECT_EQ("Leap", LoadU16Field(leap.name));
  EXPECT_EQ(2024 * 10000 + 229, leap.endYear * 10000 + leap.endMonth * 100 + leap.endDay);
  EXPECT_EQ(2000 * 10000 + 229, leap.birthYear * 10000 + leap.birthMonth * 100 + leap.birthDay);
  EXPECT_EQ(1996 * 10000 + 229, leap.beginYear * 10000 + leap.beginMonth * 100 + leap.beginDay);
}

TEST_P(CardTextTest, ALineWithoutAddressUpdatesItsCardsUserOrTakesAFreeAddress) {
  std::fill(std::begin(m_layout.order), std::end(m_layout.order), int(kCodeNone));
  m_layout.order[0] = kCodeCard;
  m_layout.order[1] = kCodeName;
  m_layout.importSearchStart = 1;
  UserRecord holder{};
  holder.tag1 = 1;
  holder.tag0 = 500;
  StoreU16Field(holder.alias, "kept");
  Write(5, holder);
  UserRecord other{};
  other.tag0 = 7;
  Write(1, other);
  const CardTextImportResult result = Import(WriteCardFile({
      "00001:00500,Holder,",
      "00002:00001,New One,",
      "00000:00000,No Card,",
      "00000:00000,No Card Either,",
  }));
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ("Holder", LoadU16Field(Read(5).name));
  EXPECT_EQ("kept", LoadU16Field(Read(5).alias));
  EXPECT_EQ("New One", LoadU16Field(Read(0 + 2).name));
  EXPECT_EQ("No Card", LoadU16Field(Read(3).name));
  EXPECT_EQ("No Card Either", LoadU16Field(Read(4).name));  // the address just filled is not free
}

// A text column left empty (blank or nothing between its separators) is a column as
// any other: the user found by his card takes the empty texts, and an empty department
// or duty text takes the entry the name rules give it: an entry already empty, else the
// first default-named one.
// A text column with nothing before its separator (the spaces after a separator are
// passed over) gives no value: the field keeps what the record holds and no name table
// takes an empty text. Blanks that do come before the separator, as at the start of a
// line, are a text: the empty one.
TEST_P(CardTextTest, AnEmptyTextColumnLeavesItsFieldAndTheNameTables) {
  std::fill(std::begin(m_layout.order), std::end(m_layout.order), int(kCodeNone));
  const int columns[] = {kCodeCard, kCodeName, kCodeDepartment, kCodeDutyGroup, kCodeAlias, kCodeSecondDepartment,
                         kCodeTel1, kCodeCarPlate};
  std::copy(std::begin(columns), std::end(columns), m_layout.order);
  m_layout.importSearchStart = 1;
  UserRecord holder{};
  holder.tag1 = 1;
  holder.tag0 = 500;
  StoreU16Field(holder.name, "Kept Name");
  StoreU16Field(holder.tel1, "0912");
  StoreU16Field(holder.carPlate, "ABC-123");
  holder.dep1 = 3;
  holder.dep2 = 4;
  holder.dutyGroup = 5;
  Write(7, holder);
  const CardTextImportResult result = Import(WriteCardFile({
      "00001:00500,,                ,,New Alias,,,                ,",
      "00002:00001,Newcomer,,                ,,,,,",
  }));
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ(2, result.usersStored);
  const UserRecord kept = Read(7);
  EXPECT_EQ("Kept Name", LoadU16Field(kept.name));
  EXPECT_EQ("New Alias", LoadU16Field(kept.alias));
  EXPECT_EQ("0912", LoadU16Field(kept.tel1));
  EXPECT_EQ("ABC-123", LoadU16Field(kept.carPlate));
  EXPECT_EQ(3, kept.dep1);
  EXPECT_EQ(4, kept.dep2);
  EXPECT_EQ(5, kept.dutyGroup);
  const UserRecord newcomer = Read(1);
  EXPECT_EQ("Newcomer", LoadU16Field(newcomer.name));
  EXPECT_EQ(0, newcomer.dep1);
  EXPECT_EQ(0, newcomer.dutyGroup);
  EXPECT_EQ("Dep_00", LoadU16Field(m_departments[0]));
  EXPECT_EQ("Dep2nd_00", LoadU16Field(m_second[0]));
  EXPECT_EQ("Duty_00", LoadU16Field(m_duties[0]));

  std::fill(std::begin(m_layout.order), std::end(m_layout.order), int(kCodeNone));
  m_layout.order[0] = kCodeName;
  m_layout.order[1] = kCodeCard;
  ASSERT_TRUE(Import(WriteCardFile({"    ,00001:00500,"})).failure.empty());
  EXPECT_EQ("", LoadU16Field(Read(7).name)) << "blanks before the separator are the empty name";
}

TEST_P(CardTextTest, AnImportThatRunsOutOfFreeAddressesKeepsTheUsersBefore) {
  std::fill(std::begin(m_layout.order), std::end(m_layout.order), int(kCodeNone));
  m_layout.order[0] = kCodeCard;
  m_layout.order[1] = kCodeName;
  m_layout.importSearchStart = kUserCount - 3;  // three free addresses
  const CardTextImportResult result = Import(WriteCardFile({
      "00007:00001,First,",
      "00007:00002,Second,",
      "00007:00003,Third,",
      "00007:00004,No Room,",
      "00007:00005,Never Read,",
  }));
  EXPECT_NE(wxNOT_FOUND, result.failure.Find("no address")) << result.failure;
  EXPECT_EQ(3, result.usersStored);
  EXPECT_EQ("First", LoadU16Field(Read(kUserCount - 3).name));
  EXPECT_EQ("Second", LoadU16Field(Read(kUserCount - 2).name));
  EXPECT_EQ("Third", LoadU16Field(Read(kUserCount - 1).name));
}

// The cases of a database that refuses what a file store takes.
class CardTextSqlTest : public CardTextTest {};

TEST_P(CardTextSqlTest, AUserTheDatabaseRefusesIsNamedAndTheOthersAreStored) {
  UserRecord old{};
  StoreU16Field(old.name, "Old Name");
  Write(60, old);
  // The second user's name holds a character outside the basic plane, which the
  // database's text columns refuse: he alone is left out, named with the reason, and
  // not sent to controllers.
  const std::u16string text =
      u"\uFEFFheader\r\n"
      u"00060 ,00001:00600,New Name,0000  ,Dep_00,255   ,01    ,\r\n"
      u"#000,1=3,\r\n"
      u"00061 ,00001:00601,Smile \U0001F600,0000  ,\r\n";
  WriteFileBytes(Data("refused.txt"), std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  m_layout.importDownload = true;
  std::vector<int> downloaded;
  const CardTextImportResult result =
      Import(wxString::FromUTF8(Data("refused.txt")), [&](int address, const UserRecord&) { downloaded.push_back(address); });
  EXPECT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ(1, result.usersStored);
  EXPECT_EQ(std::vector<int>{60}, downloaded);
  ASSERT_EQ(1u, result.passedOver.size());
  EXPECT_NE(wxString::npos, result.passedOver[0].Describe().find("User 61: ")) << result.passedOver[0].Describe();
  EXPECT_EQ("New Name", LoadU16Field(Read(60).name));
  EXPECT_EQ("", LoadU16Field(Read(61).name));
  EXPECT_NE(0, m_store.GetUserDoorGroupSet(Conn(), 60)->doorBits[0]);
}

// The session is killed before one statement, commit or transaction start of an import
// of 250 lines in transactions of 100 users, each point in turn; three lines update
// users stored before (read inside the transactions). The users of each transaction are
// stored whole or not at all, nothing else is shown, and the import's failure tells in
// one text which line it ended at, how many users were not stored and that the
// connection was lost; the users before are counted as stored.
TEST_P(CardTextSqlTest, ASessionLostAtAnyPointEndsTheImportAtATransactionWithOneText) {
  std::fill(std::begin(m_layout.order), std::end(m_layout.order), int(kCodeNone));
  m_layout.order[0] = kCodeCard;
  m_layout.order[1] = kCodeName;
  std::vector<std::string> lines;
  for (int i = 1; i <= 250; ++i) lines.push_back(wxString::Format("00007:%05d,Imported %d,", i, i).ToStdString());
  const wxString path = WriteCardFile(lines);
  const int updated[] = {11, 121, 231};  // lines whose card a user holds already
  const auto reset = [&] {
    m_db->Exec("DELETE FROM Tbl_users_profile;");
    for (int line : updated) {
      UserRecord before{};
      before.tag1 = 7, before.tag0 = uint16_t(line);
      StoreU16Field(before.name, "Before");
      Write(1000 + line, before);
    }
    m_messages.Clear();
  };
  const auto count = [&](const wxString& where) {
    return std::stoi(std::string(Scalar(Conn(), "SELECT COUNT(*) FROM Tbl_users_profile WHERE " + where).utf8_str()));
  };
  reset();
  int points = 0;
  {
    StatementPoints counted([](int) {});
    const CardTextImportResult result = Import(path);
    ASSERT_TRUE(result.failure.empty()) << result.failure;
    ASSERT_EQ(250, result.usersStored);
    points = counted.Passed();
  }
  ASSERT_GE(points, 6);
  int whole = 0, ended = 0;
  for (int kill = 0; kill < points; ++kill) {
    SCOPED_TRACE(::testing::Message() << "session killed before point " << kill << " of " << points);
    reset();
    const wxString session = Scalar(Conn(), "SELECT CONNECTION_ID();");
    CardTextImportResult result;
    {
      StatementPoints plan([&](int point) {
        if (point == kill) m_db->Exec("KILL " + session + ";");
      });
      result = Import(path);
    }
    EXPECT_TRUE(m_messages.Texts().empty()) << m_messages.Texts().front();
    const int stored = result.usersStored;
    if (result.failure.empty()) {
      EXPECT_EQ(250, stored);
      ++whole;
    } else {
      EXPECT_EQ(0, stored % 100) << stored;
      EXPECT_TRUE(result.failure.StartsWith("Line ")) << result.failure;
      const std::string failure = result.failure.ToStdString();
      int line = 0, lost = 0, consumed = 0;
      ASSERT_EQ(2, std::sscanf(failure.c_str(), "Line %d: the database did not store the last %d users read; %n",
                               &line, &lost, &consumed))
          << failure;
      EXPECT_EQ(failure.substr(size_t(consumed)).rfind("they were not imported\nThe connection to ", 0), 0u) << failure;
      EXPECT_LE(lost, std::min(100, 250 - stored)) << failure;
      EXPECT_GT(line, stored) << failure;
      EXPECT_NE(wxString::npos, result.failure.find("was lost during a transaction and has been made again. Nothing "
                                                    "of the transaction was stored."))
          << result.failure;
      ++ended;
    }
    EXPECT_EQ(stored, count("NAME_FIRST LIKE 'Imported %'"));
    EXPECT_EQ(stored == 0 ? 0 : 1, count(wxString::Format("NAME_FIRST = 'Imported %d'", stored)));
    const long before = std::count_if(std::begin(updated), std::end(updated), [&](int line) { return line > stored; });
    EXPECT_EQ(before, count("NAME_FIRST = 'Before'"));
  }
  EXPECT_GT(whole, 0);
  EXPECT_GT(ended, 0);
  m_messages.Clear();
}

// A user the table refuses gets none of his door-set lines: his stored set stays as it
// was, while the next user's set is stored with him.
TEST_P(CardTextSqlTest, ARefusedUserKeepsHisStoredDoorGroupSet) {
  UserDoorGroupSet* kept = m_store.GetUserDoorGroupSet(Conn(), 62);
  *kept = UserDoorGroupSet{};
  kept->doorBits[0] = 0x04;  // door 2 of area 0
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(Conn()));
  const std::u16string text =
      u"\uFEFFheader\r\n"
      u"00062 ,00001:00602,Smile \U0001F600,0000  ,Dep_00,255   ,01    ,\r\n"
      u"#000,1=3,\r\n"
      u"00063 ,00001:00603,Taken,0000  ,Dep_00,255   ,01    ,\r\n"
      u"#000,5=2,\r\n";
  WriteFileBytes(Data("refused.txt"), std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  const CardTextImportResult result = Import(wxString::FromUTF8(Data("refused.txt")));
  EXPECT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ(1, result.usersStored);
  ASSERT_EQ(1u, result.passedOver.size());
  EXPECT_NE(wxString::npos, result.passedOver[0].Describe().find("User 62: ")) << result.passedOver[0].Describe();
  EXPECT_EQ("", LoadU16Field(Read(62).name));
  // Read from the table by a thread of its own, whose kept set is its own too.
  UserDoorGroupSet refused{}, taken{};
  std::thread([&] {
    refused = *m_store.GetUserDoorGroupSet(m_db->Conn(), 62);
    taken = *m_store.GetUserDoorGroupSet(m_db->Conn(), 63);
  }).join();
  EXPECT_EQ(0x04, refused.doorBits[0]);
  EXPECT_EQ(0, refused.zone[1]);
  EXPECT_EQ(0x20, taken.doorBits[0]);
  EXPECT_EQ(2, taken.zone[5]);
  EXPECT_EQ(255, Read(63).doorGroup);
}

// A door-group set the database refuses ends the import with the batch rolled back: the
// sets stored before it in the batch are taken back with the users, and none is left in
// what the store keeps for this thread either.
TEST_P(CardTextSqlTest, ARefusedDoorGroupSetTakesBackItsWholeBatch) {
  for (const char* when : {"INSERT", "UPDATE"})
    m_db->Exec(wxString::Format("CREATE TRIGGER refuse_set_%s BEFORE %s ON Tbl_DoorGroupSet FOR EACH ROW "
                                "IF NEW.userAddr = 71 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                "'refused by test'; END IF;",
                                when, when));
  const CardTextImportResult result = Import(WriteCardFile({
      "00070 ,00001:00700,First,0000  ,Dep_00,255   ,01    ,",
      "#000,1=3,",
      "00071 ,00001:00701,Second,0000  ,Dep_00,255   ,01    ,",
      "#000,5=2,",
  }));
  EXPECT_NE(wxNOT_FOUND, result.failure.Find("door-group set of the user at address 71")) << result.failure;
  EXPECT_EQ(0, result.usersStored);
  EXPECT_EQ("", LoadU16Field(Read(70).name));
  EXPECT_EQ("", LoadU16Field(Read(71).name));
  // 71 first: the set this thread read last.
  for (int address : {71, 70}) EXPECT_EQ(0, m_store.GetUserDoorGroupSet(Conn(), address)->doorBits[0]) << address;
}

TEST_P(CardTextTest, AnAddressTwiceInOneFileKeepsItsLastLine) {
  const CardTextImportResult result = Import(WriteCardFile({
      "00040 ,00001:00500,First,",
      "00041 ,00001:00501,Other,",
      "00040 ,00001:00502,Second,",
  }));
  ASSERT_TRUE(result.failure.empty()) << result.failure;
  EXPECT_EQ(3, result.usersStored);
  EXPECT_EQ("Second", LoadU16Field(Read(40).name));
  EXPECT_EQ(502, Read(40).tag0);
  EXPECT_EQ("Other", LoadU16Field(Read(41).name));
}

TEST_P(CardTextTest, ImportedUsersAreDownloadedOnlyWhenTheLayoutAsksAndOnceStored) {
  std::vector<std::string> lines;
  for (int i = 0; i < 250; ++i) lines.push_back(wxString::Format("%05d ,00001:%05d,User %d,", 300 + i, i, i).ToStdString());
  const wxString path = WriteCardFile(lines);
  std::vector<int> downloaded;
  std::vector<std::string> storedNames;
  const auto download = [&](int address, const UserRecord& rec) {
    downloaded.push_back(address);
    storedNames.push_back(std::string(LoadU16Field(Read(address).name).utf8_str()));  // already stored
    EXPECT_EQ(LoadU16Field(rec.name), LoadU16Field(Read(address).name));
  };
  ASSERT_TRUE(Import(path, download).failure.empty());
  EXPECT_TRUE(downloaded.empty());
  m_layout.importDownload = true;
  ASSERT_TRUE(Import(path, download).failure.empty());
  ASSERT_EQ(250u, downloaded.size());
  EXPECT_EQ(300, downloaded.front());
  EXPECT_EQ(549, downloaded.back());
  EXPECT_EQ("User 249", storedNames.back());
}

// The plate text list keeps one item per line whatever a plate holds: a quote, comma
// or line end inside the plate is written as '_'.
TEST_P(CardTextTest, PlateTextItemsKeepTheirFormWithAnyPlate) {
  const struct {
    const char* plate;
    const char* written;
  } cases[] = {{"AB'12", "AB_12"}, {"AB,12", "AB_12"}, {"AB\r\nITEM='1,ZZ9", "AB__ITEM=_1_ZZ9"}, {"AB-12", "AB-12"}};
  for (const auto& c : cases) {
    UserRecord rec = SampleUser(1);
    StoreU16Field(rec.carPlate, c.plate);
    rec.tag1 = 2;
    rec.tag0 = 10;
    Write(100, rec);
    UseRange(100, 100);
    const std::string text = ReadFileBytes(Export(-1, "whitelist.txt").ToStdString());
    EXPECT_EQ(std::string("LPR_WHITE_LIST_BEGIN\r\nITEM='1,") + c.written + ",0002000A'\r\nLPR_WHITE_LIST_END\r\n", text)
        << c.plate;
  }
}

TEST_P(CardTextTest, PlateAllowListsChosenByFileName) {
  UserRecord rec = SampleUser(1);
  StoreU16Field(rec.carPlate, "AB\"12\\3");
  rec.tag1 = 2;
  rec.tag0 = 10;
  Write(100, rec);
  Write(101, SampleUser(2));
  UseRange(100, 101);
  EXPECT_EQ(CardTextFileForm::kPlateText, CardTextFormOfPath("/x/WHITELIST.TXT"));
  EXPECT_EQ(CardTextFileForm::kPlateJson, CardTextFormOfPath("/x/users.JSON"));
  EXPECT_EQ(CardTextFileForm::kCardText, CardTextFormOfPath("/x/UserCard.TXT"));

  const std::string text = ReadFileBytes(Export(-1, "whitelist.txt").ToStdString());
  EXPECT_EQ("LPR_WHITE_LIST_BEGIN\r\nITEM='1,AB\"12\\3,0002000A'\r\nITEM='1,AB-0002,000203EA'\r\n"
            "LPR_WHITE_LIST_END\r\n",
            text);
  const std::string json = ReadFileBytes(Export(-1, "plates.json").ToStdString());
  Json::Value root;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  ASSERT_TRUE(reader->parse(json.data(), json.data() + json.size(), &root, &errors)) << errors << json;
  ASSERT_EQ(2u, root["AllowList"].size());
  EXPECT_EQ("AB\"12\\3", root["AllowList"][0]["plate"].asString());
  EXPECT_EQ("00002,00010", root["AllowList"][0]["describe"].asString());
  EXPECT_EQ(1, root["AllowList"][1]["type"].asInt());
}

// Both allow lists are UTF-8: a plate's letters beyond ASCII are written as their own
// UTF-8 bytes, in the JSON list too, never as escapes.
TEST_P(CardTextTest, PlateAllowListsKeepLettersBeyondAsciiAsUtf8) {
  const std::string plate = "京A·12345";
  UserRecord rec = SampleUser(1);
  StoreU16Field(rec.carPlate, wxString::FromUTF8(plate));
  rec.tag1 = 3;
  rec.tag0 = 4;
  Write(100, rec);
  UseRange(100, 100);
  EXPECT_EQ("{\"AllowList\":[\r\n{\"plate\":\"" + plate +
                "\",\"describe\":\"00003,00004\",\"type\":1,\"start_time\":0,\"end_time\":0}]}\r\n",
            ReadFileBytes(Export(-1, "plates.json").ToStdString()));
  EXPECT_EQ("LPR_WHITE_LIST_BEGIN\r\nITEM='1," + plate + ",00030004'\r\nLPR_WHITE_LIST_END\r\n",
            ReadFileBytes(Export(-1, "whitelist.txt").ToStdString()));
}

// Each form carries card numbers, the card text file PINs too: the exported file is its
// owner's alone, also when a file of a wider mode was there before.
TEST_P(CardTextTest, ExportedFilesAreReadableByTheirOwnerOnly) {
  Write(100, SampleUser(1));
  UseRange(100, 100);
  for (const char* name : {"UserCard.TXT", "whitelist.txt", "plates.json"}) {
    for (const bool existed : {false, true}) {
      const std::string path = Data(name);
      ::unlink(path.c_str());
      if (existed) {
        WriteFileBytes(path, "older export");
        ASSERT_EQ(0, ::chmod(path.c_str(), 0644));
      }
      Export(-1, name);
      struct stat st {};
      ASSERT_EQ(0, ::stat(path.c_str(), &st));
      EXPECT_EQ(st.st_mode & 07777, 0600u) << name << (existed ? " over a 0644 file" : " new");
      EXPECT_NE(ReadFileBytes(path), "older export") << name;
    }
  }
}

// An export whose users cannot all be read (a failing disk under the users' file after
// the first thousand) is refused, and the file chosen keeps what it held: the users read
// before the failure are never left in it alone.
TEST_P(CardTextTest, AnExportThatFailsPartWayLeavesTheFileThere) {
  if (SqlMode()) GTEST_SKIP() << "the users' file fails to read";
  Write(10, SampleUser(10));
  Write(1500, SampleUser(1500));
  UseRange(0, 1999);
  const std::string path = Data("UserCard.TXT");
  WriteFileBytes(path, "an earlier export\r\n");
  wxString error;
  CardNameTables names = Names();
  {
    ReadFault fault(Data("Default.usr"), 1200 * kUserRecordSize);
    EXPECT_FALSE(ExportUserText(m_store, Conn(), m_layout, names, wxString::FromUTF8(path), -1, error));
    EXPECT_GT(fault.Hits(), 0);
  }
  EXPECT_TRUE(error.StartsWith("Export User Data Failed to ")) << error;
  EXPECT_EQ(ReadFileBytes(path), "an earlier export\r\n");
  EXPECT_FALSE(std::filesystem::exists(path + "tmp")) << "no temporary file left";
}

TEST_P(CardTextTest, FilesThatCannotBeOpenedAreNamed) {
  const CardTextImportResult missing = Import(wxString::FromUTF8(Data("missing.txt")));
  EXPECT_FALSE(missing.opened);
  EXPECT_TRUE(missing.failure.StartsWith("Cannot open file:"));
  wxString error;
  CardNameTables names = Names();
  BeepRecorder beeps;
  EXPECT_FALSE(ExportUserText(m_store, Conn(), m_layout, names, wxString::FromUTF8(Data("no/such/x.txt")), 1, error));
  EXPECT_TRUE(error.StartsWith("Export User Data Failed to ")) << error;
  EXPECT_TRUE(beeps.Sounds().empty()) << "only a written file beeps";
  Export(1);
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(2500, 200)"});
}

INSTANTIATE_TEST_SUITE_P(Modes, CardTextTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, CardTextSqlTest, ::testing::Values(StoreMode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
