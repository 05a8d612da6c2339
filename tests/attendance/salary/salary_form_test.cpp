// The salary record as the form shows and takes it: ranges of the numeric fields,
// floats that survive a show and a store unchanged, texts cut to 9 characters, dates
// that cannot be shown, allowance times and insurance grades.
#include "attendance/salary/salary_form.h"
#include "platform/utf16_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace vigil::test {
namespace {

// The id has to be in the table, because the result refers to the entry found.
const SalaryNumberField& Field(int id) {
  const auto& fields = SalaryNumberFields();
  const auto it = std::find_if(fields.begin(), fields.end(), [id](const SalaryNumberField& f) { return f.controlId == id; });
  EXPECT_NE(it, fields.end()) << id;
  return *it;
}

SalaryRecord Record() {
  SalaryRecord rec;
  FillDefaultSalaryRecord(rec);
  return rec;
}

TEST(SalaryForm, EveryControlOfTheFormHasOneField) {
  std::vector<int> ids;
  for (const SalaryNumberField& f : SalaryNumberFields()) ids.push_back(f.controlId);
  // Sorting brings equal ids together, so adjacent_find reports any control listed twice.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.size(), 27u);
  // The byte offsets pin the record layout: a field moved in the record would make the form show
  // and store a neighbour.
  EXPECT_EQ(Field(1614).offset, 84u);
  EXPECT_EQ(Field(1613).offset, 80u);
  EXPECT_EQ(Field(1592).offset, 396u);
  EXPECT_EQ(Field(1605).offset, 460u);
}

// For refused texts shownAfter is left empty and is not compared.
struct NumberCase {
  int id;
  const char* text;
  bool accepted;
  const char* shownAfter;  // the field's text after a successful parse
};

TEST(SalaryForm, NumbersAreCheckedAgainstTheirKindAndRange) {
  // The cases sit on both sides of each limit: 1000 is taken and 1001 refused, and likewise 31 and
  // 32, or 1800 and 1801. Spaces around a number are ignored. 3000000000 exceeds a 32-bit signed
  // integer, and 1e39 exceeds the largest float of about 3.4e38.
  const NumberCase cases[] = {
      {1592, "1000", true, "1000"},  {1592, "1001", false, ""},   {1592, "-1", false, ""},
      {1592, "  7 ", true, "7"},     {1619, "31", true, "31"},    {1619, "32", false, ""},
      {1604, "1800", true, "1800"},  {1604, "1801", false, ""},   {1605, "0", true, "0"},
      {1605, "32", false, ""},       {1877, "-90", true, "-90"},  {1877, "1.5", false, ""},
      {1877, "3000000000", false, ""}, {1584, " 183.5 ", true, "183.5"}, {1584, "abc", false, ""},
      {1584, "", false, ""},         {1584, "1e39", false, ""},   {1584, "nan", false, ""},
      {1614, "-12.25", true, "-12.25"},
  };
  for (const NumberCase& c : cases) {
    SalaryRecord rec = Record();
    const SalaryRecord before = rec;
    wxString error;
    EXPECT_EQ(ParseSalaryNumber(c.text, Field(c.id), rec, error), c.accepted) << c.id << " " << c.text;
    if (c.accepted) {
      EXPECT_EQ(SalaryNumberText(rec, Field(c.id)), c.shownAfter) << c.id;
    } else {
      EXPECT_FALSE(error.empty()) << c.id << " " << c.text;
      // A refused text leaves all bytes of the record as they were, so a caller can go on using
      // it.
      EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0) << c.id << " " << c.text;
    }
  }
  wxString error;
  SalaryRecord rec = Record();
  ParseSalaryNumber("1001", Field(1592), rec, error);
  EXPECT_EQ(error, "Please enter an integer between 0 and 1000.");
}

TEST(SalaryForm, FloatsReadBackUnchangedFromTheirText) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so the value tested is 16777216. The others
  // need up to nine digits or an exponent to read back exactly.
  const float values[] = {0.1f, 183.5f, 1234567.8f, 33333.33f, 3.4e38f, -0.0001234f, 16777217.0f, 0.0f};
  for (float value : values) {
    SalaryRecord rec = Record();
    rec.hourlyPay = value;
    const wxString text = SalaryNumberText(rec, Field(1584));
    SalaryRecord back = Record();
    wxString error;
    ASSERT_TRUE(ParseSalaryNumber(text, Field(1584), back, error)) << text;
    // Compared as bytes, so a difference in the last bit counts.
    EXPECT_EQ(std::memcmp(&back.hourlyPay, &value, sizeof value), 0) << text;
  }
  SalaryRecord rec = Record();
  rec.hourlyPay = 0.1f;
  // The text is as short as exact reading allows, not 0.100000001.
  EXPECT_EQ(SalaryNumberText(rec, Field(1584)), "0.1");
}

