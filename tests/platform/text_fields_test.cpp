/*
 * Checks the copying of text into fixed arrays of UTF-16 units and back, and the padding of text
 * to a width. Storing cuts to the capacity and fills the rest with zeros; loading stops at the
 * first zero or at the end of the array.
 */
#include "platform/text_width.h"
#include "platform/utf16_field.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

TEST(U16Field, StoresZeroPaddedAndLoadsBack) {
  char16_t field[8];
  // The array starts full of other characters, so the zeros checked below must have been written
  // by the store.
  std::fill(std::begin(field), std::end(field), u'#');
  StoreU16Field(field, wxString::FromUTF8("\xE5\xA4\xA7\xE9\x96\x80"));
  EXPECT_EQ(field[0], u'\u5927');
  EXPECT_EQ(field[1], u'\u9580');
  for (int i = 2; i < 8; ++i) EXPECT_EQ(field[i], 0) << i;
  EXPECT_EQ(LoadU16Field(field), wxString::FromUTF8("\xE5\xA4\xA7\xE9\x96\x80"));
}

TEST(U16Field, CutsToCapacityWithAndWithoutTerminator) {
  char16_t field[4];
  // One of the four units is kept for the terminator, which leaves room for three letters.
  StoreU16Field(field, "ABCDEF");
  EXPECT_EQ(LoadU16Field(field), "ABC");
  StoreU16Field(field, "ABCDEF", false);
  EXPECT_EQ(LoadU16Field(field), "ABCD");  // full field, no terminator, read stops at capacity
}

TEST(U16Field, NeverSplitsASurrogatePair) {
  char16_t field[3];
  StoreU16Field(field, wxString::FromUTF8("a\xF0\x9F\x94\x91"));  // 'a' + pair does not fit in 2
  EXPECT_EQ(field[0], u'a');
  EXPECT_EQ(field[1], 0);
  EXPECT_EQ(LoadU16Field(field), "a");
}

TEST(U16Field, AssignReplacesTheTextWithTheFieldsOwn) {
  char16_t field[6] = {};
  StoreU16Field(field, wxString::FromUTF8("\xF0\x9F\x98\x80" "ab"));  // a pair, then ASCII
  wxString text = "an earlier, longer text";
  AssignU16Field(text, field);
  EXPECT_EQ(text, LoadU16Field(field));
  // The pair is one character here, so three characters came from four units.
  EXPECT_EQ(text.length(), 3u);
  const char16_t full[4] = {u'W', u'X', u'Y', u'Z'};  // no terminator
  AssignU16Field(text, full);
  EXPECT_EQ(text, "WXYZ");
}

TEST(TextWidth, PadsByCharactersNotBytes) {
  const wxString name = wxString::FromUTF8("\xE5\xA4\xA7\xE9\x96\x80");  // 2 characters, 6 UTF-8 bytes
  // Two characters need four spaces to reach a width of 6.
  EXPECT_EQ(PadRight(name, 6), name + "    ");
  EXPECT_EQ(PadLeft("7", 3), "  7");
  EXPECT_EQ(PadRight("toolong", 3), "toolong");
  EXPECT_EQ(Utf16Length(wxString::FromUTF8("\xF0\x9F\x94\x91")), 2u);
}

}  // namespace
}  // namespace vigil
