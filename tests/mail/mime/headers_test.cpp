// The message model: header names and values, encoded words, parts and body text,
// addresses and header blocks.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mail/mime/mimepack.h"
#include "mime_fixture.h"

namespace vigil::test {
namespace {

// Exercises the message model through the library's C functions, each test starting from a fresh
// message whose handle is in h. A test changes the message with the setters, parsers or part
// calls, then reads it back directly or through an export and a new import, so stored form and
// wire form are both checked. Failures are checked in two steps, the return value first and then
// the calling thread's last error, which later calls may change. Many tests run a table of cases
// against the same message, so they clear or overwrite what the case before left.
class HeaderTest : public MimeTest {
 protected:
  // The base class has to go first: creating a message gives -1 while the library isn't
  // initialised. The fatal check in SetUp keeps the test body from running without a message.
  void SetUp() override {
    MimeTest::SetUp();
    h = MimeCreateMessage();
    ASSERT_NE(h, -1);
  }
  int32_t h = -1;
};

TEST_F(HeaderTest, NamesAreNormalisedOrRefused) {
  struct Case {
    const char* name;
    int32_t result;
    const char* stored;
  };
  // Outer blanks and a closing colon are trimmed, and the first letter of each part between
  // hyphens is raised. A blank or colon inside the name, a byte outside ASCII and an empty name
  // are refused; those rows have no stored name.
  const Case cases[] = {
      {"content-type: ", 1, "Content-Type"},
      {"x-my-header", 1, "X-My-Header"},
      {"  Subject  ", 1, "Subject"},
      {"Bad Name", 0, nullptr},
      {"Bad:Name", 0, nullptr},
      {"Caf\xC3\xA9", 0, nullptr},
      {"", 0, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MimeSetMessageHeaderA(h, c.name, "text/plain"), c.result) << c.name;
    if (!c.result) {
      // The error is read straight after the failing call. The continue below also keeps the null
      // stored name out of the string comparison.
      EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_MESSAGE_HEADER) << c.name;
      continue;
    }
    char name[64], value[64];
    bool found = false;
    // Next takes no position, so it depends on the First call before it. The comparison is exact
    // in case, which proves that the normalised form is the one stored.
    for (int32_t r = MimeGetFirstMessageHeaderA(h, name, 64, value, 64); r == 1;
         r = MimeGetNextMessageHeaderA(h, name, 64, value, 64))
      found = found || std::string(name) == c.stored;
    EXPECT_TRUE(found) << c.name;
  }
}

TEST_F(HeaderTest, EmptyValueDeletesAndTheNodeIsReused) {
  // Removes what a new message already carries, so that the counts and positions below come from
  // A, B and C alone.
  MimeClearMessageHeaders(h);
  MimeSetMessageHeaderA(h, "A", "1");
  MimeSetMessageHeaderA(h, "B", "2");
  MimeSetMessageHeaderA(h, "C", "3");
  // The lower-case name finds B, and deleting through an empty value is reported as success.
  EXPECT_EQ(MimeSetMessageHeaderA(h, "b", ""), 1);
  EXPECT_EQ(MimeGetMessageHeaderA(h, "B"), nullptr);
  MimeSetMessageHeaderA(h, "D", "4");
  const char* names[8];
  ASSERT_EQ(MimeEnumMessageHeadersA(h, names, 8), 3);
  EXPECT_STREQ(names[0], "A");
  EXPECT_STREQ(names[1], "D");  // took B's place
  EXPECT_STREQ(names[2], "C");
  EXPECT_EQ(MimeEnumMessageHeadersA(h, names, 2), 3);
  const char16_t* wide[8];
  // The two forms differ when the array is too short: with room for 2 of the 3 names, the A form
  // returns the total of 3 and the W form the 2 it stored.
  EXPECT_EQ(MimeEnumMessageHeadersW(h, wide, 2), 2);
  EXPECT_EQ(std::u16string(wide[1]), u"D");
}

TEST_F(HeaderTest, NonAsciiValuesAreStoredAsEncodedWordsAndReadBack) {
  const std::string subject = "Report caf\xC3\xA9 ready";
  ASSERT_EQ(MimeSetMessageHeaderA(h, "Subject", subject.c_str()), 1);
  EXPECT_EQ(Header(h, 0, "Subject"), subject);
  const std::string text = Export(h);
  // The wire text is 7-bit: the accented word became one base64 word in utf-8.
  EXPECT_NE(text.find("Subject: Report =?utf-8?B?Y2Fmw6k=?= ready\r\n"), std::string::npos) << text;
  // The loop variable is unsigned because a signed char above 0x7F is negative and would pass the
  // comparison.
  for (unsigned char c : text) ASSERT_LT(c, 0x80);
}

// A word is labelled with the message's character set only when the set holds it;
// otherwise it goes out in utf-8, whose name matches its bytes.
TEST_F(HeaderTest, AWordItsCharacterSetCannotHoldIsWrittenInUtf8) {
  // Each row gives the message's character set and encoding, the subject in utf-8 and the exact
  // header line. In iso-8859-1 the accented letter is the single byte E9, so that label is kept;
  // the Chinese character has no place in the set, so its three utf-8 bytes go out under the utf-8
  // label. The plain word after it stays outside the encoded word.
  const struct {
    int32_t charset;
    int32_t encoding;
    const char* subject;
    const char* wire;
  } cases[] = {
      {MIME_CHARSET_USASCII, MIME_ENCODING_7BIT, "caf\xC3\xA9 ok", "Subject: =?utf-8?Q?caf=C3=A9?= ok\r\n"},
      {MIME_CHARSET_ISO8859_1, MIME_ENCODING_QUOTED, "caf\xC3\xA9 ok", "Subject: =?iso-8859-1?Q?caf=E9?= ok\r\n"},
      {MIME_CHARSET_ISO8859_1, MIME_ENCODING_QUOTED, "\xE4\xB8\xAD ok", "Subject: =?utf-8?Q?=E4=B8=AD?= ok\r\n"},
      {2000, MIME_ENCODING_BASE64, "\xE4\xB8\xAD\xE6\x96\x87 ok", "Subject: =?hz-gb-2312?B?fntWUE5Efn0=?= ok\r\n"},
  };
  for (const auto& c : cases) {
    // The character set and encoding are given at composition, so each row needs a message of its
    // own.
    const int32_t m = MimeComposeMessageA("a@x.com", "b@y.com", nullptr, c.subject, "t", nullptr, c.charset,
                                          c.encoding);
    ASSERT_NE(m, -1) << c.wire;
    const std::string text = Export(m);
    EXPECT_NE(text.find(c.wire), std::string::npos) << text;
    // The decoded subject must also come back from the wire text, whichever label was chosen.
    EXPECT_EQ(Header(Import(text), 0, "Subject"), c.subject) << c.wire;
    MimeDeleteMessage(m);
  }
}

TEST_F(HeaderTest, EncodedWordsDecodeByTheRules) {
  struct Case {
    const char* name;
    const char* stored;
    const char* decoded;
  };
  // Each row has the header name, the text as it arrives and the utf-8 result. In the iso-8859-1
  // row, "caf=E9_ok" shows both Q rules: =E9 is one byte, which becomes C3 A9 in utf-8, and the
  // underscore stands for a blank.
  const Case cases[] = {
      {"Subject", "=?utf-8?B?w6nDqQ==?=", "\xC3\xA9\xC3\xA9"},
      {"Subject", "=?utf-8?Q?a?= =?utf-8?Q?b?=", "ab"},                 // blank between words goes
      {"Subject", "=?utf-8?Q?a?= plain", "a plain"},                    // blank before plain stays
      {"Subject", "=?iso-8859-1?Q?caf=E9_ok?=", "caf\xC3\xA9 ok"},
      {"Subject", "=?koi8-r?B?8NLJ18XU?=", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"Subject", "=?x-unknown?Q?abc?=", "abc"},                          // unknown set: bytes as they are
      {"Subject", "=?utf-8?X?abc?=", "=?utf-8?X?abc?="},                  // not an encoded word
      {"From", "\"=?utf-8?Q?J=C3=B6rg?=\" <j@example.com>", "\"J\xC3\xB6rg\" <j@example.com>"},
      {"Subject", "=?big5?B?pKSk5Q==?=", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"Subject", "=?shift_jis?B?k/qWe4zq?=", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {"Subject", "=?hz-gb-2312?B?fntWUE5Efn0=?=", "\xE4\xB8\xAD\xE6\x96\x87"},  // "~{VPND~}"
      {"Subject", "=??Q?abc?=", "abc"},                                  // no set named: no conversion
      {"Subject", "=??B?w6k=?= x", "\xC3\xA9 x"},
      {"Subject", "\"=?utf-8?Q?a?=\" =?utf-8?Q?b?=", "\"a\"b"},           // quoted words count as decoded
      {"Subject", "=?utf-8?Q?a?= \"=?utf-8?Q?b?=\"", "a\"b\""},
      {"Subject", "\"=?utf-8?Q?a?=\" \"=?utf-8?Q?b?=\"", "\"a\"\"b\""},
      {"Subject", "\"=?utf-8?Q?a?=\" plain", "\"a\" plain"},
  };
  for (const auto& c : cases) {
    MimeClearMessageHeaders(h);
    // The line goes in through the header parser, as received text would. Clearing first keeps a
    // value of an earlier row from answering for this one.
    ASSERT_EQ(MimeParseHeaderA(h, (std::string(c.name) + ": " + c.stored).c_str()), 1);
    EXPECT_EQ(Header(h, 0, c.name), c.decoded) << c.stored;
  }
}

// A control character in a value (DEL included, TAB not) makes it an encoded word.
TEST_F(HeaderTest, ControlCharactersInValuesAreEncoded) {
  // The rows sit on the borders of the rule: 0x7F is encoded while 0x7E, the tilde, is not, and
  // 0x07 is encoded while TAB is not.
  const struct {
    const char* value;
    bool encoded;
  } cases[] = {{"x\x7Fy z", true}, {"x\x07y z", true}, {"x~y z", false}, {"x\ty z", false}};
  for (const auto& c : cases) {
    ASSERT_EQ(MimeSetMessageHeaderA(h, "X-Value", c.value), 1) << c.value;
    const std::string text = Export(h);
    const size_t at = text.find("X-Value: ");
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts out this one header line, so that an encoded word elsewhere in the export can't affect
    // the result.
    const std::string line = text.substr(at, text.find("\r\n", at) - at);
    EXPECT_EQ(line.find("=?") != std::string::npos, c.encoded) << line;
    EXPECT_EQ(line.find('\x7F'), std::string::npos) << line;
    // The imported value is compared with what the message itself returns, not with the text that
    // was set, so this checks only that the wire form loses nothing.
    EXPECT_EQ(Header(Import(text), 0, "X-Value"), Header(h, 0, "X-Value")) << line;
  }
}

TEST_F(HeaderTest, EncoderLeavesAsciiWordsAlone) {
  const int32_t m = MimeComposeMessageA("a@x.com", "b@y.com", nullptr, "plain words only", "t", nullptr,
                                        MIME_CHARSET_UTF8, MIME_ENCODING_8BIT);
  EXPECT_NE(Export(m).find("Subject: plain words only\r\n"), std::string::npos);
  // A long non-ASCII subject becomes several encoded words of at most 75 characters.
  std::string subject;
  // 40 characters of three bytes make 120 bytes. A 75-character word spends 12 on its frame, and
  // the 63 left hold 60 base64 characters, or 45 bytes, so at least three words are needed.
  for (int i = 0; i < 40; ++i) subject += "\xE4\xB8\xAD";
  ASSERT_EQ(MimeSetMessageHeaderA(m, "Subject", subject.c_str()), 1);
  EXPECT_EQ(Header(m, 0, "Subject"), subject);
  const std::string text = Export(m);
  size_t pos = 0;
  int words = 0;
  while ((pos = text.find("=?utf-8?B?", pos)) != std::string::npos) {
    // The search starts after the 10 characters of the opening, inside the encoded text. Adding 2
    // to the position found counts the closing mark, so the length compared is that of the whole
    // word.
    const size_t end = text.find("?=", pos + 10);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end + 2 - pos, 75u);
    ++words;
    pos = end;
  }
  EXPECT_GT(words, 1);
  const int32_t back = Import(text);
  // The blanks between neighbouring encoded words must vanish on reading, or the subject would
  // come back with gaps.
  EXPECT_EQ(Header(back, 0, "Subject"), subject);
}

// Q-encoded words escape '?' and '_' so that they end where they should.
TEST_F(HeaderTest, QuotedPrintableWordsSurviveQuestionMarks) {
  const int32_t m = MimeComposeMessageA("a@x.com", "b@y.com", nullptr, "\xC2\xBFQu\xC3\xA9? a_b", "t", nullptr,
                                        MIME_CHARSET_ISO8859_1, MIME_ENCODING_QUOTED);
  const std::string text = Export(m);
  // The question mark of the text goes out as =3F, because a bare one would be taken for a
  // delimiter of the word. The second word is plain ASCII and stays outside, where its underscore
  // isn't read as a blank.
  EXPECT_NE(text.find("Subject: =?iso-8859-1?Q?=BFQu=E9=3F?= a_b\r\n"), std::string::npos) << text;
  EXPECT_EQ(Header(Import(text), 0, "Subject"), "\xC2\xBFQu\xC3\xA9? a_b");
}

TEST_F(HeaderTest, WideFormsConvertAndKeepTheirStrings) {
  ASSERT_EQ(MimeSetMessageHeaderW(h, u"Subject", u"\u4e2d\u6587 text"), 1);
  // The result points to storage held by the library, so its lifetime matters to the caller. The
  // name is given in lower case and still finds the header.
  const char16_t* first = MimeGetMessageHeaderW(h, u"subject");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::u16string(first), u"\u4e2d\u6587 text");
  // Later wide results land in other ring slots; the first stays valid.
  for (int i = 0; i < 10; ++i) MimeGetMessageHeaderW(h, u"Content-Type");
  EXPECT_EQ(std::u16string(first), u"\u4e2d\u6587 text");
  char16_t address[64];
  EXPECT_EQ(MimeParseAddressW(u"\"Z\" <z@example.com>", nullptr, address, 64), 13);
  EXPECT_EQ(std::u16string(address), u"z@example.com");
  const int32_t m = MimeComposeMessageW(u"a@x.com", u"b@y.com", nullptr, u"\u00e9t\u00e9", u"texte \u00e9t\u00e9",
                                        nullptr, 0, 0);
  char16_t body[64];
  // The count is in UTF-16 units: the text has 9, though it takes 11 bytes in utf-8.
  EXPECT_EQ(MimeGetMessageTextW(m, 0, body, 64), 9);
  EXPECT_EQ(std::u16string(body), u"texte \u00e9t\u00e9");
}

