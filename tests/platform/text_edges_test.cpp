// The readers of typed numbers and dates and the cut of texts by their field's unit.
#include "platform/calendar_date.h"
#include "platform/codepage.h"
#include "platform/text_cut.h"
#include "platform/typed_number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>

namespace vigil {
namespace {

// Both bounds belong to the range: 4294967295 is taken when it is the upper bound, and 4294967296
// is refused. Whether a sign may be typed depends on the range and not on the value, so "-0" is
// refused for 0 to 100 although zero lies inside it, while "+7" is taken for -10 to 10. Blanks
// around the number are skipped, but not blanks within it.
TEST(TypedInteger, TakesTheWholeNumberWithinItsRangeAndASignOnlyWhereTheRangeAllowsOne) {
  const struct {
    const char* text;
    int64_t low, high;
    std::optional<int64_t> value;
  } cases[] = {
      {"1", 0, 0xFFFFFFFFll, 1},
      {" 42\t", 0, 100, 42},
      {"4294967295", 0, 0xFFFFFFFFll, 4294967295ll},
      {"-1", 0, 0xFFFFFFFFll, std::nullopt},  // never 4294967295
      {"+1", 0, 100, std::nullopt},
      {"-0", 0, 100, std::nullopt},
      {"4294967296", 0, 0xFFFFFFFFll, std::nullopt},
      {"4294967297", INT32_MIN, INT32_MAX, std::nullopt},  // never its low bits, 1
      {"-2147483648", INT32_MIN, INT32_MAX, INT32_MIN},
      {"-2147483649", INT32_MIN, INT32_MAX, std::nullopt},
      {"+7", -10, 10, 7},
      {"99999999999999999999999", INT64_MIN, INT64_MAX, std::nullopt},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, INT64_MIN},
      {"abc", 0, 100, std::nullopt},
      {"12abc", 0, 100, std::nullopt},
      {"1 2", 0, 100, std::nullopt},
      {"", 0, 100, std::nullopt},
      {"-", -5, 5, std::nullopt},
      {"1e3", 0, 10000, std::nullopt},
      {"\xef\xbc\x91", 0, 100, std::nullopt},  // a full-width one
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadTypedInteger(wxString::FromUTF8(c.text), c.low, c.high), c.value) << c.text;
  // This looks at the form only: the number is beyond 32 bits and still counts as integer text.
  EXPECT_TRUE(IsIntegerText("-4294967297"));
  EXPECT_FALSE(IsIntegerText("4294967297x"));
  EXPECT_FALSE(IsIntegerText(""));
}

// A digit on one side of the point is enough, so ".5" and "3." are read, but "." alone is not.
// Names such as "nan" and "inf" and the hexadecimal form are refused even where the range is wide,
// and "1e400" is refused because it overflows a double.
TEST(TypedDecimal, TakesFiniteNumbersWithinTheirRangeOnly) {
  const struct {
    const char* text;
    double low, high;
    std::optional<double> value;
  } cases[] = {
      {"12", 0, 100.5, 12},       {"100.5", 0, 100.5, 100.5}, {"100.6", 0, 100.5, std::nullopt},
      {".5", 0, 1, 0.5},          {"3.", 0, 10, 3},           {" 5.17 ", 0, 100, 5.17},
      {"4e-05", 0, 1, 4e-05},     {"-0.5", -1, 1, -0.5},      {"-0.5", 0, 1, std::nullopt},
      {"nan", 0, 100.5, std::nullopt}, {"NAN", -1e300, 1e300, std::nullopt},
      {"inf", 0, DBL_MAX, std::nullopt}, {"-infinity", -DBL_MAX, DBL_MAX, std::nullopt},
      {"0x10", 0, 100, std::nullopt}, {"1,5", 0, 100, std::nullopt}, {"1.2.3", 0, 100, std::nullopt},
      {"1e", 0, 100, std::nullopt}, {".", 0, 100, std::nullopt},  {"", 0, 100, std::nullopt},
      {"1e400", 0, DBL_MAX, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTypedDecimal(c.text, c.low, c.high), c.value) << c.text;

  // A float field: "1e39" is beyond a float, a sign only where the field allows one.
  EXPECT_EQ(ReadTypedFloat("1e39", true), std::nullopt);
  EXPECT_EQ(ReadTypedFloat("-1e39", true), std::nullopt);
  // The largest float is about 3.4e38, so this value still fits while 1e39 does not.
  EXPECT_EQ(ReadTypedFloat("3e38", true), 3e38f);
  EXPECT_EQ(ReadTypedFloat("-2.5", true), -2.5f);
  EXPECT_EQ(ReadTypedFloat("-2.5", false), std::nullopt);
  EXPECT_EQ(ReadTypedFloat("8", false), 8.0f);
}

// A year divisible by 100 is a leap year only if 400 divides it as well: 2000 has a 29 February,
// 1900 and 2100 do not.
TEST(CalendarDates, ADateThatDoesNotExistIsNoDay) {
  const struct {
    int year, month, day;
    bool exists;
  } cases[] = {{2024, 2, 29, true},  {2023, 2, 29, false}, {2030, 2, 30, false}, {2030, 4, 31, false},
               {2000, 2, 29, true},  {1900, 2, 29, false}, {2030, 12, 31, true}, {2030, 13, 1, false},
               {2030, 0, 1, false},  {2030, 1, 0, false},  {2030, 1, 32, false}};
  for (const auto& c : cases)
    EXPECT_EQ(DateExists(c.year, c.month, c.day), c.exists) << c.year << "-" << c.month << "-" << c.day;
  EXPECT_EQ(MonthDays(2024, 2), 29);
  EXPECT_EQ(MonthDays(2100, 2), 28);
  // A month outside 1 to 12 has no days, so no day number can be valid in it.
  EXPECT_EQ(MonthDays(2024, 13), 0);

  // The next line reads through the result without a check, so an empty one has to stop the test
  // here.
  ASSERT_TRUE(ReadDayName("20240229"));
  EXPECT_EQ(ReadDayName("20240229")->day, 29);
  EXPECT_FALSE(ReadDayName("20240230"));
  EXPECT_FALSE(ReadDayName("2024023"));
  EXPECT_FALSE(ReadDayName("2024-2-3"));
  // Unlike ReadDayName, this reader does not ask whether the day exists: 30 February comes back as
  // typed, and a caller that needs a real date must check it separately.
  ASSERT_TRUE(ReadEightDigitDate("20240230"));
  EXPECT_EQ(ReadEightDigitDate("20240230")->day, 30);
  EXPECT_EQ(MissingDateText("the end date", 2030, 2, 30), "the end date 2030-02-30 does not exist");
}

// In "ab", smile, "c" a cut at 3 units would fall between the halves of the pair, so only "ab"
// stays; at 4 the pair fits. With 14 letters and a limit of 17, one smile makes 16 units and a
// second would need 18, so the result is one unit short of the limit.
TEST(TextCut, CountsUtf16UnitsAndNeverEndsInsideAPair) {
  const wxString smile = wxString::FromUTF8("\xF0\x9F\x98\x80");  // one character, two units
  const struct {
    wxString text;
    size_t units;
    wxString kept;
  } cases[] = {
      {"abcdef", 4, "abcd"},
      {"abc", 17, "abc"},
      {"ab" + smile + "c", 3, "ab"},
      {"ab" + smile + "c", 4, "ab" + smile},
      {smile + smile + smile, 5, smile + smile},
      {wxString(14, 'n') + smile + smile + smile, 17, wxString(14, 'n') + smile},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutToUtf16Units(c.text, c.units), c.kept) << c.text << " " << c.units;
    // The same cut is made on UTF-16 text, and both overloads must agree.
    const std::u16string units = ToU16(c.text);
    EXPECT_EQ(FromU16(CutToUtf16Units(std::u16string_view(units), c.units)), c.kept) << c.units;
  }
}

// The code page is a setting shared by the whole process. The member's initialiser saves it when
// the fixture is built, before SetUp changes it, and TearDown puts it back even if the test
// changed it again.
class AnsiCut : public ::testing::Test {
 protected:
  void SetUp() override { SetAnsiCodePage("CP950"); }
  void TearDown() override { SetAnsiCodePage(m_saved); }
  std::string m_saved = AnsiCodePage();
};

TEST_F(AnsiCut, CountsBytesOfTheCodePageAndNeverEndsInsideACharacter) {
  const wxString chinese = wxString::FromUTF8("AB陳大文台北");  // 2 + 5 × 2 = 12 bytes
  const std::string whole = ToAnsi(chinese);
  ASSERT_EQ(whole.size(), 12u);
  // "AB" and four characters take 10 bytes; the eleventh would be the first half of the fifth
  // character, so it is dropped.
  EXPECT_EQ(AnsiCutToBytes(chinese, 11), whole.substr(0, 10));  // never a lone lead byte
  EXPECT_EQ(AnsiCutToBytes(chinese, 12), whole);
  EXPECT_EQ(AnsiCutToBytes(chinese, 3), "AB");
  EXPECT_EQ(AnsiCutToBytes("Maximilian Oberhauser", 11), "Maximilian ");
  // A letter and its combining mark are one character of the code page.
  SetAnsiCodePage("CP1252");
  // The letter e and the combining accent become the single byte E9, so "ab" and that byte fill
  // the 3 bytes and the x is cut off.
  EXPECT_EQ(AnsiCutToBytes(wxString::FromUTF8("abe\xCC\x81x"), 3), "ab\xE9");
}

}  // namespace
}  // namespace vigil
