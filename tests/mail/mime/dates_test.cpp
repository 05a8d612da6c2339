// Dates of the "Date" header: parsing layouts and the zone table, formatting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "mail/mime/mimepack.h"
#include "mime_fixture.h"

namespace vigil::test {
namespace {

// Checks the conversion between date text and a pair of numbers: seconds since 1970 in UTC, and a
// bias, the seconds to add to local time to reach UTC. Zones east of Greenwich therefore have a
// negative bias. The parsing tests go from text to numbers through a table of layouts and a table
// of zone names, and the later ones format the numbers back, use the local zone, and look at how a
// message stores its date.
class DateTest : public MimeTest {};

// 2000-01-01 00:00:00 UTC
constexpr int32_t kY2k = 946684800;

struct ParseCase {
  const char* text;
  bool ok;
  int32_t seconds;  // UTC
  // "+0100" gives -3600, so 12:00 local time less one hour is 11:00 UTC; EST gives 18000, so noon
  // becomes 17:00.
  int32_t bias;
};

// Two-digit years split at 70: "70" is 1970 and "69" is 2069. The latter does not fit in 32 signed
// bits, yet the call still succeeds and the seconds come out negative. A day past the end of its
// month rolls over, so 31 February 2001 is three days after the 28th.
TEST_F(DateTest, ParsesTheUsualLayouts) {
  const ParseCase cases[] = {
      {"Sat, 01 Jan 2000 12:00:00 +0100", true, kY2k + 11 * 3600, -3600},
      {"1 Jan 00 12:00 PM EST", true, kY2k + 17 * 3600, 18000},
      {"Jan 1 2000 12:00:00 (GMT)", true, kY2k + 12 * 3600, 0},
      {"Jan 1 2000 12:00:00 EST extra", true, kY2k + 12 * 3600, 0},  // zone only as the last word
      {"Sat Jan  1 12:00:00 2000", false, 0, 0},                        // year read as a numeric zone
      {"31 Feb 2001 00:00:00", true, 983577600, 0},                     // 3 March 2001
      {"1 Jan 1969 00:00:00", false, 0, 0},
      {"1 Jan 3001 00:00:00", false, 0, 0},
      {"1 Jan 69 00:00:00", true, static_cast<int32_t>(3124224000LL), 0},  // 2069, low 32 bits
      {"1 Jan 70 00:00:00", true, 0, 0},
      {"1 Jan 0 12:00:00", true, kY2k + 12 * 3600, 0},    // a year of 0 is 2000
      {"00 Jan 1 12:00:00", true, kY2k + 12 * 3600, 0},   // 0 fits no month or day: the year
      {"Jan 00 1 12:00:00", true, kY2k + 12 * 3600, 0},
      {"Sat, 01 Jan 2000 12:00:00 -0530", true, kY2k + 17 * 3600 + 1800, 19800},
      {"Sat, 01 Jan 2000 12:00:00 IST", true, kY2k + 12 * 3600 - 19800, -19800},
      {"Sat, 01 Jan 2000 12:00:00 acdt", true, kY2k + 12 * 3600 - 37800, -37800},
      {"Sat, 01 Jan 2000 12:00:00 CVT", true, kY2k + 13 * 3600, 3600},
      {"Sat, 01 Jan 2000 12:00:00 +01000", true, kY2k + 12 * 3600, 0},  // five digits: no zone
      {"01/02/2003 10:20:30", true, 1041502830, 0},  // month before day
      {"1 Jan 0000000002000 10:00", true, kY2k + 10 * 3600, 0},  // any number of digits
      {"0000000000001 Jan 2000 10:00", true, kY2k + 10 * 3600, 0},
      {"1 Jan 99999999999 10:00", false, 0, 0},  // too large for every slot
      {"", false, 0, 0},
      {"not a date", false, 0, 0},
      {"Sat, 01 Jan 2000 25:00:00 +0000", false, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting at 77 proves that both outputs are written in either outcome: a refused text must
    // reset them to 0, not leave them as they were.
    int32_t seconds = 77, bias = 77;
    EXPECT_EQ(MimeParseDateA(c.text, 0, &seconds, &bias), c.ok ? 1 : 0) << c.text;
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds) << c.text;
      EXPECT_EQ(bias, c.bias) << c.text;
    } else {
      EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_DATE_FORMAT) << c.text;
      EXPECT_EQ(seconds, 0);
      EXPECT_EQ(bias, 0);
    }
  }
}