TEST_F(HeaderTest, PartsAreCreatedSelectedAndDeleted) {
  EXPECT_EQ(MimeGetMessagePartCount(h), 1);
  ASSERT_EQ(MimeCreateMessagePart(h), 1);
  EXPECT_EQ(MimeGetMessagePartCount(h), 2);
  // Adding a second part turns part 0 into the multipart container. Only the start of the value is
  // compared, so the rest of the boundary is left open.
  EXPECT_EQ(Header(h, 0, "Content-Type").rfind("multipart/mixed; boundary=\"----=_QZ2215_0001_", 0), 0u);
  // Parts 0 and 1 exist already, so the loop ends with part 1023, the last of 1024. The next
  // creation must fail.
  for (int i = 2; i < 1024; ++i) ASSERT_EQ(MimeCreateMessagePart(h), i);
  EXPECT_EQ(MimeCreateMessagePart(h), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_MESSAGE_PART);
  // Tags part 5 so that it can be followed: deleting part 3 moves the later parts down by one, and
  // the tag is then found at 4.
  MimeSetMessageHeaderExA(h, 5, "X-Tag", "five", 0);
  ASSERT_EQ(MimeDeleteMessagePart(h, 3), 1);
  EXPECT_EQ(Header(h, 4, "X-Tag"), "five");
  // With one part deleted, 1023 are left and the highest index is 1022, so 1023 is just out of
  // range.
  EXPECT_EQ(MimeSetMessagePart(h, 1023), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_MESSAGE_PART);
}

