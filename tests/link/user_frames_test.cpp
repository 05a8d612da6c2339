// The frames of one user's download as the controllers take them, byte for byte, the
// read-back check, the model capacities and the download log's line.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "link/download/card_records.h"
#include "link/download/name_frames.h"
#include "link/download/user/download_log.h"
#include "link/download/user/user_capacity.h"
#include "link/download/user/user_frames.h"
#include "platform/codepage.h"
#include "platform/utf16_field.h"

namespace vigil::test {
namespace {

// Builds download frames from one fixed user record and compares them with the expected bytes
// written as hex text, so that a mismatch prints both frames readably. Sample() hands each caller
// a fresh record, which a test may alter before it passes the record to a frame builder. Dates,
// aliases, PINs and daily windows are also tested apart from the whole frames, on boundary values
// that a single sample cannot reach. The last tests turn to the controller's read-back reply, the
// capacity by model code and the log line. No state passes from one test to the next.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  // Two hex digits and the terminator that snprintf writes. 0x07 becomes "07", so a byte always
  // takes two characters, and the substr offsets in the tests below rely on that.
  char pair[3];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    text += pair;
  }
  return text;
}

// PIN 2003 (0x07D3) with the 32-bit PIN 0x000507D3, card 7:101:1003, mode 2 with flags
// 3, door group 0, zone 4, level 2, anti-passback, end 2031-06-20, begin 2023-09-15.
UserRecord Sample() {
  UserRecord rec;
  // The blank values come first because the assignments below do not set every field; tel2, for
  // one, keeps what is filled in here.
  FillBlankUserRecord(rec);
  rec.pinLow = 0x07D3;
  // The low half equals pinLow, and 0x000507D3 is 329683, within eight digits, so the sub-node
  // frames send it whole. The short frames carry 07D3 alone.
  rec.pinCode = 0x000507D3;
  // The card parts are stored last part first: 0x03EB is 1003, 0x0065 is 101, 0x0007 is 7. They
  // all differ, so two swapped words show up in the hex.
  rec.tag0 = 0x03EB, rec.tag1 = 0x0065, rec.tag2 = 0x0007, rec.tag3 = 0;
  rec.reserved4 = 0x09;
  // Bits 7-6 hold 10, mode 2, and the low bits hold 3. Bit 2 (0x04) is clear, so the record has no
  // validity period until a test sets that bit.
  rec.accMode = 0x83;
  rec.doorGroup = 0;
  rec.timeZone = 4;
  rec.accLevel = 2;
  rec.accFlags2 = 1;
  rec.endYear = 2031, rec.endMonth = 6, rec.endDay = 20;
  rec.beginYear = 2023, rec.beginMonth = 9, rec.beginDay = 15;
  StoreU16Field(rec.alias, "Alice");
  return rec;
}

struct FrameCase {
  const char* what;
  std::vector<uint8_t> frame;
  // Upper-case digits, as Hex writes them. Adjacent literals are joined, so the gaps in the table
  // mark fields and are not part of the text.
  const char* hex;
};