TEST(SalaryForm, TextsKeepNineCharactersAndTheirNeighbours) {
  SalaryRecord rec = Record();
  // Fills each unit with 0x4141, so any unit that is written or cleared stands out from those left
  // alone.
  std::memset(rec.texts, 0x41, sizeof rec.texts);
  SetSalaryText(rec, 0, wxString::FromUTF8("交通費補助津貼加給額外項目"));
  SetSalaryText(rec, kBankAccountText, "0123456789012");
  EXPECT_EQ(SalaryText(rec, 0), wxString::FromUTF8("交通費補助津貼加給"));
  EXPECT_EQ(SalaryText(rec, kBankAccountText), "012345678");
  // A text has twelve units. Nine hold characters and the remaining three are cleared, so nothing
  // of the old content stays behind the cut text.
  for (int unit = 9; unit < 12; ++unit) {
    EXPECT_EQ(rec.texts[0][unit], 0) << unit;
    EXPECT_EQ(rec.texts[kBankAccountText][unit], 0) << unit;
  }
  EXPECT_EQ(rec.texts[1][0], char16_t(0x4141));  // the next note is untouched
  EXPECT_EQ(rec.texts[9][11], char16_t(0x4141));  // the unused text too
}

TEST(SalaryForm, DatesThatCannotBeShownBecomeTheFirstOf2001) {
  struct Case {
    SalaryDate date;
    bool showable;
  };
  // 2000 is a leap year and 2001 is not, so February 29 depends on the year. 1900-01-01 is
  // accepted and the day before it is not.
  const Case cases[] = {{{1985, 6, 30}, true},   {{1899, 12, 31}, false}, {{1985, 0, 1}, false},
                        {{1985, 13, 1}, false},  {{1985, 6, 0}, false},   {{1985, 6, 31}, false},
                        {{2000, 2, 29}, true},   {{2001, 2, 29}, false},  {{0xFFFF, 255, 255}, false},
                        {{1900, 1, 1}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsShowableSalaryDate(c.date), c.showable) << c.date.year << "-" << int(c.date.month) << "-"
                                                        << int(c.date.day);
    SalaryRecord rec = Record();
    rec.birthDate = c.date;
    rec.hireDate = c.date;
    // A valid date beside the bad ones: dates are corrected one by one, and this one must stay.
    rec.leaveDate = {2010, 5, 4};
    CorrectSalaryDates(rec);
    const SalaryDate expected = c.showable ? c.date : SalaryDate{2001, 1, 1};
    for (const SalaryDate& d : {rec.birthDate, rec.hireDate}) {
      EXPECT_EQ(d.year, expected.year);
      EXPECT_EQ(d.month, expected.month);
      EXPECT_EQ(d.day, expected.day);
    }
    EXPECT_EQ(rec.leaveDate.year, 2010);
  }
}

TEST(SalaryForm, TimesAndGrades) {
  EXPECT_EQ(ShownSalaryMinutes(0), 0);
  EXPECT_EQ(ShownSalaryMinutes(12 * 60 + 30), 750);
  EXPECT_EQ(ShownSalaryMinutes(1439), 1439);
  // 1440 is a full day, one past 23:59, so it shows as 0, as a negative time does.
  EXPECT_EQ(ShownSalaryMinutes(1440), 0);
  EXPECT_EQ(ShownSalaryMinutes(-5), 0);

  EXPECT_EQ(SalaryGradeSelection(0), 0);
  EXPECT_EQ(SalaryGradeSelection(49), 49);
  // Grades run from 0 to 49; anything above shows no selection.
  EXPECT_EQ(SalaryGradeSelection(50), -1);
  EXPECT_EQ(SalaryGradeSelection(255), -1);
  EXPECT_EQ(SalaryGradeToStore(7, 3), 7);
  EXPECT_EQ(SalaryGradeToStore(-1, 3), 3);  // no selection keeps the grade, never 255
  EXPECT_EQ(SalaryGradeToStore(50, 3), 3);

  EXPECT_EQ(SalaryGradeText(25250.7f), " 25250");
  // Cut toward zero, so -3.9 gives -3 and not -4, padded to six characters.
  EXPECT_EQ(SalaryGradeText(-3.9f), "    -3");
  EXPECT_EQ(SalaryGradeText(std::numeric_limits<float>::quiet_NaN()), "     0");
  // Like NaN, 1e30 has no integer value to convert to, so the text falls back to 0.
  EXPECT_EQ(SalaryGradeText(1e30f), "     0");
}

}  // namespace
}  // namespace vigil::test