// Deleting the current last part makes the part before it current; deleting the
// only part leaves none current (-1), and the current part's operations fail.
TEST_F(HeaderTest, DeletingTheLastPartMovesTheCurrentIndexDown) {
  ASSERT_EQ(MimeCreateMessagePart(h), 1);
  ASSERT_EQ(MimeCreateMessagePart(h), 2);
  ASSERT_EQ(MimeGetMessagePart(h), 2);
  // Each row deletes a part and gives the count and current index expected afterwards. The -1 in
  // the second row stands for the current part, which is 1 by then. The rows depend on each other
  // and must run in this order.
  const struct {
    int32_t part;
    int32_t count;
    int32_t current;
  } steps[] = {{2, 2, 1}, {-1, 1, 0}, {0, 0, -1}};
  for (const auto& step : steps) {
    ASSERT_EQ(MimeDeleteMessagePart(h, step.part), 1) << step.part;
    EXPECT_EQ(MimeGetMessagePartCount(h), step.count);
    EXPECT_EQ(MimeGetMessagePart(h), step.current) << step.count;
  }
  EXPECT_EQ(MimeSetMessageHeaderA(h, "X-Tag", "none"), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_MESSAGE_PART);
  EXPECT_EQ(MimeDeleteMessagePart(h, -1), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_MESSAGE_PART);
  // A message without parts can still be used: the next part created gets index 0 and becomes
  // current, so header calls work again.
  ASSERT_EQ(MimeCreateMessagePart(h), 0);
  EXPECT_EQ(MimeGetMessagePart(h), 0);
  EXPECT_EQ(MimeSetMessageHeaderA(h, "X-Tag", "back"), 1);
}

