// The user record and its helpers: the older form, the PIN rule, dates, QR texts.
#include "datastore/records/record_user.h"
#include "platform/codepage.h"
#include "platform/utf16_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vigil {
namespace {

TEST(UserRecord, BlankRecordCarriesTheDefaultDates) {
  UserRecord rec;
  // Starts from a non-zero pattern, so a byte that FillBlankUserRecord leaves unwritten shows up
  // in the comparison at the end.
  std::memset(&rec, 0xAB, sizeof rec);
  FillBlankUserRecord(rec);
  EXPECT_EQ(2079, rec.endYear);
  EXPECT_EQ(12, rec.endMonth);
  EXPECT_EQ(31, rec.endDay);
  EXPECT_EQ(2020, rec.beginYear);
  EXPECT_EQ(2, rec.beginMonth);
  EXPECT_EQ(5, rec.beginDay);
  EXPECT_EQ(2000, rec.birthYear);
  EXPECT_EQ(1, rec.birthMonth);
  EXPECT_EQ(1, rec.birthDay);
  // Every other byte is zero.
  UserRecord other = rec;
  // Clears the nine date fields checked above, so that the rest of the record can be compared with
  // zeros in one step.
  other.endYear = other.beginYear = other.birthYear = 0;
  other.endMonth = other.endDay = other.beginMonth = other.beginDay = 0;
  other.birthMonth = other.birthDay = 0;
  const std::string zeros(sizeof other, '\0');
  EXPECT_EQ(0, std::memcmp(&other, zeros.data(), sizeof other));
}

// The 64-bit number is split into 16-bit words, lowest first, at offsets 2, 12, 124 and 126, with
// the low byte first in each. Every byte of the test number differs, so a swapped word or byte is
// noticed.
TEST(UserRecord, CardNumberUsesTheFourWordsInTheirOrder) {
  UserRecord rec{};
  SetUserCardNumber(rec, 0x1122334455667788ull);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
  EXPECT_EQ(0x88, bytes[2]);
  EXPECT_EQ(0x77, bytes[3]);
  EXPECT_EQ(0x66, bytes[12]);
  EXPECT_EQ(0x55, bytes[13]);
  EXPECT_EQ(0x44, bytes[124]);
  EXPECT_EQ(0x33, bytes[125]);
  EXPECT_EQ(0x22, bytes[126]);
  EXPECT_EQ(0x11, bytes[127]);
  EXPECT_EQ(0x1122334455667788ull, GetUserCardNumber(rec));
}

// Zero counts as no card only when the whole number is zero, while 0xFFFF in either of the two
// lowest words is enough by itself. Hence 0xFFFF0001 is no card although its lowest word is 1.
TEST(UserRecord, NoCardMeansZeroOrAMarkerWord) {
  struct Case { uint64_t card; bool noCard; } cases[] = {
      {0, true},
      {0xFFFFFFFFFFFFFFFFull, true},
      {0x000000000000FFFFull, true},   // marker at offset 2
      {0x00000000FFFF0001ull, true},   // marker at offset 12
      {0x0000000000010000ull, false},  // word at offset 2 is zero, still a card
      {0x0000000100000000ull, false},  // only the high words set
      {0x12345ull, false},
  };
  for (const auto& c : cases) {
    UserRecord rec{};
    SetUserCardNumber(rec, c.card);
    EXPECT_EQ(c.noCard, UserHasNoCard(rec)) << std::hex << c.card;
  }
}

// The full PIN is kept when its low 16 bits equal pinLow, and is replaced by pinLow otherwise.
// 0x100004D2 ends in 0x04D2, which is 1234, so it stays; 9999 does not match and becomes 1234. A
// pinLow of 0 turns 77 into 0.
TEST(UserRecord, PinRuleTakesTheLowWordAsMaster) {
  struct Case { uint16_t low; uint32_t pin; uint32_t expected; } cases[] = {
      {1234, 1234, 1234},
      {1234, 0x100004D2, 0x100004D2},  // same low bits: the high bits stay
      {1234, 9999, 1234},
      {0, 77, 0},
  };
  for (const auto& c : cases) {
    UserRecord rec{};
    rec.pinLow = c.low;
    rec.pinCode = c.pin;
    ApplyPinRule(rec);
    EXPECT_EQ(c.expected, rec.pinCode);
  }
}

// Each part is corrected by itself: a year outside the range becomes 2000, a month outside 1 to 12
// becomes 1, and a day of 0 or above 31 becomes 1. A day up to 31 that the month lacks moves to
// the month's last day. 2100 is accepted as a year but is no leap year, so 29 February becomes the
// 28th.
TEST(UserRecord, StoredDatesAreCorrectedToRealDates) {
  struct Case { int y, m, d; int ey, em, ed; } cases[] = {
      {1850, 5, 5, 2000, 5, 5},   {2101, 5, 5, 2000, 5, 5},  {2024, 13, 5, 2024, 1, 5},
      {2024, 0, 5, 2024, 1, 5},   {2024, 5, 0, 2024, 5, 1},  {2024, 5, 32, 2024, 5, 1},
      {2023, 2, 30, 2023, 2, 28}, {2024, 2, 30, 2024, 2, 29}, {2100, 2, 29, 2100, 2, 28},
      {2024, 4, 31, 2024, 4, 30}, {2079, 12, 31, 2079, 12, 31},
  };
  for (const auto& c : cases) {
    uint16_t y = static_cast<uint16_t>(c.y);
    uint8_t m = static_cast<uint8_t>(c.m), d = static_cast<uint8_t>(c.d);
    CorrectStoredDate(y, m, d);
    EXPECT_EQ(c.ey, y) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(c.em, m) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(c.ed, d) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(UserRecord, OldRecordIsWidenedIntoItsNewPlaces) {
  uint8_t old[kOldUserRecordSize] = {};
  // Sixteen different values, so the comparison of the leading block, which is carried over byte
  // for byte, also catches a shifted copy.
  for (int i = 0; i < 16; ++i) old[i] = static_cast<uint8_t>(0x40 + i);
  // The old form holds narrow text in the ANSI code page, so the name has to survive the way there
  // and back to compare equal below.
  const std::string name = ToAnsi(wxString::FromUTF8("王小明"));
  std::memcpy(old + 16, "E-0042", 6);
  std::memcpy(old + 36, name.data(), name.size());
  old[68] = 0x68;
  old[69] = 7;  // second-level department
  // The two-byte values here have their low byte first: 0x34, 0x12 is read as 0x1234, and 0xE8,
  // 0x07 as 0x07E8, which is 2024.
  old[72] = 0x34, old[73] = 0x12, old[74] = 0x78, old[75] = 0x56;
  old[76] = 1, old[77] = 2, old[78] = 3, old[79] = 4;
  old[88] = 0xE8, old[89] = 0x07, old[90] = 6, old[91] = 15;  // begin 2024-06-15
  std::memcpy(old + 112, "A123456789", 10);
  std::memcpy(old + 132, "Ming", 4);
  std::memcpy(old + 192, "ming@example.com", 16);
  std::memcpy(old + 232, "No. 1, Road", 11);
  old[292] = 0x39, old[293] = 0x30;  // PIN 12345
  std::memcpy(old + 312, "ABC-1234", 8);
  // Fills offsets 296 to 311, which end right before the car plate at 312. Checking the last byte,
  // reserved528[15], shows that the block arrives to its end.
  std::memset(old + 296, 0x5A, 16);

  UserRecord rec;
  ConvertOldUserRecord(old, rec);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
  EXPECT_EQ(0, std::memcmp(bytes, old, 16));
  EXPECT_EQ("E-0042", LoadU16Field(rec.employId).ToStdString());
  EXPECT_EQ(wxString::FromUTF8("王小明"), LoadU16Field(rec.name));
  EXPECT_EQ(0x68, bytes[120]);
  EXPECT_EQ(7, rec.dep2);
  EXPECT_EQ(0x1234, rec.tag2);
  EXPECT_EQ(0x5678, rec.tag3);
  EXPECT_EQ(1, rec.accFlags2);
  EXPECT_EQ(2, rec.dep1);
  EXPECT_EQ(3, rec.dutyGroup);
  EXPECT_EQ(4, rec.gender);
  EXPECT_EQ(2024, rec.beginYear);
  EXPECT_EQ(6, rec.beginMonth);
  EXPECT_EQ(15, rec.beginDay);
  EXPECT_EQ("A123456789", LoadU16Field(rec.citizenId).ToStdString());
  EXPECT_EQ("Ming", LoadU16Field(rec.alias).ToStdString());
  EXPECT_EQ("ming@example.com", LoadU16Field(rec.email).ToStdString());
  EXPECT_EQ("No. 1, Road", LoadU16Field(rec.postAddress).ToStdString());
  EXPECT_EQ(12345u, rec.pinCode);
  EXPECT_EQ(0x5A, rec.reserved528[15]);
  EXPECT_EQ("ABC-1234", LoadU16Field(rec.carPlate).ToStdString());
}

// A narrow field may use all its bytes without a terminator, but the wide field keeps its last
// unit for the zero. So 20 characters of the employee number become 19, and 16 of the car plate
// become 15.
TEST(UserRecord, FullNarrowFieldsKeepTheirZeroInTheWideField) {
  uint8_t old[kOldUserRecordSize] = {};
  std::memset(old + 16, 'x', 20);  // employee number without terminator
  std::memset(old + 312, 'y', 16); // car plate without terminator
  UserRecord rec;
  ConvertOldUserRecord(old, rec);
  EXPECT_EQ(std::string(19, 'x'), LoadU16Field(rec.employId).ToStdString());
  EXPECT_EQ(0, rec.employId[19]);
  EXPECT_EQ(std::string(15, 'y'), LoadU16Field(rec.carPlate).ToStdString());
  EXPECT_EQ(0, rec.name[0]);  // the next field is untouched
}

// Form 0 writes the high and the low 16 bits as five digits each, so 0x00010002 gives 00001 and
// 00002. Forms 1 and 7 both write the 32-bit value as ten digits, here 65536 + 2 = 65538 with
// leading zeros.
TEST(UserRecord, QrTexts) {
  struct Case { uint64_t card; int form; const char* text; } cases[] = {
      {0x00010002, 0, "QRCo55W0000100002."},
      {0xFFFFFFFF, 0, "QRCo55W6553565535."},
      {0x1234567800010002ull, 0, "QRCo55W0000100002."},  // only the low 32 bits
      {0x00010002, 1, "QRCo10A0000065538."},
      {0xFFFFFFFF, 7, "QRCo10A4294967295."},
  };
  for (const auto& c : cases) {
    wxString text;
    FormatUserQrText(c.card, text, c.form);
    EXPECT_EQ(c.text, text.ToStdString());
  }
}

// The pattern comes first and the searched text second. An empty pattern is found in any text, and
// a pattern that runs past the end of the text, such as "Brient" in "O'Brien", is not found.
TEST(UserRecord, ContainsNoCase) {
  struct Case { const char* pattern; const char* text; bool found; } cases[] = {
      {"bri", "O'Brien", true}, {"O'B", "o'brien", true}, {"", "anything", true},
      {"xyz", "O'Brien", false}, {"王", "王小明", true}, {"Brient", "O'Brien", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.found, ContainsNoCase(wxString::FromUTF8(c.pattern), wxString::FromUTF8(c.text)))
        << c.pattern << " in " << c.text;
}

}  // namespace
}  // namespace vigil