TEST(UserFrames, EveryLayoutPutsTheRecordsBytesWhereTheControllerReadsThem) {
  const UserRecord rec = Sample();
  // A separate copy holds the window text, so the other frames are built from a record without it.
  UserRecord window = rec;
  StoreU16Field(window.tel2, "08:00-17:30");
  // Fifteen different zones show any shift in order. The last value tells two frames apart: 0x57
  // sends 0x41 as it stands, 0x89 sends it as 01.
  const DoorZones zones = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x41};
  // The end date 2031-06-20 shows as 1F0614 (31, 6, 20) and the begin date as 17090F (23, 9, 15);
  // the 0x20 frame packs them into two bytes each, 2F2F and 3ED4. The 0x88 frame here carries
  // 000101 to 630C1F, year 00 to year 99, because the sample's validity bit is clear.
  const FrameCase cases[] = {
      {"0x33 layout A (family 12)", PlainUserFrame(0x16, 12, 7, rec),
       "1633" "0007" "07D3" "03EB" "0065" "83" "00" "1F0614" "04" "02" "00" "01"},
      {"0x33 layout B (family 0)", PlainUserFrame(0x0A, 0, 7, rec),
       "0A33" "0007" "0065" "07D3" "03EB" "09" "83" "00" "1F0614" "04" "02" "01"},
      {"0x29 layout A2 (family 15)", OneDoorUserFrame(0x19, 15, 7, rec, 0x21, false),
       "1929" "0007" "01" "07D3" "03EB" "00" "65" "83" "00" "1F0614" "21" "02"},
      {"0x29 layout B2, door not allowed (family 7)", OneDoorUserFrame(0x11, 7, 7, rec, 0x21, false),
       "1129" "0007" "01" "07D3" "03EB" "09" "83" "FE" "1F0614" "21" "02" "02"},
      {"0x29 layout B2, door allowed", OneDoorUserFrame(0x11, 7, 7, rec, 0x21, true),
       "1129" "0007" "01" "07D3" "03EB" "09" "83" "FF" "1F0614" "21" "02" "02"},
      {"0x57 door list", DoorListFrame(0x17, 7, 0x12FB, zones),
       "1757" "0007" "FB12" "0102030405060708090A0B0C0D0E0F41"},
      {"0x83 of a version-query family", VersionUserFrame(0x14, 7, rec, 0xFF),
       "1483" "0007" "0065" "03EB" "07D3" "82" "04" "FF"},
      {"0x83 with no door: mode 0, anti-passback kept", VersionUserFrame(0x14, 7, rec, 0),
       "1483" "0007" "0065" "03EB" "07D3" "80" "04" "00"},
      {"0x20 validity of family 10", ValidityMemoryFrame(0x64, 7, rec),
       "6420" "391C" "04" "2F2F" "3ED4"},
      {"0x83 of a sub-node family", SubNodeUserFrame(0x20, 7, rec, 0xFFFF, 0x84, 0x45),
       "208301" "0007" "0000" "0007" "0065" "03EB" "000507D3" "83" "84" "FFFF" "1F0614" "85" "80" "000000"},
      {"0x8B with the daily window 08:00-17:30", SubNodeWindowFrame(0x20, 7, window, 0x0005, 0x04, DailyWindow{8, 0, 17, 30}),
       "208B57" "000007" "0000" "0007" "0065" "03EB" "000507D3" "87" "04" "0005" "17090F" "0800" "1F0614" "111E"
       "FFFFFFFF"},
      {"0x89 zones per sub-node", SubNodeZonesFrame(0x65, 7, zones),
       "658901" "000007" "0001" "0102030405060708090A0B0C0D0E0F01"},
      {"0x87 read-back", ReadBackFrame(0x20, 7), "2087" "0007" "01"},
      {"0x4D name, begin 2023-09-15", NameFrame(0x11, 7, rec, false), "114D" "0007" "01" "416C696365202020202020" "5E79"},
      {"0x4D name, bulk", NameFrame(0x11, 7, rec, true), "114D" "0007" "01" "416C696365202020202020" "5F79"},
      {"0x88 without a validity period", ValidityFrame(0x1F, 7, rec), "1F8801" "0007" "0001" "000101630C1F" "FFFF"},
      {"0x2E alias of family 22", ExtendedAliasFrame(0x20, 7, rec),
       "202E00" "0007" "01" "416C6963652020202020202020202020"},
      {"0x2B begin date of family 22", ExtendedBeginDateFrame(0x20, 7, rec), "202B" "0007" "0001" "17090F"},
  };
  for (const FrameCase& c : cases) EXPECT_EQ(c.hex, Hex(c.frame)) << c.what;
}

// The begin date of the name frame in its last two bytes: byte 17 holds the year in
// bits 7-2 and the month's bit 3 in bit 1, byte 18 the day in bits 7-3 and the month's
// low three bits; every month of 2023-MM-15, and the first and last dates it can carry.
TEST(UserFrames, NameFrameCarriesEveryBeginMonthAndTheDateBoundaries) {
  // For 2023-09-15 the year gives 23 << 2 = 0x5C and month 9 (binary 1001) adds 0x02, so 5E; the
  // day gives 15 << 3 = 0x78 and the month's low bits add 1, so 79. Six bits of year end at 63,
  // hence 2063 as the last one.
  const struct {
    int year, month, day;
    const char* lastBytes;
  } cases[] = {
      {2023, 1, 15, "5C79"},  {2023, 2, 15, "5C7A"},  {2023, 3, 15, "5C7B"},  {2023, 4, 15, "5C7C"},
      {2023, 5, 15, "5C7D"},  {2023, 6, 15, "5C7E"},  {2023, 7, 15, "5C7F"},  {2023, 8, 15, "5E78"},
      {2023, 9, 15, "5E79"},  {2023, 10, 15, "5E7A"}, {2023, 11, 15, "5E7B"}, {2023, 12, 15, "5E7C"},
      {2000, 1, 1, "0009"},   {2063, 12, 31, "FEFC"}, {2008, 8, 31, "22F8"},
  };
  for (const auto& c : cases) {
    UserRecord rec = Sample();
    rec.beginYear = uint16_t(c.year), rec.beginMonth = uint8_t(c.month), rec.beginDay = uint8_t(c.day);
    // 32 hex digits are the 16 bytes before the date: five of header and eleven of alias. Taking
    // the rest of the text also catches any byte after the date.
    EXPECT_EQ(c.lastBytes, Hex(NameFrame(0x11, 7, rec, false)).substr(32)) << c.year << "-" << c.month << "-" << c.day;
  }
}