TEST_F(HeaderTest, BodyTextGetsCarriageReturnsAndIsCutToTheBuffer) {
  struct Case {
    std::vector<const char*> pieces;
    const char* expected;
  };
  // A line feed gets a carriage return unless one comes just before it. In the third row the pair
  // is split between two appends, so the check has to look back at the text already stored. In the
  // last row the line feed is the first character and still gets one.
  const Case cases[] = {
      {{"a\nb"}, "a\r\nb"},
      {{"a\r\nb"}, "a\r\nb"},
      {{"a\r", "\nb"}, "a\r\nb"},
      {{"\nx"}, "\r\nx"},
  };
  for (const auto& c : cases) {
    MimeClearMessageText(h);
    for (const char* piece : c.pieces) MimeAppendMessageTextA(h, piece);
    EXPECT_EQ(Text(h, 0), c.expected);
  }
  MimeSetMessageTextA(h, 0, "0123456789abcdefghij");
  char buffer[10];
  // Of the 10 places one is for the terminator, so 9 characters are copied and 9 is returned.
  EXPECT_EQ(MimeGetMessageTextA(h, 0, buffer, 10), 9);
  EXPECT_STREQ(buffer, "012345678");
  // Offset 10 is the letter a. The comparison that ignores case matches three characters and moves
  // the offset to 13, so the case-sensitive one below needs it set back.
  int32_t offset = 10;
  EXPECT_EQ(MimeCompareMessageTextA(h, &offset, "ABC", 3, 0), 1);
  EXPECT_EQ(offset, 13);
  offset = 10;
  EXPECT_EQ(MimeCompareMessageTextA(h, &offset, "ABC", 3, 1), 0);
}

