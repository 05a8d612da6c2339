/*
 * Checks the conversions between UTF-8, UTF-16, the ANSI code page, wxString and little-endian
 * bytes. Tables of named cases drive the UTF-8 decoding and the composed-letter tests, while
 * single tests cover the rest. The shared theme is that input which cannot be converted leaves a
 * visible replacement, U+FFFD in Unicode or '?' in a code page. The ANSI code page is process-wide
 * state, so the tests that use it go through a fixture that puts it back.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

// GoogleTest finds this by argument type and prints the case name in failures instead of the
// struct's raw content.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Conversion : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Conversion, DecodesToExpectedUnits) {
  EXPECT_EQ(Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

// The malformed cases fix one U+FFFD per rejected byte, not one per sequence: the cut-off E5 A4
// gives two, the encoded surrogate ED A0 80 gives three.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Conversion,
    ::testing::Values(
        Utf8Case{"ascii", "Door 1", u"Door 1"},
        Utf8Case{"cjk", "\xE5\xA4\xA7\xE9\x96\x80", u"\u5927\u9580"},
        Utf8Case{"astral", "\xF0\x9F\x94\x91", u"\U0001F511"},
        Utf8Case{"lone_continuation", "a\x80z", u"a\uFFFDz"},
        Utf8Case{"overlong_slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        Utf8Case{"truncated_at_end", "ok\xE5\xA4", u"ok\uFFFD\uFFFD"},
        Utf8Case{"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"beyond_unicode", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const auto& info) { return info.param.name; });

TEST(Utf8Conversion, RoundTripsValidText) {
  std::u16string text = u"\u5927\u9580 A-1 \U0001F511 \u00E9";
  EXPECT_EQ(Utf16FromUtf8(Utf8FromUtf16(text)), text);
}

TEST(Utf8Conversion, LoneSurrogateBecomesReplacement) {
  std::u16string lone{u'a', static_cast<char16_t>(0xD800), u'b'};
  // The literal is split because "\xBDb" would be read as one longer hex escape.
  EXPECT_EQ(Utf8FromUtf16(lone), "a\xEF\xBF\xBD" "b");
}

// Saves and restores the code page around each test, so a test may change it without affecting
// those that follow.
class AnsiCodePageTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = AnsiCodePage(); }
  void TearDown() override { SetAnsiCodePage(saved_); }
  std::string saved_;
};

// Reads the default, so it holds only while nothing earlier in the process has left another code
// page set.
TEST_F(AnsiCodePageTest, DefaultIsBig5AndConvertsBothWays) {
  EXPECT_EQ(AnsiCodePage(), "CP950");
  const std::string big5 = "\xA4\xA4\xA4\xE5";  // "中文"
  EXPECT_EQ(Utf16FromAnsi(big5), u"\u4E2D\u6587");
  EXPECT_EQ(AnsiFromUtf16(u"\u4E2D\u6587"), big5);
}

TEST_F(AnsiCodePageTest, UnconvertibleInputIsReplacedNotDropped) {
  // A character that Big5 lacks becomes '?', and an invalid lead byte U+FFFD.
  EXPECT_EQ(AnsiFromUtf16(u"a\u0E01b"), "a?b");
  EXPECT_EQ(AnsiFromUtf16(u"a\U0001F511b"), "a?b");  // one character, one '?'

  // The bad byte alone is replaced; the 'y' after it must survive and not be swallowed as a trail
  // byte.
  EXPECT_EQ(Utf16FromAnsi("x\xFFy"), u"x\uFFFDy");
  // A lead byte cut off at the end of the input.
  EXPECT_EQ(Utf16FromAnsi("ab\xA4"), u"ab\uFFFD");
}

TEST_F(AnsiCodePageTest, ConfiguredCodePageIsUsed) {
  SetAnsiCodePage("CP1252");
  EXPECT_EQ(Utf16FromAnsi("\x80"), u"\u20AC");
  EXPECT_EQ(AnsiFromUtf16(u"\u00E9"), "\xE9");
}

// Decomposed letters (a base letter and combining marks, as some keyboards and file
// names give them) reach a legacy code page as its precomposed character.
struct ComposedCase {
  const char* name;
  const char* codePage;
  std::u16string text;
  std::string bytes;
};

void PrintTo(const ComposedCase& c, std::ostream* os) { *os << c.name; }

class ComposedEncoding : public ::testing::TestWithParam<ComposedCase> {};

TEST_P(ComposedEncoding, WritesThePrecomposedCharacter) {
  const ComposedCase& c = GetParam();
  EXPECT_EQ(EncodeCodePage(c.codePage, c.text, '?'), c.bytes);
}

// In TwoMarksOnOneLetter the e and the circumflex merge into EA, and the acute stays a combining
// mark of its own, EC. Where no merged form exists, the base letter is kept and the mark becomes
// '?', so q with an acute gives "q?".
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposedEncoding,
    ::testing::Values(
        ComposedCase{"AcuteOnE", "CP1252", u"Jose\u0301", "Jos\xE9"},
        ComposedCase{"RingOnA", "CP1252", u"A\u030Angstr\u00F6m", "\xC5ngstr\xF6m"},
        ComposedCase{"TwoMarksOnOneLetter", "CP1258", u"e\u0302\u0301", "\xEA\xEC"},
        ComposedCase{"NoPrecomposedForm", "CP1252", u"q\u0301x", "q?x"},
        ComposedCase{"AlreadyComposed", "CP1252", u"\u00E9t\u00E9", "\xE9t\xE9"},
        ComposedCase{"Big5Untouched", "CP950", u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"}),
    [](const ::testing::TestParamInfo<ComposedCase>& info) { return std::string(info.param.name); });

// With an unknown name the conversion falls back to ASCII: "ab" passes in both directions, and the
// rest is replaced as usual.
TEST_F(AnsiCodePageTest, UnknownCodePageKeepsAscii) {
  SetAnsiCodePage("NO-SUCH-CODEPAGE");
  EXPECT_EQ(Utf16FromAnsi("ab\xA4"), u"ab\uFFFD");
  EXPECT_EQ(AnsiFromUtf16(u"ab\u4E2D"), "ab?");
}

TEST(WxStringConversion, RoundTripsThroughUtf16AndUtf8) {
  wxString text = wxString::FromUTF8("\xE5\xA4\xA7\xE9\x96\x80 \xF0\x9F\x94\x91");
  EXPECT_EQ(ToU16(text), u"\u5927\u9580 \U0001F511");
  EXPECT_EQ(FromU16(ToU16(text)), text);
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

TEST(LittleEndianBytes, ReadsAndWritesUnitsLowByteFirst) {
  std::string bytes;
  AppendUtf16Le(bytes, u"A\u4E2D");
  // The explicit length 4 is needed because the zero high byte of 'A' would otherwise end the
  // literal after one byte.
  EXPECT_EQ(bytes, std::string("A\0\x2D\x4E", 4));
  EXPECT_EQ(Utf16FromLeBytes(bytes.data(), bytes.size()), u"A\u4E2D");
  // An odd trailing byte is not half a character.
  EXPECT_EQ(Utf16FromLeBytes(bytes.data(), 3), u"A");
}

}  // namespace
}  // namespace vigil