// Packed validity dates: year mod 100 in bits 15-9, month in bits 8-5, day in bits 4-0.
TEST(UserFrames, ValidityDatesPackEveryMonthAndTheBoundaries) {
  // For 2023-09-15: 23 << 9 is 0x2E00, 9 << 5 is 0x0120 and the day is 0x0F, together 0x2F2F.
  const struct {
    unsigned year, month, day;
    uint16_t packed;
  } cases[] = {
      {2023, 1, 15, 0x2E2F},  {2023, 2, 15, 0x2E4F},  {2023, 3, 15, 0x2E6F},  {2023, 4, 15, 0x2E8F},
      {2023, 5, 15, 0x2EAF},  {2023, 6, 15, 0x2ECF},  {2023, 7, 15, 0x2EEF},  {2023, 8, 15, 0x2F0F},
      {2023, 9, 15, 0x2F2F},  {2023, 10, 15, 0x2F4F}, {2023, 11, 15, 0x2F6F}, {2023, 12, 15, 0x2F8F},
      {2000, 1, 1, 0x0021},   {2099, 12, 31, 0xC79F}, {2031, 6, 20, 0x3ED4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.packed, PackValidityDate(c.year, c.month, c.day)) << c.year << "-" << c.month << "-" << c.day;
}

TEST(UserFrames, ValidityDatesEmptyAliasAndLongAlias) {
  UserRecord rec = Sample();
  rec.accMode |= 0x04;  // validity applies
  // With the bit set the record's own dates replace the widest period that the sample gets above.
  EXPECT_EQ("1F8801" "0007" "0001" "17090F" "1F0614" "FFFF", Hex(ValidityFrame(0x1F, 7, rec)));
  StoreU16Field(rec.alias, "");
  // Ten digits skip the five header bytes, and 22 digits are the eleven alias bytes. An empty
  // alias is sent as zeros, whereas "Alice" is padded with blanks (20).
  EXPECT_EQ(std::string(22, '0'), Hex(NameFrame(0x11, 7, rec, false)).substr(10, 22));
  StoreU16Field(rec.alias, "Maximilian Oberhauser");
  const std::vector<uint8_t> cut = AliasField(rec, 11);
  EXPECT_EQ("Maximilian ", std::string(cut.begin(), cut.end()));
  // Twelve bytes of the code page cut to eleven: the last double-byte character is left
  // out whole and a blank takes its place, never its lead byte alone.
  StoreU16Field(rec.alias, wxString::FromUTF8("AB陳大文台北"));
  const std::vector<uint8_t> chinese = AliasField(rec, 11);
  // Two letters and four double-byte characters make ten bytes, and the blank fills the eleventh.
  EXPECT_EQ(ToAnsi(wxString::FromUTF8("AB陳大文台")) + " ", std::string(chinese.begin(), chinese.end()));
}

TEST(UserFrames, TheLongPinTravelsOnlyWhenItAgreesAndHasEightDigits) {
  // The first PIN has eight digits and goes out whole. The second has nine, so its low 16 bits go
  // out (0xE100). In the third the low half, 0x0001, disagrees with pinLow, and pinLow is sent.
  const struct {
    uint32_t pinCode;
    uint16_t pinLow;
    uint32_t sent;
  } cases[] = {
      {99999999u, static_cast<uint16_t>(99999999u & 0xFFFF), 99999999u},
      {100000000u, static_cast<uint16_t>(100000000u & 0xFFFF), 100000000u & 0xFFFF},
      {0x00050001u, 0x0002, 0x0002},
  };
  for (const auto& c : cases) {
    UserRecord rec = Sample();
    rec.pinCode = c.pinCode, rec.pinLow = c.pinLow;
    EXPECT_EQ(c.sent, SubNodePin(rec)) << c.pinCode;
  }
}

// Misplaced marks give None, an ordinary text; marks in place around bad numbers give NotATime. A
// single last digit is accepted ("17:3" is minute 3), and 24:00 may end a window but not begin
// one.
TEST(UserFrames, TheMarksChooseTheLongFrameAndTheirNumbersMustBeTimesOfDay) {
  const struct {
    const char* tel2;
    DailyWindowText kind;
    DailyWindow window;
  } cases[] = {{"08:00-17:30", DailyWindowText::Window, {8, 0, 17, 30}},
               {"08:00-17:3", DailyWindowText::Window, {8, 0, 17, 3}},
               {"08:00-24:00", DailyWindowText::Window, {8, 0, 24, 0}},
               {"00:00-23:59", DailyWindowText::Window, {0, 0, 23, 59}},
               {"0800-1730", DailyWindowText::None, {}},
               {"08:00-17", DailyWindowText::None, {}},
               {"", DailyWindowText::None, {}},
               {"ab:cd-ef:gh", DailyWindowText::NotATime, {}},
               {"25:00-17:30", DailyWindowText::NotATime, {}},
               {"08:60-17:30", DailyWindowText::NotATime, {}},
               {"24:00-24:00", DailyWindowText::NotATime, {}},
               {"08:00-24:01", DailyWindowText::NotATime, {}},
               {"08:00-17:-1", DailyWindowText::NotATime, {}},
               // The marks stand at characters 2, 5 and 8, not at bytes of another encoding.
               {"\u00e9:00-17:30", DailyWindowText::None, {}},
               {"\u00e9\u00e9:00-17:30", DailyWindowText::NotATime, {}}};
  for (const auto& c : cases) {
    UserRecord rec = Sample();
    StoreU16Field(rec.tel2, wxString::FromUTF8(c.tel2));
    // No time of day is -1, so the zeros expected for "00:00-23:59" must have been written by the
    // call.
    DailyWindow window{-1, -1, -1, -1};
    EXPECT_EQ(c.kind, DailyWindowOf(rec, window)) << c.tel2;
    // For the other two results the test asks nothing of the window's contents.
    if (c.kind != DailyWindowText::Window) continue;
    EXPECT_EQ(c.window.fromHour, window.fromHour) << c.tel2;
    EXPECT_EQ(c.window.fromMinute, window.fromMinute) << c.tel2;
    EXPECT_EQ(c.window.toHour, window.toHour) << c.tel2;
    EXPECT_EQ(c.window.toMinute, window.toMinute) << c.tel2;
  }
}

TEST(UserFrames, TheReadBackMustHoldCardAndPinAndTheModeButItsBitsOneAndTwo) {
  const UserRecord rec = Sample();
  // Reply: length, node, status 3, 0x01, then the record from its card bytes on.
  std::vector<uint8_t> reply = {0x18, 0x20, 0x03, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x65,
                                0x03, 0xEB, 0x00, 0x05, 0x07, 0xD3, 0x87, 0x04, 0xFF, 0xFF};
  // The reply's mode byte is 0x87 and the record's 0x83. They differ in bit 2 alone, which the
  // comparison leaves out.
  EXPECT_TRUE(ReadBackMatches(reply.data(), reply.size(), rec));
  // One flipped bit at a time: the status (2), the low bytes of the four card words (5, 7, 9, 11)
  // and the last PIN byte (15).
  for (size_t at : {2u, 5u, 7u, 9u, 11u, 15u}) {
    std::vector<uint8_t> other = reply;
    other[at] ^= 0x01;
    EXPECT_FALSE(ReadBackMatches(other.data(), other.size(), rec)) << "byte " << at;
  }
  // 0x43 differs from 0x83 in bits 7 and 6, the mode itself, which must agree.
  reply[16] = 0x43;  // another access mode
  EXPECT_FALSE(ReadBackMatches(reply.data(), reply.size(), rec));
  EXPECT_FALSE(ReadBackMatches(reply.data(), 16, rec));
}

TEST(UserFrames, ModelCodesGiveTheirCapacities) {
  // Codes 192, 198 and 208 return the 40000 passed in; the others have fixed sizes. 199 and 48
  // show that a code next to a listed one still gets the default of 1024.
  const struct {
    uint8_t code;
    uint32_t users;
  } cases[] = {{32, 3072}, {51, 3072}, {52, 3072}, {57, 3072}, {60, 3072}, {44, 2048}, {47, 2048},
               {49, 2048}, {50, 2048}, {83, 2048}, {84, 2048}, {192, 40000}, {198, 40000},
               {208, 40000}, {0, 1024}, {48, 1024}, {199, 1024}, {0x88, 1024}};
  for (const auto& c : cases) EXPECT_EQ(c.users, UserCapacityOfModel(c.code, 40000)) << int(c.code);
}

TEST(UserFrames, TheLogLineNamesAreaNodeAndLocalTime) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so 123 and 8 mean September 2023.
  local.tm_year = 123, local.tm_mon = 8, local.tm_mday = 5;
  // With -1 mktime works out daylight saving itself. It reads the fields as local time and the log
  // line prints local time, so the expected text holds in any time zone.
  local.tm_hour = 7, local.tm_min = 4, local.tm_sec = 3, local.tm_isdst = -1;
  EXPECT_EQ("(02:017) 2023-09-05 07:04:03 Start Download !\r\n",
            DownloadLogLine(2, 17, "Start Download !", std::mktime(&local)).utf8_string());
}

}  // namespace
}  // namespace vigil::test
