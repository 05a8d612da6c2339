// Parsing messages (whole, or one byte per call) and exporting them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/mime/mimepack.h"
#include "mime_fixture.h"
#include "tests/support/test_support.h"

namespace vigil::test {
namespace {

// Feeds small hand-written messages to the parser and checks the part tree, headers, decoded
// bodies and error codes through the exported functions. A message handle carries the state: an
// import or a run of buffers fills it, Header and Text read from it, and Export renders it so that
// the output can be imported again. Several tests compare two parses or two exports with each
// other instead of with a fixed text. Reading a part's text moves the handle's current part, so
// code that needs part 0 afterwards selects it again. Error codes are read straight after the
// failing call, before another call can replace them.
class ParseTest : public MimeTest {};

// Seven parts, numbered in the order their headers appear: 0 mixed, 1 alternative, 2 plain, 3
// html, 4 attachment, 5 related, 6 plain. Lines end in a bare LF, while the export is expected
// with CR LF. The second inner multipart comes last, so "--SECOND--" and "--OUTER--" close back to
// back.
const char kNested[] =
    "From: Sender <s@example.com>\n"
    "To: r@example.com\n"
    "Subject: nested\n"
    "MIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=\"OUTER\"\n"
    "\n"
    "preamble\n"
    "--OUTER\n"
    "Content-Type: multipart/alternative; boundary=\"INNER\"\n"
    "\n"
    "--INNER\n"
    "Content-Type: text/plain; charset=utf-8\n"
    "\n"
    "plain text\n"
    "--INNER\n"
    "Content-Type: text/html; charset=utf-8\n"
    "Content-Transfer-Encoding: quoted-printable\n"
    "\n"
    "<p>caf=C3=A9</p>\n"
    "--INNER--\n"
    "--OUTER\n"
    "Content-Type: application/octet-stream; name=\"a.bin\"\n"
    "Content-Transfer-Encoding: base64\n"
    "Content-Disposition: attachment; filename=\"a.bin\"\n"
    "\n"
    "AAECAw==\n"
    "--OUTER\n"
    "Content-Type: multipart/related; boundary=\"SECOND\"\n"
    "\n"
    "--SECOND\n"
    "Content-Type: text/plain\n"
    "\n"
    "related text\n"
    "--SECOND--\n"
    "--OUTER--\n"
    "epilogue\n";

// The decoded content of every part, with its type, in order.
std::vector<std::string> Describe(int32_t h) {
  std::vector<std::string> parts;
  const int32_t count = MimeGetMessagePartCount(h);
  for (int32_t i = 0; i < count; ++i) {
    const std::string type = MimeTest::Header(h, i, "Content-Type");
    // Parameters are cut off at the first ';', because boundaries and charsets are not compared
    // here; a type without one is kept whole, since substr accepts npos as a length. Part 0 is
    // listed with empty text whatever it holds.
    parts.push_back(type.substr(0, type.find(';')) + "|" + (i ? MimeTest::Text(h, i) : std::string()));
  }
  // Text selected each part in turn, so the handle is put back on part 0 for the caller.
  MimeSetMessagePart(h, 0);
  return parts;
}

TEST_F(ParseTest, NestedMultipartsParseIntoPartsInOrder) {
  const int32_t h = Import(kNested);
  ASSERT_NE(h, -1);
  // The multipart entries expect no text. The attachment expects its base64 as it stands,
  // "AAECAw==" and not the bytes 0 to 3, because Text decodes text parts only; the substr(0, 0) in
  // front of it adds nothing.
  const std::vector<std::string> expected = {
      "multipart/mixed|",
      "multipart/alternative|",
      "text/plain|plain text",
      "text/html|<p>caf\xC3\xA9</p>",
      "application/octet-stream|" + std::string("\0\1\2\3", 4).substr(0, 0) + "AAECAw==",
      "multipart/related|",
      "text/plain|related text",
  };
  EXPECT_EQ(Describe(h), expected);
  EXPECT_EQ(Header(h, 0, "Subject"), "nested");
}

TEST_F(ParseTest, ExportClosesEveryLevelAndReparsesTheSame) {
  const int32_t h = Import(kNested);
  const std::string text = Export(h, MIME_OPTION_ALLHEADERS | MIME_OPTION_KEEPORDER);
  // Each boundary is closed exactly once, inner levels before the outer one.
  for (const char* b : {"--INNER--", "--SECOND--", "--OUTER--"}) {
    size_t count = 0;
    // The search resumes one character after each hit, so a delimiter written twice is counted
    // twice and fails the check.
    for (size_t p = text.find(b); p != std::string::npos; p = text.find(b, p + 1)) ++count;
    EXPECT_EQ(count, 1u) << b << "\n" << text;
  }
  // The inner level has to close before the next outer part begins, not merely somewhere ahead of
  // the outer closing delimiter.
  EXPECT_LT(text.find("--INNER--"), text.find("--OUTER\r\nContent-Type: application"));
  EXPECT_LT(text.find("--SECOND--"), text.find("--OUTER--"));
  const int32_t again = Import(text);
  EXPECT_EQ(Describe(again), Describe(h));
  // The second export is compared with the first, not with kNested, whose bare LF line ends would
  // differ. A header reordered or a line break gained on the way through would show here.
  EXPECT_EQ(Export(again, MIME_OPTION_ALLHEADERS | MIME_OPTION_KEEPORDER), text);
}

TEST_F(ParseTest, LastNestedPartStillClosesTheOuterLevel) {
  // The alternative part is the last one in the outer level, so no later outer delimiter follows
  // it: after writing "--B--" the export still has to step out one more level and write "--A--".
  const std::string message =
      "Content-Type: multipart/mixed; boundary=\"A\"\n\n"
      "--A\nContent-Type: text/plain\n\nfirst\n"
      "--A\nContent-Type: multipart/alternative; boundary=\"B\"\n\n"
      "--B\nContent-Type: text/plain\n\ninner\n"
      "--B--\n--A--\n";
  const std::string text = Export(Import(message));
  const size_t inner = text.find("--B--");
  const size_t outer = text.find("--A--");
  // Both positions must be real before they are compared, since npos is the largest size_t and
  // would satisfy the comparison as the right-hand side.
  ASSERT_NE(inner, std::string::npos);
  ASSERT_NE(outer, std::string::npos) << text;
  EXPECT_LT(inner, outer);
}

TEST_F(ParseTest, OneByteAtATimeGivesTheSameMessage) {
  // Each input ends in a line break, because ImportInPieces leaves an unfinished last line in the
  // parser, whereas Import takes it. The inputs cover nesting, a fold, repeated headers and junk
  // ahead of the first header.
  const std::string inputs[] = {
      kNested,
      "Subject: folded\r\n  across lines\r\nTo: a@b.com\r\n\r\nbody\r\n",
      "Received: one\r\nReceived: two\r\n\tfolded\r\nTo: first@x.com\r\nTo: second@x.com\r\n\r\nb\r\n",
      "\r\n\r\n  ** -- **\r\nSubject: after junk\r\n\r\nx\r\n",
  };
  for (const auto& input : inputs) {
    const int32_t whole = Import(input);
    // With one byte per call, the CR and LF of a pair arrive separately, as do the characters of
    // each delimiter.
    const int32_t bytes = ImportInPieces(input, 1);
    ASSERT_NE(bytes, -1);
    EXPECT_EQ(Export(bytes, MIME_OPTION_ALLHEADERS | MIME_OPTION_KEEPORDER),
              Export(whole, MIME_OPTION_ALLHEADERS | MIME_OPTION_KEEPORDER))
        << input;
    const int32_t sevens = ImportInPieces(input, 7);
    EXPECT_EQ(Describe(sevens), Describe(whole));
  }
}

// A message made with MimeCreateMessage encodes 8-bit header values as it stores
// them. A folded value whose fold falls between two buffers is joined from the
// text already stored: the joined value must read back, and go out, as the same
// text as when the fold arrives in one buffer.
TEST_F(ParseTest, FoldedEightBitHeaderSplitAtTheFoldReadsTheSame) {
  const std::string input = "Subject: h\xC3\xA9llo\r\n w\xC3\xB6rld\r\nTo: a@b.com\r\n\r\nbody\r\n";
  // Index of the blank that starts the continuation line: "Subject: " is 9 bytes and the first
  // word 6, so CR LF stands at 15 and fold is 17. The first buffer then ends with a complete line,
  // and only the next one shows that the header goes on.
  const size_t fold = input.find("\r\n ") + 2;
  for (const size_t split : {input.size(), fold, size_t{1}}) {
    // There is no MimeResetMessage here, unlike in ImportInPieces, so the parser fills the message
    // just as MimeCreateMessage set it up.
    const int32_t h = MimeCreateMessage();
    for (size_t i = 0; i < input.size();) {
      // Yields the whole input at once, or bytes 0 to 16 and then the rest, or single bytes,
      // depending on split.
      const size_t n = split == size_t{1} ? 1 : (i < fold && split == fold ? fold - i : input.size() - i);
      ASSERT_EQ(MimeParseBufferA(h, input.data() + i, static_cast<int32_t>(n)), 1);
      i += n;
    }
    EXPECT_EQ(Header(h, 0, "Subject"), "h\xC3\xA9llo w\xC3\xB6rld") << split;
    // The wire form decodes to the same text in a fresh message.
    const int32_t again = Import(Export(h));
    EXPECT_EQ(Header(again, 0, "Subject"), "h\xC3\xA9llo w\xC3\xB6rld") << split;
    MimeDeleteMessage(again);
    MimeDeleteMessage(h);
  }
}

TEST_F(ParseTest, HeaderRulesOfTheParser) {
  // The blank line and the "** --" line come before any header and must not end the header block.
  // Of the repeated names, Received keeps both entries while the later To replaces the earlier
  // one.
  const int32_t h = Import(
      "\r\n  ** --\r\nReceived: one\r\nReceived: two\r\nTo: first@x.com\r\nTo: second@x.com\r\n"
      "Subject: a\r\n  b\r\n\r\nbody");
  const char* names[16];
  const int32_t n = MimeEnumMessageHeadersA(h, names, 16);
  int received = 0, to = 0;
  for (int i = 0; i < n; ++i) {
    received += std::string(names[i]) == "Received";
    to += std::string(names[i]) == "To";
  }
  EXPECT_EQ(received, 2);
  EXPECT_EQ(to, 1);
  EXPECT_EQ(Header(h, 0, "To"), "second@x.com");
  EXPECT_EQ(Header(h, 0, "Subject"), "a b");
  EXPECT_EQ(Text(h, 0), "body");  // the last line is taken as it is
  // A header line with a space before its colon continues the previous header.
  const int32_t bad = MimeCreateMessage();
  MimeResetMessage(bad);
  // No header line was parsed into this message before, so there is nothing for the line to
  // continue and the call fails.
  EXPECT_EQ(MimeParseHeaderA(bad, "Bad Name: x"), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_MESSAGE_HEADER);
}

// An import leaves the current part where the parser left it: part 0 after a closing
// delimiter, the last part of a message cut short before its closing delimiter.
TEST_F(ParseTest, ImportLeavesTheParsersCurrentPart) {
  const std::string open =
      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/plain\r\n\r\none\r\n"
      "--b\r\nContent-Type: text/plain\r\n\r\ntwo\r\n";
  // Part 0 is the container and the two texts are 1 and 2, which is why the message cut short
  // stays on 2.
  const struct {
    const char* name;
    std::string text;
    int32_t current;
  } cases[] = {{"closed", open + "--b--\r\n", 0}, {"cut short", open, 2}};
  for (const auto& c : cases) {
    const int32_t h = Import(c.text);
    ASSERT_NE(h, -1) << c.name;
    EXPECT_EQ(MimeGetMessagePart(h), c.current) << c.name;
    MimeDeleteMessage(h);
  }
}

TEST_F(ParseTest, DelimiterRules) {
  const int32_t h = Import(
      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/plain\r\n\r\nkeeps one\r\n\r\n"
      "--b-x\r\n"
      "--b\r\nContent-Type: text/plain\r\n\r\nsecond\r\n"
      "--b--   \r\nafter");
  ASSERT_EQ(MimeGetMessagePartCount(h), 3);
  // "--b-x" is body text, as a boundary must be followed by the line end or by "--". Only the CR
  // LF directly before the real delimiter belongs to that delimiter, so the blank line in the
  // middle survives.
  EXPECT_EQ(Text(h, 1), "keeps one\r\n\r\n--b-x");
  EXPECT_EQ(Text(h, 2), "second");
  MimeSetMessagePart(h, 0);
  char body[64];
  MimeGetMessageTextA(h, 0, body, sizeof body);
  // Blanks after "--b--" do not spoil the closing delimiter, and the text behind it lands in part
  // 0.
  EXPECT_NE(std::string(body).find("after"), std::string::npos);
}

// A body line longer than the line buffer keeps every byte.
TEST_F(ParseTest, VeryLongBodyLinesAreKeptWhole) {
  std::string line;
  // The repeating alphabet makes a dropped, doubled or misplaced stretch visible in the
  // comparison.
  for (int i = 0; i < 200000; ++i) line += static_cast<char>('a' + i % 26);
  const std::string message = "Content-Type: text/html\r\n\r\n" + line + "\r\nnext line\r\n";
  for (size_t chunk : {message.size(), size_t{4096}, size_t{1}}) {
    const int32_t h = chunk == message.size() ? Import(message) : ImportInPieces(message, chunk);
    // No delimiter follows this body, so its last CR LF is part of the text. At 4096 bytes per
    // call the long line spans 49 calls.
    EXPECT_EQ(Text(h, 0), line + "\r\nnext line\r\n") << chunk;
    MimeDeleteMessage(h);
  }
}

TEST_F(ParseTest, NestingPastTheLastLevelStaysText) {
  std::string message = "Content-Type: multipart/mixed; boundary=\"L0\"\r\n\r\n";
  for (int i = 1; i <= 40; ++i)
    message += "--L" + std::to_string(i - 1) + "\r\nContent-Type: multipart/mixed; boundary=\"L" +
               std::to_string(i) + "\"\r\n\r\n";
  message += "--L40\r\nContent-Type: text/plain\r\n\r\ndeep\r\n";
  const int32_t h = Import(message);
  ASSERT_NE(h, -1);
  // Without a limit there would be 42 parts: the outermost, 40 nested multiparts and the text. The
  // deeper levels must end up as body text instead, so "deep" still has to appear in the export.
  EXPECT_LE(MimeGetMessagePartCount(h), 33);
  const std::string text = Export(h);
  EXPECT_NE(text.find("deep"), std::string::npos);
}

TEST_F(ParseTest, ImportsFromFilesAndReportsFileErrors) {
  TempDir dir;
  WriteFileBytes(dir.File("m.eml"), "Subject: from file\n\nbody");
  const int32_t h = MimeCreateMessage();
  ASSERT_EQ(MimeImportMessageA(h, dir.File("m.eml").c_str()), 1);
  EXPECT_EQ(Header(h, 0, "Subject"), "from file");
  // The path names a directory, which exists but is no regular file, hence a different error from
  // the missing file below.
  EXPECT_EQ(MimeImportMessageA(h, dir.Path().c_str()), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_FILE_TYPE);
  EXPECT_EQ(MimeImportMessageA(h, dir.File("missing").c_str()), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_FILE_NOT_FOUND);
  // No file name means the clipboard, which this program (run without a display) lacks.
  EXPECT_EQ(MimeImportMessageA(h, nullptr), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_CLIPBOARD_UNAVAILABLE);
  EXPECT_EQ(MimeExportMessageA(h, nullptr), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_CLIPBOARD_UNAVAILABLE);
  // The default mode without data still gives a usable message with its one main part, while a
  // file that cannot be opened gives no handle at all.
  const int32_t empty = MimeCreateMessageExA(MIME_IMPORT_DEFAULT, 0, nullptr, 0);
  EXPECT_EQ(MimeGetMessagePartCount(empty), 1);
  EXPECT_EQ(MimeCreateMessageExA(MIME_IMPORT_FILE, 0, dir.File("missing").c_str(), 0), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_FILE_NOT_FOUND);
}

// A multipart message without a boundary cannot be written: the export says so
// before it looks at its target, so the caller's buffer and handle variable stay as
// they were and no other error hides the reason.
TEST_F(ParseTest, ExportWithoutABoundaryFailsBeforeTouchingTheTarget) {
  const int32_t h = MimeCreateMessage();
  ASSERT_EQ(MimeSetMessageHeaderA(h, "Content-Type", "multipart/mixed"), 1);
  char buffer[8] = "keep me";
  // Starts out pointing at the buffer, so that a null or a new block stored by the export would be
  // noticed.
  void* block = buffer;
  // Some targets have trouble of their own, such as no room or an unknown mode; the boundary error
  // must win over those.
  const struct {
    const char* what;
    uint32_t mode;
    void* target;
    uint32_t capacity;
  } cases[] = {
      {"memory", MIME_EXPORT_MEMORY, buffer, sizeof buffer},
      {"memory without room", MIME_EXPORT_MEMORY, buffer, 0},
      {"global block", MIME_EXPORT_HGLOBAL, &block, 0},
      {"unknown mode", 9, buffer, sizeof buffer},
  };
  for (const auto& c : cases) {
    // The call writes to the size, so each case gets a fresh copy; a failure for want of a
    // boundary reports 0, not a required length.
    uint32_t size = c.capacity;
    EXPECT_EQ(MimeExportMessageExA(h, c.mode, 0, c.target, &size), 0) << c.what;
    EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_MESSAGE_BOUNDARY) << c.what;
    EXPECT_EQ(size, 0u) << c.what;
    EXPECT_STREQ(buffer, "keep me") << c.what;
    EXPECT_EQ(block, static_cast<void*>(buffer)) << c.what;
  }
}

TEST_F(ParseTest, ExportOrdersAndOmitsHeaders) {
  const int32_t h = MimeCreateMessage();
  MimeClearMessageHeaders(h);
  for (const char* name : {"X-Custom", "Date", "Bcc", "To", "Received", "From"}) MimeSetMessageHeaderA(h, name, "v");
  auto names = [](const std::string& text) {
    std::string order;
    for (size_t p = 0; p < text.size();) {
      const size_t end = text.find("\r\n", p);
      // An empty line ends the header block, so nothing from the body is taken for a name.
      if (end == p) break;
      order += text.substr(p, text.find(':', p) - p) + ",";
      p = end + 2;
    }
    return order;
  };
  // The default drops Bcc and Received and puts the known headers in a fixed order with X-Custom
  // last. KEEPORDER alone keeps the stored order but still drops those two; ALLHEADERS brings them
  // back.
  EXPECT_EQ(names(Export(h, MIME_OPTION_DEFAULT)), "From,To,Date,X-Custom,");
  EXPECT_EQ(names(Export(h, MIME_OPTION_KEEPORDER)), "X-Custom,Date,To,From,");
  EXPECT_EQ(names(Export(h, MIME_OPTION_KEEPORDER | MIME_OPTION_ALLHEADERS)), "X-Custom,Date,Bcc,To,Received,From,");
  EXPECT_EQ(names(Export(h, MIME_OPTION_ALLHEADERS)), "Received,From,To,Date,Bcc,X-Custom,");
  EXPECT_EQ(Export(h, MIME_OPTION_NOHEADERS), "");
  // Memory export: an exact buffer succeeds without a terminator, one byte less fails.
  const std::string text = Export(h);
  std::string buffer(text.size(), '\0');
  uint32_t size = static_cast<uint32_t>(text.size());
  EXPECT_EQ(MimeExportMessageExA(h, MIME_EXPORT_MEMORY, 0, buffer.data(), &size), 1);
  EXPECT_EQ(buffer, text);
  size = static_cast<uint32_t>(text.size() - 1);
  EXPECT_EQ(MimeExportMessageExA(h, MIME_EXPORT_MEMORY, 0, buffer.data(), &size), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_BUFFER_TOO_SMALL);
  // The failed call hands back the length it needs, so a caller can allocate and try again.
  EXPECT_EQ(size, text.size());
  char* block = nullptr;
  // The block comes back zero-terminated and belongs to the caller, who releases it with free; the
  // size pointer may be null.
  ASSERT_EQ(MimeExportMessageExA(h, MIME_EXPORT_HGLOBAL, 0, &block, nullptr), 1);
  EXPECT_EQ(std::string(block), text);
  free(block);
  char all[8];
  // The names are 8 + 4 + 3 + 2 + 8 + 4 = 29 characters, and the 4 per header are ": " and CR LF,
  // so 29 + 30 + 1 = 60. A null buffer asks for this length, yet the call still sets the error; a
  // real buffer that is too small returns 0.
  EXPECT_EQ(MimeGetAllHeadersA(h, nullptr, 0), 60);  // names (29) + 6 x ("v" + 4) + terminator
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(MimeGetAllHeadersA(h, all, sizeof all), 0);
}

TEST_F(ParseTest, ComposeBuildsPlainHtmlAndAlternativeMessages) {
  // Zero for charset and encoding selects UTF-8 and 8bit, an empty Cc leaves that header out, and
  // the bare LF in the text reads back as CR LF.
  const int32_t plain = MimeComposeMessageA("a@x.com", "b@y.com", "", "Hi", "line1\nline2", nullptr, 0, 0);
  ASSERT_NE(plain, -1);
  EXPECT_EQ(MimeGetMessagePartCount(plain), 1);
  EXPECT_EQ(Header(plain, 0, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(Header(plain, 0, "Content-Transfer-Encoding"), "8bit");
  EXPECT_EQ(Header(plain, 0, "Cc"), "<none>");
  EXPECT_EQ(Text(plain, 0), "line1\r\nline2");

  // The requested charset goes to the plain part only, as the html part is labelled utf-8. Text
  // returns UTF-8 in either case: the e-acute is C3 A9 here but the single byte E9 in the exported
  // message.
  const int32_t both = MimeComposeMessageA("a@x.com", "b@y.com", nullptr, "Hi", "plain \xC3\xA9", "<b>html</b>",
                                           MIME_CHARSET_ISO8859_1, MIME_ENCODING_QUOTED);
  ASSERT_NE(both, -1);
  ASSERT_EQ(MimeGetMessagePartCount(both), 3);
  EXPECT_EQ(Header(both, 0, "Content-Type").rfind("multipart/alternative; boundary=", 0), 0u);
  EXPECT_EQ(Text(both, 1), "plain \xC3\xA9");
  EXPECT_EQ(Header(both, 2, "Content-Type"), "text/html; charset=utf-8");
  const std::string text = Export(both);
  EXPECT_NE(text.find("plain =E9"), std::string::npos) << text;  // ISO-8859-1, quoted-printable
  const int32_t back = Import(text);
  EXPECT_EQ(Text(back, 1), "plain \xC3\xA9");
  EXPECT_EQ(Text(back, 2), "<b>html</b>");

  EXPECT_EQ(MimeComposeMessageA("a@x.com", "b", nullptr, "s", "t", nullptr, 99999, 0), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_CHARACTER_SET);
  EXPECT_EQ(MimeComposeMessageA("a@x.com", "b", nullptr, "s", "t", nullptr, 0, MIME_ENCODING_BINARY), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_ENCODING_TYPE);
}

TEST_F(ParseTest, Base64TextBodiesAreEncodedOnExport) {
  const int32_t h = MimeComposeMessageA("a@x.com", "b@y.com", nullptr, "s", "Hello world", nullptr,
                                        MIME_CHARSET_UTF8, MIME_ENCODING_BASE64);
  const std::string text = Export(h);
  // The 11 bytes make three full groups and one of two bytes, so 16 characters with a single "=".
  // The empty line in the search string pins them to the very start of the body.
  EXPECT_NE(text.find("\r\n\r\nSGVsbG8gd29ybGQ="), std::string::npos) << text;
  EXPECT_EQ(Text(Import(text), 0), "Hello world");
}

}  // namespace
}  // namespace vigil::test
