// Text conversions and the hexadecimal helpers that carry server blocks.
#include "datastore/files/text_convert.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vigil {
namespace {

wxString U8(const std::string& utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }

struct HexCase {
  const char* name;
  std::string text;  // only the first `length` characters are given to the helper
  size_t length;
  size_t capacity;
  std::vector<uint8_t> bytes;
  size_t consumed;
};

class HexDecode : public ::testing::TestWithParam<HexCase> {};

// The output buffer is surrounded by canaries: nothing may be written past
// `capacity`, and with an odd length the character after the text is never read.
TEST_P(HexDecode, DecodesWithinTheBound) {
  const HexCase& c = GetParam();
  std::vector<uint8_t> buffer(c.capacity + 8, 0xCC);
  const size_t consumed = HexToBytes(c.text.data(), c.length, buffer.data(), c.capacity);
  EXPECT_EQ(consumed, c.consumed);
  std::vector<uint8_t> written(buffer.begin(), buffer.begin() + c.bytes.size());
  EXPECT_EQ(written, c.bytes);
  for (size_t i = c.bytes.size(); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xCC) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Hex, HexDecode,
    ::testing::Values(
        HexCase{"LowerCaseIsInvalid", "0A1b", 4, 8, {0x0A, 0xFF}, 4},
        HexCase{"OddLengthPairsWithNothing", "ABC", 3, 8, {0xAB, 0xFF}, 4},
        HexCase{"OddLengthIgnoresTheNextCharacter", "ABCD", 3, 8, {0xAB, 0xFF}, 4},
        HexCase{"AllDigits", "0123456789ABCDEF", 16, 8,
                {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, 16},
        HexCase{"InvalidInEitherPlace", "G0 0Z0", 6, 8, {0xFF, 0xFF, 0xFF}, 6},
        HexCase{"StopsAtTheCapacity", "0A0B0C0D", 8, 2, {0x0A, 0x0B}, 4},
        HexCase{"ZeroCapacity", "0A0B", 4, 0, {}, 0},
        HexCase{"Empty", "", 0, 4, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct HexTextCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool prefix;
  std::string text;
};

class HexEncode : public ::testing::TestWithParam<HexTextCase> {};

TEST_P(HexEncode, WritesUpperCasePairs) {
  const HexTextCase& c = GetParam();
  std::string out = "stale";
  EXPECT_EQ(BytesToHex(c.bytes.data(), c.bytes.size(), c.prefix, out), 1);
  EXPECT_EQ(out, c.text);
}

INSTANTIATE_TEST_SUITE_P(Hex, HexEncode,
                         ::testing::Values(HexTextCase{"Plain", {0x00, 0x7F, 0xFF}, false, "007FFF"},
                                           HexTextCase{"Prefixed", {0x00, 0x7F, 0xFF}, true, "0x007FFF"},
                                           HexTextCase{"HighNibbleFirst", {0xA5, 0x5A}, false, "A55A"},
                                           HexTextCase{"Empty", {}, false, ""},
                                           HexTextCase{"EmptyPrefixed", {}, true, "0x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Hex, RandomBlocksSurviveTheRoundTrip) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes(random() % 300);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    std::string text;
    ASSERT_EQ(BytesToHex(bytes.data(), bytes.size(), false, text), 1);
    ASSERT_EQ(text.size(), 2 * bytes.size());
    std::vector<uint8_t> back(bytes.size());
    EXPECT_EQ(HexToBytes(text.data(), text.size(), back.data(), back.size()), text.size());
    EXPECT_EQ(back, bytes);
  }
}

class CodePageText : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedPage = AnsiCodePage();
    SetAnsiCodePage("CP950");
  }
  void TearDown() override { SetAnsiCodePage(m_savedPage); }
  std::string m_savedPage;
};

TEST_F(CodePageText, Utf8BothWays) {
  const wxString wide = U8("中文 é 😀");
  const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9 \xF0\x9F\x98\x80";
  EXPECT_EQ(WideToUtf8(wide), utf8);
  EXPECT_TRUE(Utf8ToWide(utf8) == wide);
  EXPECT_EQ(WideToUtf8(wxString()), "");
  EXPECT_TRUE(Utf8ToWide("").empty());
}

TEST_F(CodePageText, AnsiAndOemUseTheLegacyPage) {
  EXPECT_TRUE(AnsiToWide("\xA4\xA4\xA4\xE5 A") == U8("中文 A"));
  EXPECT_EQ(WideToOem(U8("中文 A")), "\xA4\xA4\xA4\xE5 A");
  // A character missing from the page becomes the page's default replacement.
  EXPECT_EQ(WideToOem(U8("é")), "?");
  EXPECT_TRUE(AnsiToWide("").empty());
}

TEST_F(CodePageText, InputEndsAtTheFirstNul) {
  EXPECT_TRUE(Utf8ToWide(std::string_view("ab\0cd", 5)) == "ab");
  EXPECT_TRUE(AnsiToWide(std::string_view("\xA4\xA4\0x", 4)) == U8("中"));
  wxString wide("ab");
  wide.append(1, wxUniChar(0));
  wide.append("cd");
  EXPECT_EQ(WideToUtf8(wide), "ab");
  EXPECT_EQ(WideToOem(wide), "ab");
}

// Vietnamese (CP1258) holds a base letter back until it knows whether a combining
// mark follows. A byte the page cannot decode must not take the held letter with it:
// "ab\x81" is "ab" and one replacement.
TEST_F(CodePageText, UndecodableByteKeepsTheLetterBeforeIt) {
  SetAnsiCodePage("CP1258");
  EXPECT_TRUE(AnsiToWide("ab\x81" "c") == U8("ab\xEF\xBF\xBD" "c"));
  EXPECT_TRUE(AnsiToWide("a\xEC") == U8("\xC3\xA1"));  // a + combining acute = á
}

}  // namespace
}  // namespace vigil