// The W comparison reads the caller's text no further than its length: the text is
// placed against an inaccessible page with no terminator after it.
TEST_F(HeaderTest, WideCompareStaysWithinTheGivenLength) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* block = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  // The second page allows no access, so any read beyond the end of the first one stops the test
  // process.
  ASSERT_EQ(mprotect(static_cast<char*>(block) + page, page, PROT_NONE), 0);
  MimeSetMessageTextA(h, 0, "0123456789abcdefghij");
  // The field reached is the offset after the call. It moves over the characters that matched even
  // when the result is 0: abcX matches three and stops at 13, while ABC with case observed matches
  // none and stays at 10.
  const struct {
    std::u16string text;
    int32_t offset;
    int32_t caseSensitive;
    int32_t result;
    int32_t reached;
  } cases[] = {
      {u"ABC", 10, 0, 1, 13},
      {u"ABC", 10, 1, 0, 10},
      {u"abcX", 10, 1, 0, 13},
      {u"0123456789abcdefghij", 0, 1, 1, 20},
  };
  for (const auto& c : cases) {
    // The subtraction is in 16-bit units, so the last character ends exactly at the page border
    // and even one unit read too far would fault.
    char16_t* text = reinterpret_cast<char16_t*>(static_cast<char*>(block) + page) - c.text.size();
    std::memcpy(text, c.text.data(), c.text.size() * sizeof(char16_t));
    int32_t offset = c.offset;
    EXPECT_EQ(MimeCompareMessageTextW(h, &offset, text, static_cast<int32_t>(c.text.size()), c.caseSensitive),
              c.result);
    EXPECT_EQ(offset, c.reached);
  }
  munmap(block, 2 * page);
}

