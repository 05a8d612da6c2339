// Transfer encodings through the exported text operations and the file codecs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mail/mime/mimepack.h"
#include "mime_fixture.h"
#include "tests/support/test_support.h"

namespace vigil::test {
namespace {

// Checks how the mimepack text functions encode and decode base64 and quoted-printable, how they
// convert character sets on the way, and how an attachment is carried as uuencode. The table tests
// go through Encode and Decode, which supply a large buffer and turn a negative result into
// "<fail>", so one string comparison covers success and refusal. Tests of buffer limits and error
// codes call the exports directly and read MimeGetLastError straight after the failing call,
// before a later call can replace it.
class CodecTest : public MimeTest {};

// The reported count cuts the result, not a terminating zero, so a wrong count shows up as a wrong
// string. The default capacity of 1 << 20 keeps the buffer size from deciding the table cases.
std::string Encode(int32_t encoding, const std::string& input, int32_t capacity = 1 << 20) {
  std::string out(capacity, '\0');
  const int32_t n = MimeEncodeTextA(encoding, input.data(), static_cast<int32_t>(input.size()), out.data(), capacity);
  return n < 0 ? "<fail>" : out.substr(0, n);
}

// Cutting by count keeps zero bytes in decoded data. No case may expect the literal text "<fail>"
// as its data, since that is how a refusal is shown.
std::string Decode(int32_t encoding, const std::string& input, int32_t capacity = 1 << 20) {
  std::string out(capacity, '\0');
  const int32_t n = MimeDecodeTextA(encoding, input.data(), static_cast<int32_t>(input.size()), out.data(), capacity);
  return n < 0 ? "<fail>" : out.substr(0, n);
}

struct CodecCase {
  int32_t encoding;
  std::string input;
  std::string expected;
};

// The quoted-printable rows pin that tab, CR LF and "@" are escaped as well as bytes above 0x7F: a
// line break in the input becomes "=0D=0A" and is not passed through as a break.
TEST_F(CodecTest, EncodesTheDocumentedExamples) {
  const CodecCase cases[] = {
      {MIME_ENCODING_BASE64, "abc", "YWJj"},
      {MIME_ENCODING_BASE64, "a", "YQ=="},
      {MIME_ENCODING_BASE64, "ab", "YWI="},
      {MIME_ENCODING_BASE64, std::string(54, 'x'), std::string(72, ' ')},  // length only, checked below
      {MIME_ENCODING_QUOTED, "a\tb", "a=09b"},
      {MIME_ENCODING_QUOTED, "a\r\nb", "a=0D=0Ab"},
      {MIME_ENCODING_QUOTED, "me@x", "me=40x"},
      {MIME_ENCODING_QUOTED, "caf\xC3\xA9", "caf=C3=A9"},
      {MIME_ENCODING_7BIT, "abc", "YWJj"},  // 0, 1 and 2 mean base64
  };
  for (const auto& c : cases) {
    const std::string got = Encode(c.encoding, c.input);
    // The row is recognised by its input length, so another 54-byte input would also skip the text
    // comparison. 54 bytes are 18 groups of three, giving 18 * 4 = 72 characters, and no line
    // break may follow them.
    if (c.input.size() == 54) {
      EXPECT_EQ(got.size(), 72u);
      EXPECT_EQ(got.find('\r'), std::string::npos);
    } else {
      EXPECT_EQ(got, c.expected) << c.input;
    }
  }
}

TEST_F(CodecTest, QuotedPrintableSoftBreakKeepsLinesShort) {
  // The 100 characters come out as 73, then "=" and CR LF, then the other 27. The decoder has to
  // drop the three break characters to give back the same 100.
  const std::string encoded = Encode(MIME_ENCODING_QUOTED, std::string(100, 'a'));
  ASSERT_EQ(encoded.substr(73, 3), "=\r\n");
  EXPECT_EQ(encoded.substr(0, 73), std::string(73, 'a'));
  EXPECT_EQ(Decode(MIME_ENCODING_QUOTED, encoded), std::string(100, 'a'));
}

// A stray character is refused inside a base64 group ("Y!WJj") but skipped between groups
// ("YWJj!YQ=="), and decoding goes on after it. Hex digits count in either case, and
// MIME_ENCODING_8BIT decodes as base64.
TEST_F(CodecTest, DecodesTheDocumentedExamples) {
  const CodecCase cases[] = {
      {MIME_ENCODING_BASE64, "YW Jj", "abc"},      {MIME_ENCODING_BASE64, "Y!WJj", "<fail>"},
      {MIME_ENCODING_BASE64, "YWJj!YQ==", "abca"}, {MIME_ENCODING_QUOTED, "=41=\r\nB", "AB"},
      {MIME_ENCODING_QUOTED, "=4G", "<fail>"},     {MIME_ENCODING_8BIT, "YWJj", "abc"},
      {MIME_ENCODING_QUOTED, "=4a=4A", "JJ"},      {MIME_ENCODING_BASE64, "YWI", "ab"},
      // Every white-space character is skipped, also inside a group.
      {MIME_ENCODING_BASE64, "YW\tJj", "abc"},     {MIME_ENCODING_BASE64, "YW\vJj", "abc"},
      {MIME_ENCODING_BASE64, "YW\fJj", "abc"},     {MIME_ENCODING_BASE64, "YW\r\nJj", "abc"},
      // White space between "=" and the second hex digit is skipped.
      {MIME_ENCODING_QUOTED, "=\v41", "A"},        {MIME_ENCODING_QUOTED, "= \t41", "A"},
      {MIME_ENCODING_QUOTED, "=4\f1", "A"},        {MIME_ENCODING_QUOTED, "=4\r\n1", "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.encoding, c.input), c.expected) << c.input;
}

// Every way a base64 text can end: a whole group, or a last group of two or three
// characters with its "=" padding, without it, or with only one of two "=".
TEST_F(CodecTest, DecodesEveryFinalGroupWithAndWithoutPadding) {
  // Two characters carry 12 bits, enough for one byte, and three carry 18 bits, enough for two.
  // The leftover bits are dropped, so "Zg" gives "f" and "Zm8" gives "fo" whether or not the
  // padding is there.
  const CodecCase cases[] = {
      {MIME_ENCODING_BASE64, "Zg==", "f"},       {MIME_ENCODING_BASE64, "Zg=", "f"},
      {MIME_ENCODING_BASE64, "Zg", "f"},         {MIME_ENCODING_BASE64, "Zm8=", "fo"},
      {MIME_ENCODING_BASE64, "Zm8", "fo"},       {MIME_ENCODING_BASE64, "Zm9v", "foo"},
      {MIME_ENCODING_BASE64, "Zm9vYg==", "foob"}, {MIME_ENCODING_BASE64, "Zm9vYg", "foob"},
      {MIME_ENCODING_BASE64, "Zm9vYmE=", "fooba"}, {MIME_ENCODING_BASE64, "Zm9vYmE", "fooba"},
      {MIME_ENCODING_BASE64, "Zm9vYmFy", "foobar"}, {MIME_ENCODING_BASE64, "Zm9v\r\nYg", "foob"},
      {MIME_ENCODING_BASE64, "//8=", "\xFF\xFF"}, {MIME_ENCODING_BASE64, "//8", "\xFF\xFF"},
      {MIME_ENCODING_BASE64, "/w", "\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.encoding, c.input), c.expected) << c.input;
}

TEST_F(CodecTest, RefusesUnknownEncodingsAndBadArguments) {
  char out[16];
  // A length of -1 stands for text that ends at its zero byte.
  EXPECT_EQ(MimeDecodeTextA(MIME_ENCODING_UUCODE, "abc", -1, out, sizeof out), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_ENCODING_TYPE);
  EXPECT_EQ(MimeEncodeTextA(MIME_ENCODING_BASE64, nullptr, -1, out, sizeof out), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MimeEncodeTextA(MIME_ENCODING_BASE64, "abc", -1, out, 0), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_BUFFER_TOO_SMALL);
  // Empty text is a success with a count of 0, unlike the null pointer above, which is an error.
  EXPECT_EQ(MimeEncodeTextA(MIME_ENCODING_BASE64, "", -1, out, sizeof out), 0);
  // MIME_CHARSET_UTF16 is refused together with quoted-printable, while
  // ExFormsConvertCharacterSets shows it accepted with base64.
  EXPECT_EQ(MimeEncodeTextExA(MIME_CHARSET_UTF16, MIME_ENCODING_QUOTED, 0, "a", -1, out, sizeof out), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_ENCODING_TYPE);
  EXPECT_EQ(MimeEncodeTextExA(MIME_CHARSET_UTF8, MIME_ENCODING_BASE64, 1, "a", -1, out, sizeof out), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_PARAMETER);
}

// Quoted-printable of non-ASCII text takes three bytes per byte plus soft breaks;
// an output buffer sized for that must suffice, and one byte less must fail
// without writing past it.
TEST_F(CodecTest, QuotedPrintableOutputNeverOverrunsTheBuffer) {
  const std::string input(3000, '\xE9');
  const std::string full = Encode(MIME_ENCODING_QUOTED, input);
  // 3000 bytes of three characters each make 9000, so anything above that proves that soft breaks
  // were counted in.
  ASSERT_GT(full.size(), 9000u);
  // The extra 1 is for the terminating zero, which the returned count leaves out. The 16
  // characters after it lie outside the size passed to the export.
  std::string exact(full.size() + 1 + 16, '#');
  EXPECT_EQ(MimeEncodeTextA(MIME_ENCODING_QUOTED, input.data(), 3000, exact.data(),
                            static_cast<int32_t>(full.size() + 1)),
            static_cast<int32_t>(full.size()));
  // The size passed here has room for the text but not for its terminating zero, so the call must
  // fail. The last 16 characters are beyond that size and must still be "#" afterwards.
  std::string tight(full.size() + 16, '#');
  EXPECT_EQ(MimeEncodeTextA(MIME_ENCODING_QUOTED, input.data(), 3000, tight.data(), static_cast<int32_t>(full.size())),
            -1);
  EXPECT_EQ(tight.substr(full.size()), std::string(16, '#'));
  EXPECT_EQ(Decode(MIME_ENCODING_QUOTED, full), input);
}

TEST_F(CodecTest, ExFormsConvertCharacterSets) {
  char out[64];
  // "é" in ISO-8859-1 is one byte 0xE9: base64 "6Q==".
  EXPECT_EQ(MimeEncodeTextExA(MIME_CHARSET_ISO8859_1, MIME_ENCODING_BASE64, 0, "\xC3\xA9", -1, out, sizeof out), 4);
  EXPECT_STREQ(out, "6Q==");
  // The result is 2 because the count is of UTF-8 bytes handed to the caller, not of the single
  // ISO-8859-1 byte that was decoded.
  EXPECT_EQ(MimeDecodeTextExA(MIME_CHARSET_ISO8859_1, MIME_ENCODING_BASE64, 0, "6Q==", -1, out, sizeof out), 2);
  EXPECT_STREQ(out, "\xC3\xA9");
  char16_t wide[16];
  // "A" in UTF-16 is the bytes 41 00, low byte first, and these two bytes encode to "QQA=". Sizes
  // and counts of the wide form are in char16_t units, hence 16 and not sizeof wide.
  EXPECT_EQ(MimeEncodeTextExW(MIME_CHARSET_UTF16, MIME_ENCODING_BASE64, 0, u"A", 1, wide, 16), 4);
  EXPECT_EQ(std::u16string(wide), u"QQA=");
  EXPECT_EQ(MimeDecodeTextExW(MIME_CHARSET_UTF16, MIME_ENCODING_BASE64, 0, u"QQA=", -1, wide, 16), 1);
  EXPECT_EQ(wide[0], u'A');
  // "QQ==" decodes to the single byte 41, which is half a UTF-16 unit, so the conversion fails
  // although the base64 itself is well formed.
  EXPECT_EQ(MimeDecodeTextExW(MIME_CHARSET_UTF16, MIME_ENCODING_BASE64, 0, u"QQ==", -1, wide, 16), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INTERNAL_FAILURE);
}

TEST_F(CodecTest, LocalizeTextConvertsIntoTheCharacterSet) {
  char out[16];
  // Filling with 'x' makes each zero the export writes visible, and shows which bytes it left
  // alone.
  std::memset(out, 'x', sizeof out);
  // Unlike the encoders, this count includes the terminating zero: one byte E9 plus the zero is 2.
  EXPECT_EQ(MimeLocalizeTextA(MIME_CHARSET_ISO8859_1, "\xC3\xA9", -1, out, sizeof out), 2);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xE9);
  EXPECT_EQ(out[1], '\0');
  EXPECT_EQ(out[2], '\0');  // a further zero byte where there is room
  std::memset(out, 'x', sizeof out);
  // A size of 2 is an exact fit for the byte and its zero, so the optional further zero has to be
  // left out.
  EXPECT_EQ(MimeLocalizeTextA(MIME_CHARSET_ISO8859_1, "\xC3\xA9", -1, out, 2), 2);
  EXPECT_EQ(out[2], 'x');  // none past the buffer
  // A character without a byte in the set is written as '?', not refused.
  EXPECT_EQ(MimeLocalizeTextA(MIME_CHARSET_ISO8859_1, "a\xE6\x97\xA5\xC3\xA9", -1, out, sizeof out), 4);
  EXPECT_STREQ(out, "a?\xE9");
  // The narrow form takes UTF-8 as its input and refuses UTF-8 as the target set; the wide form
  // below accepts it.
  EXPECT_EQ(MimeLocalizeTextA(MIME_CHARSET_UTF8, "\xC3\xA9", -1, out, sizeof out), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_CHARACTER_SET);
  EXPECT_EQ(MimeLocalizeTextA(MIME_CHARSET_ISO8859_1, "\xE9", -1, out, sizeof out), -1);  // not UTF-8
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_CHARACTER_SET);
  // Six characters and a zero need 7 bytes. With 4 the call fails instead of returning shortened
  // text.
  EXPECT_EQ(MimeLocalizeTextA(MIME_CHARSET_ISO8859_1, "abcdef", -1, out, 4), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_BUFFER_TOO_SMALL);
  // The wide form into utf-8 keeps the same size rules: a size of 0 or less writes nothing.
  for (const int32_t size : {0, -1}) {
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(MimeLocalizeTextW(MIME_CHARSET_UTF8, u"abc", -1, out, size), -1) << size;
    EXPECT_EQ(MimeGetLastError(), QZ_ERROR_BUFFER_TOO_SMALL) << size;
    EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, 'x')) << size;
  }
  // Two ASCII bytes, two bytes for U+00E9 and the zero make 5.
  EXPECT_EQ(MimeLocalizeTextW(MIME_CHARSET_UTF8, u"ab\u00e9", -1, out, sizeof out), 5);
  EXPECT_STREQ(out, "ab\xC3\xA9");
}

// Sets of the table are converted by whichever library has their code page (HZ-GB-2312
// only ICU has).
TEST_F(CodecTest, LocalizeTextReachesEveryLibrarysCodePages) {
  const struct {
    int32_t charset;
    std::string bytes;
  } cases[] = {{2000, "~{VPND~}"}, {MIME_CHARSET_BIG5, "\xA4\xA4\xA4\xE5"}, {MIME_CHARSET_GB2312, "\xD6\xD0\xCE\xC4"}};
  // The input is the same two Chinese characters, six bytes of UTF-8, for each set. The + 1 is the
  // terminating zero: the Big5 row has 4 bytes and must return 5.
  for (const auto& c : cases) {
    char out[32] = {};
    EXPECT_EQ(MimeLocalizeTextA(c.charset, "\xE4\xB8\xAD\xE6\x96\x87", -1, out, sizeof out),
              static_cast<int32_t>(c.bytes.size()) + 1)
        << c.charset;
    EXPECT_EQ(std::string(out), c.bytes) << c.charset;
  }
}

TEST_F(CodecTest, UuencodedAttachmentRoundTripsThroughAFile) {
  TempDir dir;
  std::string data;
  // 46 is one more than the 45 bytes a full uuencode line holds, which forces a short second line.
  // The values run from 0 to 225, so the data includes a zero byte and bytes above 0x7F.
  for (int i = 0; i < 46; ++i) data += static_cast<char>(i * 5);
  const int32_t h = MimeCreateMessage();
  ASSERT_EQ(MimeAttachDataA(h, data.data(), 46, "photo.bin", "application/octet-stream", MIME_ATTACH_UUCODE), 1);
  // The new attachment must be the current part, because MimeExtractFileA below is given only the
  // message and no part number.
  ASSERT_EQ(MimeGetMessagePart(h), 2);
  char body[512];
  ASSERT_GT(MimeGetMessageTextA(h, 0, body, sizeof body), 0);
  const std::string text(body);
  // begin line, one 'M' line of 45 bytes, one '!' line of 1 byte, '`', end.
  EXPECT_EQ(text.rfind("begin 644 photo.bin\r\nM", 0), 0u) << text;
  // A uuencode line starts with its byte count plus 32 as a character: 45 gives 'M' and 1 gives
  // '!'.
  EXPECT_NE(text.find("\r\n!"), std::string::npos);
  EXPECT_NE(text.find("\r\n`\r\nend\r\n"), std::string::npos);
  EXPECT_EQ(Header(h, 2, "Content-Transfer-Encoding"), "uuencode");
  ASSERT_EQ(MimeExtractFileA(h, dir.File("out.bin").c_str()), 1);
  EXPECT_EQ(ReadFileBytes(dir.File("out.bin")), data);
}

}  // namespace
}  // namespace vigil::test