TEST_F(DateTest, EveryZoneOfTheTableIsRecognised) {
  struct Zone {
    const char* name;
    int hours, minutes;
  };
  const Zone zones[] = {
      {"UTC", 0, 0},   {"GMT", 0, 0},   {"ADT", -3, 0},   {"AST", -4, 0},  {"EDT", -4, 0},  {"EST", -5, 0},
      {"CDT", -5, 0},  {"CST", -6, 0},  {"MDT", -6, 0},   {"MST", -7, 0},  {"PDT", -7, 0},  {"PST", -8, 0},
      {"AKDT", -8, 0}, {"AKST", -9, 0}, {"HDT", -9, 0},   {"HST", -10, 0}, {"BST", 1, 0},   {"BDT", 1, 0},
      {"BDST", 1, 0},  {"CET", 1, 0},   {"CEST", 2, 0},   {"EET", 2, 0},   {"EEST", 3, 0},  {"FET", 3, 0},
      {"HAEC", 2, 0},  {"MET", 1, 0},   {"MEST", 2, 0},   {"WET", 0, 0},   {"WEST", 1, 0},  {"AEST", 10, 0},
      {"AEDT", 11, 0}, {"ACST", 9, 30}, {"ACDT", 10, 30}, {"AWST", 8, 0},  {"NZST", 12, 0}, {"NZDT", 13, 0},
      {"NFT", 11, 0},  {"FJT", 12, 0},  {"FJST", 13, 0},  {"GST", 4, 0},   {"HKT", 8, 0},   {"IST", 5, 30},
      {"JST", 9, 0},   {"KST", 9, 0},   {"PHT", 8, 0},    {"EAT", 3, 0},   {"CAT", 2, 0},   {"WAT", 1, 0},
      {"WAST", 2, 0},  {"SAST", 2, 0},  {"CVT", -1, 0},   {"SCT", 4, 0},
  };
  // Fixes the size of the list, so an entry dropped by accident is noticed and not silently left
  // untested.
  ASSERT_EQ(std::size(zones), 52u);
  for (const auto& z : zones) {
    // Minutes are stored without a sign, so the size is worked out first: ACST with 9 and 30 is (9
    // * 60 + 30) * 60 = 34200 seconds.
    const int magnitude = ((z.hours < 0 ? -z.hours : z.hours) * 60 + z.minutes) * 60;
    // The hours alone choose the sign, so a zone less than one hour east could not be written in
    // this table. ACST becomes -34200, EST becomes 18000, and UTC stays 0.
    const int expected = z.hours >= 1 ? -magnitude : magnitude;
    const std::string text = std::string("1 Jan 2000 00:00:00 ") + z.name;
    // A bias of 1 matches no zone, so the rows that expect 0 pass only if the parser really stores
    // it.
    int32_t seconds = 0, bias = 1;
    ASSERT_EQ(MimeParseDateA(text.c_str(), 0, &seconds, &bias), 1) << text;
    EXPECT_EQ(bias, expected) << z.name;
    EXPECT_EQ(seconds, kY2k + expected) << z.name;
  }
}

TEST_F(DateTest, FormatsAndReparsesTheSameText) {
  char text[64];
  // The bias is taken away from UTC to get the printed time: 11:00 plus 28800 seconds is 19:00,
  // shown with "+0800".
  ASSERT_NE(MimeFormatDateA(kY2k + 11 * 3600, -28800, text, sizeof text), nullptr);
  EXPECT_STREQ(text, "Sat, 01 Jan 2000 19:00:00 +0800");
  int32_t seconds = 0, bias = 0;
  ASSERT_EQ(MimeParseDateA("Sat, 01 Jan 2000 12:00:00 +0100", 0, &seconds, &bias), 1);
  ASSERT_NE(MimeFormatDateA(seconds, bias, text, sizeof text), nullptr);
  EXPECT_STREQ(text, "Sat, 01 Jan 2000 12:00:00 +0100");
  // A short buffer is not an error here: the text is cut to nine characters and a zero. The bias
  // of 18000 also moves midnight back to 19:00 on the day before, hence "Fri, 31".
  ASSERT_NE(MimeFormatDateA(kY2k, 18000, text, 10), nullptr);
  EXPECT_STREQ(text, "Fri, 31 D");
  EXPECT_EQ(MimeFormatDateA(kY2k, 0, nullptr, 10), nullptr);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_PARAMETER);
}

TEST_F(DateTest, CurrentTimeUsesTheLocalZone) {
  const char* saved = std::getenv("TZ");
  // The value is copied because the pointer from getenv may no longer be valid once setenv changes
  // the variable.
  const std::string savedTz = saved ? saved : "";
  // POSIX counts TZ offsets westward, the reverse of the sign in a date header, so "UTC-8" prints
  // as "+0800".
  setenv("TZ", "UTC-8", 1);  // eight hours east, no daylight saving
  tzset();
  char text[64];
  // With 0 and -1 the export uses the current time and the local zone, not 1970 and a bias of one
  // second.
  ASSERT_NE(MimeFormatDateA(0, -1, text, sizeof text), nullptr);
  EXPECT_NE(std::string(text).find("+0800"), std::string::npos) << text;
  int32_t seconds = 0, bias = 0;
  ASSERT_EQ(MimeParseDateA(text, 1, &seconds, &bias), 1);
  EXPECT_EQ(bias, -28800);
  // The clock is read again here, so a few seconds may have passed since the text was made.
  EXPECT_LE(std::abs(static_cast<long>(time(nullptr)) - seconds), 5);
  // TZ belongs to the whole process, so later tests would see the change. A variable that was not
  // set is removed, not left as an empty string.
  if (saved) setenv("TZ", savedTz.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST_F(DateTest, MessageDateIsRewrittenInOneForm) {
  const int32_t h = MimeCreateMessage();
  ASSERT_EQ(MimeSetMessageDateA(h, "1 Jan 00 12:00 PM EST", 0), 1);
  EXPECT_EQ(Header(h, 0, "Date"), "Sat, 01 Jan 2000 12:00:00 -0500");
  EXPECT_STREQ(MimeGetMessageDateA(h, 0), "Sat, 01 Jan 2000 12:00:00 -0500");
  // Text that cannot be parsed is accepted and kept as given, so a caller cannot take the result 1
  // as proof of a valid date.
  ASSERT_EQ(MimeSetMessageDateA(h, "someday", 0), 1);
  EXPECT_STREQ(MimeGetMessageDateA(h, 0), "someday");
  // No "Date" and no "Sent": reading adds a "Date" with the current time.
  const int32_t bare = MimeCreateMessage();
  // This check has to come before MimeGetMessageDateA, because that call changes the message it
  // reads.
  EXPECT_EQ(Header(bare, 0, "Date"), "<none>");
  ASSERT_NE(MimeGetMessageDateA(bare, 0), nullptr);
  EXPECT_NE(Header(bare, 0, "Date"), "<none>");
}

}  // namespace
}  // namespace vigil::test
