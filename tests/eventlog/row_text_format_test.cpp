// The row number and time forms written without a format string give the same texts as
// the printf forms they stand for, however many parts a text is written in.
#include "eventlog/decode/row_text_format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vigil::test {
namespace {

TEST(RowTextFormat, DecimalsMatchTheirPrintfForms) {
  struct Case {
    uint64_t value;
    int width;
    wchar_t pad;
    const wchar_t* printf;
  };
  const Case cases[] = {
      {0, 4, L'0', L"%04llu"},       {7, 4, L'0', L"%04llu"},
      {12345, 4, L'0', L"%04llu"},   {65535, 5, L'0', L"%05llu"},
      {255, 3, L'0', L"%03llu"},     {5, 2, L'0', L"%02llu"},
      {42, 10, L' ', L"%10llu"},     {4294967295u, 10, L' ', L"%10llu"},
      {UINT64_MAX, 0, L'0', L"%llu"}, {0, 0, L'0', L"%llu"},
      // Either side of the powers of ten and of two that the digit count turns on.
      {9, 0, L'0', L"%llu"},          {10, 0, L'0', L"%llu"},
      {99, 1, L'0', L"%01llu"},      {100, 2, L'0', L"%02llu"},
      {1023, 0, L'0', L"%llu"},      {1024, 0, L'0', L"%llu"},
      {999999999, 0, L'0', L"%llu"}, {1000000000, 0, L'0', L"%llu"},
      {9999999999999999999u, 0, L'0', L"%llu"}, {10000000000000000000u, 0, L'0', L"%llu"},
      {9223372036854775807u, 0, L'0', L"%llu"}, {9223372036854775808u, 25, L' ', L"%25llu"},
  };
  for (const Case& c : cases) {
    const wxString expected =
        wxString::Format(c.printf, static_cast<unsigned long long>(c.value));
    EXPECT_EQ(DecimalText(c.value, c.width, c.pad), expected) << expected;
    wxString appended(L"x");
    AppendDecimal(appended, c.value, c.width, c.pad);
    EXPECT_EQ(appended, L"x" + expected);
  }
}

TEST(RowTextFormat, HexBytesAndClockTimesMatchTheirPrintfForms) {
  for (int b = 0; b < 256; ++b) {
    wxString hex;
    RowTextAppender(hex).HexByte(static_cast<uint8_t>(b));
    ASSERT_EQ(hex, wxString::Format(L"%02X", b));
  }
  const unsigned times[][3] = {{0, 0, 0},    {8, 5, 9},   {23, 59, 59},
                               {12, 30, 0},  {100, 7, 5}, {9, 123, 4567}};
  for (const auto& t : times) {
    wxString clock(L"at ");
    AppendClock(clock, t[0], t[1], t[2]);
    EXPECT_EQ(clock, wxString::Format(L"at %02u:%02u:%02u", t[0], t[1], t[2]));
  }
}

TEST(RowTextFormat, AnAppenderAddsItsPartsInOrderWhateverTheirLength) {
  // Far more than the appender holds at once, after a text already there.
  wxString out(L"x");
  wxString expected(L"x");
  {
    RowTextAppender text(out);
    for (int i = 0; i < 40; ++i) {
      text.Word(L"ab").Decimal(static_cast<uint64_t>(i), 3).Char(L'-');
      text.HexByte(static_cast<uint8_t>(i * 7));
      expected += wxString::Format(L"ab%03d-%02X", i, (i * 7) & 0xFF);
    }
    // Padded with blanks, with zeros, or longer than the width asked for.
    text.Decimal(42, 10, L' ').Decimal(7, 3, L' ').Decimal(7, 3).Decimal(123456, 3).Decimal(0, 1);
    expected += wxString::Format(L"%10d%3d%03d%03d%d", 42, 7, 7, 123456, 0);
  }
  EXPECT_EQ(out, expected);
  // Flush hands over what was written so far; the appender goes on after it.
  wxString flushed;
  RowTextAppender text(flushed);
  text.Word(L"In   ").Char(L'(');
  text.Flush();
  EXPECT_EQ(flushed, L"In   (");
  text.Decimal(7, 5).Char(L')');
  text.Flush();
  EXPECT_EQ(flushed, L"In   (00007)");
}

}  // namespace
}  // namespace vigil::test