TEST_F(HeaderTest, ResetMessageHasNoDefaults) {
  ASSERT_EQ(MimeResetMessage(h), 1);
  // After a reset, zero for the character set has no message default to fall back on and is
  // refused. The second call names a valid set, so its failure is due to the encoding alone:
  // uuencode isn't accepted for a text part.
  EXPECT_EQ(MimeCreateMessagePartExA(h, 0, 0, "x"), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_CHARACTER_SET);
  EXPECT_EQ(MimeCreateMessagePartExA(h, MIME_CHARSET_UTF8, MIME_ENCODING_UUCODE, "x"), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_ENCODING_TYPE);
}

TEST_F(HeaderTest, ContentTypeHandlersSetTheModel) {
  MimeSetMessageHeaderA(h, "Content-Type", "multipart/alternative; boundary=\"abc\"");
  // Setting the header as plain text also updates the boundary the message reports, without its
  // quotes.
  EXPECT_STREQ(MimeGetMessageBoundaryA(h), "abc");
  MimeSetMessageHeaderA(h, "MIME-Version", "1.1");
  const char* version = MimeGetMessageVersionA(h);
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version, "1.1");
}

// The text is cut to the buffer first; the blanks the cut leaves at its end go.
TEST_F(HeaderTest, ErrorStringsAreCutBeforeTrailingBlanksGo) {
  // Size 9 leaves room for 8 characters, "Invalid" and a blank; the blank is then dropped and 7 is
  // returned. Size 17 keeps 16 characters and ends in the letter p, so nothing is dropped.
  const struct {
    int32_t size;
    std::string text;
  } cases[] = {{8, "Invalid"}, {9, "Invalid"}, {16, "Invalid handle"}, {17, "Invalid handle p"},
               {64, "Invalid handle passed to function"}};
  for (const auto& c : cases) {
    char text[64];
    EXPECT_EQ(MimeGetErrorStringA(QZ_ERROR_INVALID_HANDLE, text, c.size), static_cast<int32_t>(c.text.size()))
        << c.size;
    EXPECT_EQ(text, c.text) << c.size;
    char16_t wide[64];
    EXPECT_EQ(MimeGetErrorStringW(QZ_ERROR_INVALID_HANDLE, wide, c.size), static_cast<int32_t>(c.text.size()))
        << c.size;
    EXPECT_EQ(std::u16string(wide), std::u16string(c.text.begin(), c.text.end())) << c.size;
  }
}

TEST_F(HeaderTest, FrameCountsInitialisationsAndHandles) {
  EXPECT_GE(h, 0x1000);
  EXPECT_LE(h, 0x10FF + 1);
  // A small code comes back with 0x80040000 added, so 5 reads as 0x80040005, while 0x10000 comes
  // back unchanged.
  MimeSetLastError(5);
  EXPECT_EQ(MimeGetLastError(), 0x80040005u);
  MimeSetLastError(0x10000);
  EXPECT_EQ(MimeGetLastError(), 0x10000u);
  MimeSetLastError(QZ_ERROR_INVALID_HANDLE);
  char text[512];
  // Code 0 asks for the text of the thread's last error, which was set just above.
  EXPECT_EQ(MimeGetErrorStringA(0, text, sizeof text), 33);
  EXPECT_STREQ(text, "Invalid handle passed to function");
  // Without a buffer the call still returns the length, so a caller can ask for the size first.
  EXPECT_EQ(MimeGetErrorStringA(QZ_ERROR_INVALID_HANDLE, nullptr, 0), 33);
  MimeSetLastError(0);
  EXPECT_EQ(MimeGetErrorStringA(0, text, sizeof text), 0);
  EXPECT_EQ(MimeGetErrorStringA(0x80049999u, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  INITDATAW wrong{};
  // The structure's size field must be what the library expects. A wrong one fails the call and
  // doesn't add to the initialisation count, or the counts noted below would be off by one.
  wrong.dwSize = 156;
  EXPECT_EQ(MimeInitializeW(u"x", &wrong), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_PARAMETER);
  INITDATAW data{};
  data.dwSize = sizeof data;
  ASSERT_EQ(MimeInitializeW(nullptr, &data), 1);  // count 2
  EXPECT_EQ(data.dwVersionBuild, 2215u);
  EXPECT_EQ(std::u16string(data.szDescription), u"Wirecraft Mail Message Library");
  MimeUninitialize();  // count 1: the message stays
  EXPECT_EQ(MimeGetMessagePartCount(h), 1);
  MimeUninitialize();  // count 0: every message is deleted
  EXPECT_EQ(MimeGetMessagePartCount(h), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_HANDLE);
  // With the count at 0 even creating a message fails, until the library is initialised again.
  EXPECT_EQ(MimeCreateMessage(), -1);
  MimeUninitialize();  // changes nothing
  ASSERT_EQ(MimeInitializeA("", nullptr), 1);  // for TearDown
}

// The last error belongs to the thread that caused it: a failure on another
// thread neither shows here nor clears what this thread has.
TEST_F(HeaderTest, LastErrorIsKeptPerThread) {
  EXPECT_EQ(MimeGetMessagePartCount(-1), -1);
  ASSERT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_HANDLE);
  // Both starting values differ from what is expected, so neither check can pass unless the other
  // thread really wrote its result.
  uint32_t seenByOther = 1, otherAfterFailure = 0;
  std::thread other([&] {
    seenByOther = MimeGetLastError();
    MimeSetMessagePart(h, 5000);
    otherAfterFailure = MimeGetLastError();
  });
  // The thread writes to local variables by reference, so it must have ended before they are read.
  other.join();
  EXPECT_EQ(seenByOther, 0u);
  EXPECT_EQ(otherAfterFailure, QZ_ERROR_INVALID_MESSAGE_PART);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_HANDLE);
}

