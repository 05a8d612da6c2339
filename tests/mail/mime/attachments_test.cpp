// Attachments: attaching data and files, names, content types, extraction.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "mail/mime/mimepack.h"
#include "mime_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_support.h"

namespace vigil::test {
namespace {

// Drives the message library through its C interface: a message is composed or imported, gets
// attachments, is often exported and imported again, and its parts are extracted to files whose
// bytes are compared with the originals. The fixture points the shared MIME database at a
// temporary directory, so content types do not depend on the machine. Calls work on a message
// handle and, in many cases, on its selected part, so MimeSetMessagePart has to come before them.
// Failures are read from MimeGetLastError directly after the call, before another call can replace
// the code.
class AttachTest : public MimeTest {
 protected:
  // The old values are saved before they are overwritten; TearDown puts them back, because the
  // environment belongs to the whole process and would reach the tests that follow.
  void SetUp() override {
    MimeTest::SetUp();
    // An empty shared MIME database: the built-in table decides.
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const char* home = std::getenv("XDG_DATA_HOME");
    // Copied into strings, since the pointer from getenv may not outlive the setenv calls below.
    savedDirs = dirs ? dirs : "";
    savedHome = home ? home : "";
    // Kept apart from the text because an unset variable and an empty one are different states,
    // and both are saved as "".
    hadDirs = dirs != nullptr;
    hadHome = home != nullptr;
    // Both variables are redirected: one lists the system-wide data directories, the other names
    // the user's own, and a database in either could change the types expected here.
    setenv("XDG_DATA_DIRS", dir.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadDirs) setenv("XDG_DATA_DIRS", savedDirs.c_str(), 1); else unsetenv("XDG_DATA_DIRS");
    if (hadHome) setenv("XDG_DATA_HOME", savedHome.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    MimeTest::TearDown();
  }
  // 7919 is odd, so any 256 successive steps produce all 256 byte values, NUL, CR and LF among
  // them, which a transfer encoding must carry unharmed. The largest product, 4999 * 7919, fits an
  // int. Each call returns the same bytes, so a test can call it again to compare.
  std::string Binary() const {
    std::string data;
    for (int i = 0; i < 5000; ++i) data += static_cast<char>((i * 7919) & 0xFF);
    return data;
  }
  TempDir dir;
  std::string savedDirs, savedHome;
  bool hadDirs = false, hadHome = false;
};

TEST_F(AttachTest, FileContentTypesByExtensionAndContent) {
  const int32_t h = MimeCreateMessage();
  WriteFileBytes(dir.File("plain"), "only printable text");
  WriteFileBytes(dir.File("lines"), "two\nlines");
  struct Case {
    std::string file;
    int32_t id;
    const char* type;
  };
  // The first four names are not created on disk, so their type comes from the extension alone,
  // whatever its case. Without an extension the content decides: printable characters alone give
  // text/plain, while the line break in "lines" is enough for octet-stream. A missing file of no
  // known type still counts as text/plain.
  const Case cases[] = {
      {"report.PDF", MIME_CONTENT_APPLICATION, "application/pdf"},
      {"notes.txt", MIME_CONTENT_MESSAGE, "message/rfc822"},  // the first row listing .txt
      {"C:\\docs\\photo.jpeg", MIME_CONTENT_IMAGE, "image/jpeg"},
      {"page.html", MIME_CONTENT_TEXT, "text/html"},
      {dir.File("plain"), MIME_CONTENT_TEXT, "text/plain"},
      {dir.File("lines"), MIME_CONTENT_APPLICATION, "application/octet-stream"},
      {"missing.wrl", MIME_CONTENT_TEXT, "text/plain"},  // model/ is not a known type: content test
  };
  for (const auto& c : cases) {
    char type[128];
    EXPECT_EQ(MimeGetFileContentTypeA(h, c.file.c_str(), type, sizeof type), c.id) << c.file;
    EXPECT_STREQ(type, c.type) << c.file;
  }
  // The extension is registered here without its dot and removed below with it; both forms name
  // the same entry, and "picture.ABC" matches regardless of case.
  ASSERT_EQ(MimeSetFileContentTypeA(h, MIME_CONTENT_IMAGE, "x-custom", "abc"), 1);
  char type[128];
  EXPECT_EQ(MimeGetFileContentTypeA(h, "picture.ABC", type, sizeof type), MIME_CONTENT_IMAGE);
  EXPECT_STREQ(type, "image/x-custom");
  // A new message does not see the entry: a registered type belongs to the handle it was set on.
  EXPECT_EQ(MimeGetFileContentTypeA(MimeCreateMessage(), "picture.ABC", type, sizeof type), MIME_CONTENT_TEXT);
  // A null type removes the entry, and the name falls back to the result for an unknown, missing
  // file.
  ASSERT_EQ(MimeSetFileContentTypeA(h, 0, nullptr, ".abc"), 1);
  EXPECT_EQ(MimeGetFileContentTypeA(h, "picture.abc", type, sizeof type), MIME_CONTENT_TEXT);
}

TEST_F(AttachTest, SharedMimeDatabaseIsConsulted) {
  const int32_t h = MimeCreateMessage();
  mkdir(dir.File("mime").c_str(), 0700);
  // Each line of globs2 is a weight, a type and a pattern, separated by colons. The first line is
  // a comment, which must not stop the reading of the rest.
  WriteFileBytes(dir.File("mime/globs2"), "# comment\n50:text/x-vigil:*.vgl\n50:model/x-other:*.mdl\n");
  char type[128];
  EXPECT_EQ(MimeGetFileContentTypeA(h, "a.VGL", type, sizeof type), MIME_CONTENT_TEXT);
  EXPECT_STREQ(type, "text/x-vigil");
  // The database does not list .pdf, so the built-in table still answers: the two add up, and the
  // database does not replace the table.
  EXPECT_EQ(MimeGetFileContentTypeA(h, "a.pdf", type, sizeof type), MIME_CONTENT_APPLICATION);
}

TEST_F(AttachTest, AttachingToAPlainMessageMakesItMixed) {
  const int32_t h = MimeComposeMessageA("a@x.com", "b@y.com", nullptr, "s", "body text", nullptr, 0, 0);
  const std::string data = Binary();
  // The directory is dropped from the name in both headers below. With no type given, the library
  // finds one itself.
  ASSERT_EQ(MimeAttachDataA(h, data.data(), static_cast<int32_t>(data.size()), "dir/data.bin", nullptr, 0), 1);
  // Part 0 is now the multipart container, the old body has moved to part 1 and the attachment is
  // part 2.
  ASSERT_EQ(MimeGetMessagePartCount(h), 3);
  // rfind at position 0 tests for a prefix. The boundary is generated, so the whole value cannot
  // be compared.
  EXPECT_EQ(Header(h, 0, "Content-Type").rfind("multipart/mixed; boundary=", 0), 0u);
  EXPECT_EQ(Text(h, 0), "This is a multipart message in MIME format.\r\n");
  EXPECT_EQ(Text(h, 1), "body text");
  EXPECT_EQ(Header(h, 1, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(Header(h, 2, "Content-Type"), "application/octet-stream; name=\"data.bin\"");
  EXPECT_EQ(Header(h, 2, "Content-Disposition"), "attachment; filename=\"data.bin\"");
  EXPECT_EQ(Header(h, 2, "Content-Transfer-Encoding"), "base64");
  // The trip through text proves that the base64 lines decode to the same bytes, not merely that
  // the handle still holds them.
  const int32_t back = Import(Export(h));
  MimeSetMessagePart(back, 2);
  ASSERT_EQ(MimeExtractFileA(back, dir.File("out.bin").c_str()), 1);
  EXPECT_EQ(ReadFileBytes(dir.File("out.bin")), data);
}

// A file written whole by the library (an extracted attachment, an exported message)
// replaces a file of that name only once it is complete: a write that fails (a full disk)
// leaves the file there as it was, and no piece of the new one beside it.
TEST_F(AttachTest, AWriteThatFailsLeavesTheFileThereAsItWas) {
  const int32_t h = MimeComposeMessageA("a@x.com", "b@y.com", nullptr, "s", "body text", nullptr, 0, 0);
  const std::string data = Binary() + Binary();
  ASSERT_EQ(MimeAttachDataA(h, data.data(), static_cast<int32_t>(data.size()), "data.bin", nullptr, 0), 1);
  const int32_t back = Import(Export(h));
  MimeSetMessagePart(back, 2);
  const std::string attachment = dir.File("out.bin"), message = dir.File("out.eml");
  WriteFileBytes(attachment, "the file that was there");
  WriteFileBytes(message, "the message that was there");
  {
    // The limit applies inside this block alone; the extraction at the end of the test needs it
    // lifted.
    test::FileSizeLimit limit(16);
    // Without the limit both writes would succeed and the test would show nothing about failures.
    ASSERT_TRUE(limit.IsSet());
    EXPECT_EQ(MimeExtractFileA(back, attachment.c_str()), 0);
    EXPECT_EQ(MimeGetLastError(), QZ_ERROR_FILE_WRITE_FAILED);
    EXPECT_EQ(MimeExportMessageA(back, message.c_str()), 0);
  }
  EXPECT_EQ(ReadFileBytes(attachment), "the file that was there");
  EXPECT_EQ(ReadFileBytes(message), "the message that was there");
  // Counts what is left in the directory: the two old files and nothing else, so no partly written
  // file stays behind under another name.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);
  // The same handle and selected part work again once writing is possible, so the failed attempt
  // has not harmed the message.
  ASSERT_EQ(MimeExtractFileA(back, attachment.c_str()), 1);
  EXPECT_EQ(ReadFileBytes(attachment), data);
}

// A one-part message that is already multipart (its body all preamble) keeps its type
// and boundary: its body moves into part 1 with the message's type, part 0 gets the
// preamble, and the attachment follows as part 2, readable after export.
TEST_F(AttachTest, AttachingToAOnePartMultipartMessageMovesItsBody) {
  // The body has no "--B" line, so the import finds no inner parts and the count stays at 1.
  const int32_t h = Import("Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\nold text\r\n");
  ASSERT_NE(h, -1);
  ASSERT_EQ(MimeGetMessagePartCount(h), 1);
  const std::string data = Binary();
  ASSERT_EQ(MimeAttachDataA(h, data.data(), static_cast<int32_t>(data.size()), "data.bin", nullptr, 0), 1);
  ASSERT_EQ(MimeGetMessagePartCount(h), 3);
  EXPECT_EQ(Header(h, 0, "Content-Type"), "multipart/mixed; boundary=\"B\"");
  EXPECT_EQ(Header(h, 0, "Content-Transfer-Encoding"), "7bit");
  EXPECT_EQ(Text(h, 0), "This is a multipart message in MIME format.\r\n");
  EXPECT_EQ(Header(h, 1, "Content-Type"), "multipart/mixed; boundary=\"B\"");
  EXPECT_EQ(Text(h, 1), "old text\r\n");
  EXPECT_EQ(MimeFindAttachmentA(h, "data.bin"), 2);
  // Part 1 names the message's own boundary, so it opens no level: the boundary is
  // closed once, after the attachment, where every reader looks for the end.
  const std::string text = Export(h);
  // Equal first and last positions mean that the closing line does not occur twice.
  EXPECT_EQ(text.find("--B--"), text.rfind("--B--")) << text;
  EXPECT_GT(text.find("--B--"), text.find("filename=\"data.bin\"")) << text;
  const int32_t back = Import(text);
  ASSERT_EQ(MimeGetMessagePartCount(back), 3);
  EXPECT_EQ(MimeFindAttachmentA(back, "data.bin"), 2);
  // Part -1 asks for a search by attachment name instead of a part number.
  ASSERT_EQ(MimeExtractFileExA(back, -1, "data.bin", dir.File("out.bin").c_str(), 0), 1);
  EXPECT_EQ(ReadFileBytes(dir.File("out.bin")), data);
}

TEST_F(AttachTest, AttachingToAnAlternativeMessageNestsIt) {
  const int32_t h = MimeComposeMessageA("a@x.com", "b@y.com", nullptr, "s", "plain", "<i>html</i>", 0, 0);
  // The bytes are no real picture; image/png below comes from the extension.
  WriteFileBytes(dir.File("photo.png"), Binary());
  ASSERT_EQ(MimeAttachFileA(h, dir.File("photo.png").c_str(), 0), 1);
  // The composed message had three parts: container, plain text and HTML. Now part 0 is the new
  // mixed container, part 1 the alternative one inside it, 2 and 3 the two texts and 4 the
  // picture.
  ASSERT_EQ(MimeGetMessagePartCount(h), 5);
  EXPECT_EQ(Header(h, 0, "Content-Type").rfind("multipart/mixed", 0), 0u);
  EXPECT_EQ(Header(h, 1, "Content-Type").rfind("multipart/alternative", 0), 0u);
  // The nest is a new part: it carries the message's default headers like any other.
  EXPECT_EQ(Header(h, 1, "Content-Transfer-Encoding"), "8bit");
  EXPECT_EQ(Text(h, 2), "plain");
  EXPECT_EQ(Text(h, 3), "<i>html</i>");
  EXPECT_EQ(Header(h, 4, "Content-Type"), "image/png; name=\"photo.png\"");
  const std::string text = Export(h);
  // Part numbers are flat even for nested containers, and the import must assign the same ones as
  // the attaching did.
  const int32_t back = Import(text);
  ASSERT_EQ(MimeGetMessagePartCount(back), 5);
  EXPECT_EQ(Text(back, 2), "plain");
  EXPECT_EQ(Text(back, 3), "<i>html</i>");
  // The search ignores leading blanks and case.
  EXPECT_EQ(MimeFindAttachmentA(back, "  PHOTO.PNG"), 4);
  ASSERT_EQ(MimeExtractFileExA(back, -1, "photo.png", dir.File("copy.png").c_str(), 0), 1);
  EXPECT_EQ(ReadFileBytes(dir.File("copy.png")), Binary());
}

TEST_F(AttachTest, AttachmentRulesAndErrors) {
  const int32_t h = MimeCreateMessage();
  const char nul[] = "a\0b";
  // The length is passed, so the bytes after the NUL count too. The name has no extension, and the
  // data are classed as octet-stream.
  ASSERT_EQ(MimeAttachDataA(h, nul, 3, "x", nullptr, 0), 1);
  EXPECT_EQ(Header(h, 2, "Content-Type"), "application/octet-stream; name=\"x\"");
  // An alternative must be text. The data call and the file call refuse the same picture with
  // different error codes, so callers have to handle both.
  EXPECT_EQ(MimeAttachDataA(h, "x", 1, "i.png", "image/png", MIME_ATTACH_ALTERNATIVE), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_UNSUPPORTED_MEDIA_TYPE);
  WriteFileBytes(dir.File("i.png"), "png");
  EXPECT_EQ(MimeAttachFileA(h, dir.File("i.png").c_str(), MIME_ATTACH_ALTERNATIVE), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_FILE_TYPE);
  // The main type "bogus" is unknown, so a type given by the caller is checked and not just copied
  // into the header.
  EXPECT_EQ(MimeAttachDataA(h, "x", 1, "y", "bogus/thing", 0), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_UNKNOWN_FILE_TYPE);
  EXPECT_EQ(MimeAttachFileA(h, dir.File("none").c_str(), 0), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_FILE_NOT_FOUND);
  // A content id makes the picture inline and is written in angle brackets. The new part is then
  // the selected one, which is how the next lines find it.
  ASSERT_EQ(MimeAttachImageA(h, dir.File("i.png").c_str(), "logo@x"), 1);
  EXPECT_EQ(Header(h, MimeGetMessagePart(h), "Content-ID"), "<logo@x>");
  EXPECT_EQ(Header(h, MimeGetMessagePart(h), "Content-Disposition"), "inline");
  // Quoted-printable must escape the "=" and the two bytes of the accented letter, and must keep
  // the line breaks, for the text to return unchanged.
  const std::string text = "quoted = text\r\nwith lines \xC3\xA9\r\n";
  ASSERT_EQ(MimeAttachDataA(h, text.data(), static_cast<int32_t>(text.size()), "q.txt", "text/plain",
                            MIME_ATTACH_QUOTED), 1);
  const int32_t back = Import(Export(h));
  MimeSetMessagePart(back, MimeFindAttachmentA(back, "q.txt"));
  ASSERT_EQ(MimeExtractFileA(back, dir.File("q.txt").c_str()), 1);
  EXPECT_EQ(ReadFileBytes(dir.File("q.txt")), text);
}

TEST_F(AttachTest, FileNamesFromParametersAndContinuations) {
  struct Case {
    const char* headers;
    const char* name;
  };
  // In order: a quoted name with a blank; two numbered pieces joined, "long" and "name.txt"; a
  // percent-encoded UTF-8 name; an inline disposition, whose name is passed over for the one in
  // Content-Type; and a base64 encoded word.
  const Case cases[] = {
      {"Content-Disposition: attachment; filename=\"a b.txt\"", "a b.txt"},
      {"Content-Disposition: attachment; filename*0=\"long\"; filename*1=\"name.txt\"", "longname.txt"},
      {"Content-Disposition: attachment; filename*=utf-8''r%C3%A9sum%C3%A9.pdf", "r\xC3\xA9sum\xC3\xA9.pdf"},
      {"Content-Disposition: inline; filename=\"ignored.txt\"\r\nContent-Type: text/plain; name=\"used.txt\"",
       "used.txt"},
      {"Content-Type: text/plain; name=\"=?utf-8?B?w6kudHh0?=\"", "\xC3\xA9.txt"},
  };
  for (const auto& c : cases) {
    const int32_t h = Import(std::string(c.headers) + "\r\n\r\nbody\r\n");
    char name[256];
    ASSERT_EQ(MimeGetAttachedFileNameA(h, name, sizeof name), 1) << c.headers;
    EXPECT_STREQ(name, c.name) << c.headers;
  }
  const int32_t none = Import("Content-Type: text/plain\r\n\r\nbody\r\n");
  char name[8];
  EXPECT_EQ(MimeGetAttachedFileNameA(none, name, sizeof name), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_NO_FILE_ATTACHMENT);
}

// Names taken from a message never leave the target folder.
TEST_F(AttachTest, ExtractionKeepsOnlyTheLastNameComponent) {
  // Climbing, absolute and backslash paths must shrink to their last component. The last two names
  // have no usable component at all.
  const char* names[] = {"../../escape.txt", "/tmp/absolute.txt", "sub\\dir\\win.txt", "..", "."};
  std::string message = "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
  // Every part carries the base64 of "Hi", so a file that exists can also be checked for content.
  for (const char* n : names)
    message += std::string("--b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n") +
               "Content-Disposition: attachment; filename=\"" + n + "\"\r\n\r\nSGk=\r\n";
  message += "--b--\r\n";
  const int32_t h = Import(message);
  ASSERT_EQ(MimeGetMessagePartCount(h), 6);
  mkdir(dir.File("out").c_str(), 0700);
  // Three of the five are written; ".." and "." are skipped without failing the call.
  EXPECT_EQ(MimeExtractAllFilesA(h, dir.File("out").c_str(), 0), 3);
  EXPECT_EQ(ReadFileBytes(dir.File("out/escape.txt")), "Hi");
  EXPECT_EQ(ReadFileBytes(dir.File("out/absolute.txt")), "Hi");
  EXPECT_EQ(ReadFileBytes(dir.File("out/win.txt")), "Hi");
  // Without a target name, the current directory receives the last component only.
  const std::string cwd = get_current_dir_name();
  mkdir(dir.File("cwd").c_str(), 0700);
  // Two levels deep on purpose: followed literally, "../../escape.txt" would lead from cwd/inner
  // to the top of the temporary directory, where the access check below looks for it.
  mkdir(dir.File("cwd/inner").c_str(), 0700);
  ASSERT_EQ(chdir(dir.File("cwd/inner").c_str()), 0);
  MimeSetMessagePart(h, 1);
  EXPECT_EQ(MimeExtractFileA(h, nullptr), 1);
  // Part 4 is the one named "..". Extracted singly, it is an error, where the whole-message call
  // just passed over it.
  MimeSetMessagePart(h, 4);
  EXPECT_EQ(MimeExtractFileA(h, nullptr), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_FILE_NAME);
  // The working directory is shared by the whole process, so it is put back before the results are
  // checked.
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("cwd/inner/escape.txt")), "Hi");
  EXPECT_NE(access(dir.File("escape.txt").c_str(), F_OK), 0);
  // -1 marks a failed call; 0 would be a valid count of files.
  EXPECT_EQ(MimeExtractAllFilesA(h, dir.File("nowhere").c_str(), 0), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_DIRECTORY_NOT_FOUND);
}

// A uuencoded attachment is extracted whole only when its data end with the "end" line;
// otherwise the bytes found are written and the extraction reports the file as not decoded.
TEST_F(AttachTest, UuencodedAttachmentsNeedTheirEndLine) {
  struct Case {
    const char* what;
    const char* body;
    int32_t result;
    uint32_t error;
    const char* written;  // nullptr: no file
  };
  // "#" announces three bytes and "86)C" decodes to "abc": the values 24, 22, 9 and 35 are its 24
  // bits in groups of six. The "`" line has length zero and closes the data, but "end" must still
  // follow. Without a begin line no data are recognised, so no file appears.
  const Case cases[] = {
      {"complete", "begin 644 a.txt\r\n#86)C\r\n`\r\nend\r\n", 1, 0, "abc"},
      {"no end line", "begin 644 a.txt\r\n#86)C\r\n`\r\n", 0, QZ_ERROR_FILE_NOT_DECODED, "abc"},
      {"cut after the data", "begin 644 a.txt\r\n#86)C\r\n", 0, QZ_ERROR_FILE_NOT_DECODED, "abc"},
      {"another line in place of end", "begin 644 a.txt\r\n#86)C\r\n`\r\nfin\r\n", 0,
       QZ_ERROR_FILE_NOT_DECODED, "abc"},
      {"no begin line", "#86)C\r\n`\r\nend\r\n", 0, QZ_ERROR_FILE_NOT_DECODED, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    const int32_t h = Import(std::string("Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n") +
                             "--b\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Transfer-Encoding: uuencode\r\n"
                             "Content-Disposition: attachment; filename=\"a.txt\"\r\n\r\n" +
                             c.body + "--b--\r\n");
    ASSERT_EQ(MimeGetMessagePartCount(h), 2) << c.what;
    MimeSetMessagePart(h, 1);
    // A new target for each case, uu0 to uu4, so a file left by an earlier case cannot pass for
    // the result of a later one.
    const std::string target = dir.File("uu" + std::to_string(n++));
    EXPECT_EQ(MimeExtractFileA(h, target.c_str()), c.result) << c.what;
    EXPECT_EQ(MimeGetLastError(), c.error) << c.what;
    if (c.written)
      EXPECT_EQ(ReadFileBytes(target), c.written) << c.what;
    else
      EXPECT_NE(access(target.c_str(), F_OK), 0) << c.what;
  }
}

// A name of 260 bytes or more is no attachment name: not listed, not found, not
// extracted by the whole-message extraction, even when its last component is short.
TEST_F(AttachTest, OverlongNamesAreNoAttachmentNames) {
  // 300 characters, a slash and "long.txt" make 309 bytes, over the limit, although the last
  // component alone would be a good file name.
  const std::string longName = std::string(300, 'd') + "/long.txt";
  const int32_t h = Import(
      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"short.txt\"\r\n\r\none\r\n"
      "--b\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"" + longName +
      "\"\r\n\r\ntwo\r\n--b--\r\n");
  ASSERT_EQ(MimeGetMessagePartCount(h), 3);
  // A null list with room for 0 asks for the count alone.
  EXPECT_EQ(MimeEnumAttachmentsA(h, nullptr, 0), 1);
  EXPECT_EQ(MimeFindAttachmentA(h, longName.c_str()), -1);
  mkdir(dir.File("all").c_str(), 0700);
  EXPECT_EQ(MimeExtractAllFilesA(h, dir.File("all").c_str(), 0), 1);
  EXPECT_EQ(ReadFileBytes(dir.File("all/short.txt")), "one");
  EXPECT_NE(access(dir.File("all/long.txt").c_str(), F_OK), 0);
  // Extracting the part under its own name finds no name to use.
  const std::string cwd = get_current_dir_name();
  mkdir(dir.File("here").c_str(), 0700);
  ASSERT_EQ(chdir(dir.File("here").c_str()), 0);
  MimeSetMessagePart(h, 2);
  EXPECT_EQ(MimeExtractFileA(h, nullptr), 0);
  // Taken at once and judged after the working directory is restored.
  const uint32_t error = MimeGetLastError();
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_EQ(error, QZ_ERROR_INVALID_FILE_NAME);
  EXPECT_NE(access(dir.File("here/long.txt").c_str(), F_OK), 0);
}

// Extracting a part by number: a number that names no part fails and says so.
TEST_F(AttachTest, ExtractingByPartNumberReportsAPartThatIsNotThere) {
  const int32_t h = MimeCreateMessage();
  ASSERT_EQ(MimeAttachDataA(h, "hi", 2, "a.txt", "text/plain", 0), 1);
  // The message has parts 0 to 2, so 3 is one past the end. -2 is refused as well: of the negative
  // numbers, -1 has a meaning of its own, the search by name.
  const struct {
    int32_t part;
    int32_t result;
    uint32_t error;
  } cases[] = {{2, 1, 0}, {3, 0, QZ_ERROR_INVALID_MESSAGE_PART}, {-2, 0, QZ_ERROR_INVALID_MESSAGE_PART}};
  for (const auto& c : cases) {
    // Cleared for each case, so an error left from the case before cannot be mistaken for this
    // one's.
    MimeSetLastError(0);
    // Adding 10 keeps the file name free of a minus sign: part 2 goes to "part12" and part -2 to
    // "part8".
    const std::string target = dir.File("part" + std::to_string(c.part + 10));
    EXPECT_EQ(MimeExtractFileExA(h, c.part, nullptr, target.c_str(), 0), c.result) << c.part;
    EXPECT_EQ(MimeGetLastError(), c.error) << c.part;
  }
  EXPECT_EQ(ReadFileBytes(dir.File("part12")), "hi");
}

TEST_F(AttachTest, EnumeratesAttachmentNames) {
  const int32_t h = MimeCreateMessage();
  MimeAttachDataA(h, "1", 1, "one.txt", "text/plain", 0);
  MimeAttachDataA(h, "2", 1, "two.bin", "application/octet-stream", 0);
  const char* names[4];
  EXPECT_EQ(MimeEnumAttachmentsA(h, nullptr, 0), 2);
  // With room for one name the call returns 1, the number stored, not the two that exist.
  ASSERT_EQ(MimeEnumAttachmentsA(h, names, 1), 1);
  EXPECT_STREQ(names[0], "one.txt");
  const char16_t* wide[4];
  ASSERT_EQ(MimeEnumAttachmentsW(h, wide, 4), 2);
  EXPECT_EQ(std::u16string(wide[1]), u"two.bin");
}

}  // namespace
}  // namespace vigil::test