TEST_F(HeaderTest, TheTableGrowsBy256) {
  // The message of SetUp and 256 more make 257, one more than a block of 256 holds. The difference
  // of 256 shows that the handles stay consecutive across the growth, and the numbers on either
  // side must be refused.
  std::vector<int32_t> handles{h};
  for (int i = 0; i < 256; ++i) handles.push_back(MimeCreateMessage());
  EXPECT_EQ(handles.back() - handles.front(), 256);
  EXPECT_EQ(MimeGetMessagePartCount(handles.front() - 1), -1);
  EXPECT_EQ(MimeGetMessagePartCount(handles.back() + 1), -1);
}

// ---- addresses ---------------------------------------------------------------

struct AddressCase {
  const char* input;
  const char* domain;
  // The size passed for the output buffer, terminator included; it can't be larger than the 256
  // bytes the test provides.
  int32_t max;
  const char* expected;  // nullptr: failure
  uint32_t error;
};

TEST_F(HeaderTest, ParsesAddressesByTheRules) {
  const AddressCase cases[] = {
      {"\"John Doe\" <john@example.com>", nullptr, 256, "john@example.com", 0},
      {"john@example.com (John Doe)", nullptr, 256, "john@example.com", 0},
      {"(John) john@example.com", nullptr, 256, "john@example.com", 0},
      {"John Doe <john@example.com>", nullptr, 256, "john@example.com", 0},
      {"  <john@example.com>  ", nullptr, 256, "john@example.com", 0},
      {"john", "example.com", 256, "john@example.com", 0},
      {"john", "@example.com", 256, "john@example.com", 0},
      {"john", nullptr, 256, nullptr, QZ_ERROR_INVALID_PARAMETER},
      {"john", "ex", 256, nullptr, QZ_ERROR_INVALID_DOMAIN},
      {"john", ".example.com", 256, nullptr, QZ_ERROR_INVALID_DOMAIN},
      {"john@.example.com", nullptr, 256, nullptr, QZ_ERROR_INVALID_PARAMETER},
      {"a@b@c.com", nullptr, 256, nullptr, QZ_ERROR_INVALID_PARAMETER},
      {"user@", nullptr, 256, "user@", 0},  // nothing after the '@' is not refused
      {"user@", "example.com", 256, "user@", 0},
      {"user@@", nullptr, 256, nullptr, QZ_ERROR_INVALID_PARAMETER},
      {"john@example.com", nullptr, 4, nullptr, QZ_ERROR_BUFFER_TOO_SMALL},
      {"john@example.com", nullptr, 10, nullptr, QZ_ERROR_INVALID_PARAMETER},
      {"", nullptr, 256, nullptr, QZ_ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    // The buffer starts with other text, so a call that wrote nothing can't pass for a right
    // answer.
    char out[256] = "junk";
    const int32_t n = MimeParseAddressA(c.input, c.domain, out, c.max);
    if (c.expected) {
      EXPECT_EQ(n, static_cast<int32_t>(std::string(c.expected).size())) << c.input;
      EXPECT_STREQ(out, c.expected) << c.input;
    } else {
      EXPECT_EQ(n, -1) << c.input;
      EXPECT_EQ(MimeGetLastError(), c.error) << c.input;
    }
  }
}

TEST_F(HeaderTest, RecipientsComeFromToAndCcInOrder) {
  // The comma inside the quoted name must not split the second recipient in two.
  MimeSetMessageHeaderA(h, "To", "a@x.com, \"Doe, John\" <j@y.com>");
  MimeSetMessageHeaderA(h, "Subject", "s");
  MimeSetMessageHeaderA(h, "Cc", "c@z.com");
  MimeSetMessageHeaderA(h, "Bcc", "hidden@z.com");
  char list[256];
  int32_t size = sizeof list;
  ASSERT_EQ(MimeEnumMessageRecipientsA(h, nullptr, list, &size), 3);
  // The list has each address with its terminator and one more at the end: three times 8, plus 1,
  // is 25. The string is built with explicit lengths because it contains null characters. The Bcc
  // address isn't in it.
  EXPECT_EQ(std::string(list, size), std::string("a@x.com\0j@y.com\0c@z.com\0\0", 25));
  char line[256];
  EXPECT_EQ(MimeGetAllRecipientsA(h, "extra@w.com", line, sizeof line), 35);
  EXPECT_STREQ(line, "a@x.com,j@y.com,c@z.com,extra@w.com");
  EXPECT_EQ(MimeGetAllRecipientsA(h, nullptr, nullptr, 0), 32);  // 25 bytes -> next multiple of 32
  char sender[64];
  // Without a From header the sender call returns 0, not an error value of -1.
  EXPECT_EQ(MimeGetMessageSenderA(h, sender, sizeof sender), 0);
  MimeSetMessageHeaderA(h, "From", "Boss <boss@x.com>");
  EXPECT_EQ(MimeGetMessageSenderA(h, sender, sizeof sender), 10);
  EXPECT_STREQ(sender, "boss@x.com");
}

TEST_F(HeaderTest, HeaderBlocksAreAddedLineByLine) {
  // Both kinds of line end are accepted, and the last line needs none.
  EXPECT_EQ(MimeAddMessageHeadersA(h, "Subject: hello\r\nX-One:  1\nX-Two: 2"), 1);
  EXPECT_EQ(Header(h, 0, "Subject"), "hello");
  EXPECT_EQ(Header(h, 0, "X-Two"), "2");
  // The second line has no colon once its leading blank is gone, so the call fails. The lines
  // before it have already been applied, so the new subject stays.
  EXPECT_EQ(MimeAddMessageHeadersA(h, "Subject: kept\r\n folded"), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_MESSAGE_HEADER);
  EXPECT_EQ(Header(h, 0, "Subject"), "kept");
  EXPECT_EQ(MimeAddMessageHeadersW(h, nullptr), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_REQUEST_HEADER);
  // Leading white space of a line is dropped: an indented line with a colon is a header.
  EXPECT_EQ(MimeAddMessageHeadersA(h, "  X-Three:\t three  \r\n\tX-Four: 4"), 1);
  // A call that succeeds sets the thread's last error back to 0, clearing the one left by the null
  // block.
  EXPECT_EQ(MimeGetLastError(), 0u);
  EXPECT_EQ(Header(h, 0, "X-Three"), "three");
  EXPECT_EQ(Header(h, 0, "X-Four"), "4");
}

TEST_F(HeaderTest, LongValuesAreFoldedAtWhiteSpace) {
  std::string value;
  // Each word has 9 characters, so 20 of them with 19 blanks between make 199, too long for one
  // line.
  for (int i = 0; i < 20; ++i) value += (i ? " " : "") + std::string("word") + std::to_string(i % 10) + "xxxx";
  ASSERT_EQ(value.size(), 199u);
  MimeSetMessageHeaderA(h, "X-Long", value.c_str());
  const std::string text = Export(h);
  const size_t start = text.find("X-Long: ");
  // Finds the first fold and then the line end after it, which closes the second line. The slice
  // below runs on to the next line end, so it covers three lines, and the loop counts the folds
  // inside it.
  const size_t end = text.find("\r\n", text.find("\r\n ", start) + 3);
  std::string folded = text.substr(start, text.find("\r\n", end + 2) - start);
  int lines = 1;
  for (size_t p = folded.find("\r\n "); p != std::string::npos; p = folded.find("\r\n ", p + 1)) ++lines;
  EXPECT_EQ(lines, 3) << folded;
  const int32_t back = Import(text);
  EXPECT_EQ(Header(back, 0, "X-Long"), value);
}

}  // namespace
}  // namespace vigil::test
