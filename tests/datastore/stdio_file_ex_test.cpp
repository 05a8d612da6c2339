// Reading and writing text files in their three encodings, byte for byte.
#include "datastore/files/stdio_file_ex.h"

#include "no_permission_override.h"
#include "platform/codepage.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace vigil {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Drives CStdioFileEx through real files in a temporary folder and compares exact bytes or decoded
// lines. The reading tests write bytes, open the file and collect lines until ReadString returns
// false; the writing tests choose a form with PrepareForWriting, or with SetCodePage and
// SetWriteBom, and then read the raw bytes back. Further tests cover refused and replacing opens,
// file positions, UTF-16 detection and error codes. The fixtures share one base that sets the
// legacy code page, because the ANSI results depend on that global setting.
wxString U8(const std::string& utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }

// Gives the encoded units without a mark; callers put kBom16 in front where the file needs one.
std::string Utf16Le(const std::u16string& text) {
  std::string out;
  AppendUtf16Le(out, text);
  return out;
}

// The marks are two and three bytes long, and these lengths enter the positions worked out in the
// tests below.
const std::string kBom16 = "\xFF\xFE";
const std::string kBom8 = "\xEF\xBB\xBF";

// Every test runs with the default legacy page, CP950, and restores what it found.
class TextFileTest : public ::testing::Test {
 protected:
  // The page belongs to the whole process, not to one file object, so a test that changes it would
  // affect later tests if TearDown did not put it back.
  void SetUp() override {
    m_savedPage = AnsiCodePage();
    SetAnsiCodePage("CP950");
  }
  void TearDown() override { SetAnsiCodePage(m_savedPage); }

  // Writes the bytes to a file and returns its lines as ReadString gives them. The checks are
  // EXPECT because a function returning a value cannot use ASSERT.
  std::vector<wxString> ReadAll(const std::string& bytes, int codePage) {
    WriteFileBytes(m_dir.File("in.txt"), bytes);
    CStdioFileEx file;
    file.SetCodePage(codePage);
    EXPECT_TRUE(file.Open(m_dir.File("in.txt"),
                          CStdioFileEx::modeRead | CStdioFileEx::typeText |
                              CStdioFileEx::shareDenyNone));
    std::vector<wxString> lines;
    wxString line;
    while (file.ReadString(line)) lines.push_back(line);
    // The call that ends the loop must also empty the line, so a caller never takes the previous
    // line for a new one.
    EXPECT_TRUE(line.empty());
    return lines;
  }

  TempDir m_dir;
  std::string m_savedPage;
};

// One file and the lines it must give. The page -1 means the configured legacy page, CP950 here.
struct ReadCase {
  const char* name;
  std::string bytes;
  int codePage;
  std::vector<std::string> lines;  // UTF-8
};

class ReadForms : public TextFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadForms, ReturnsEachLineWithoutItsEnd) {
  const ReadCase& c = GetParam();
  std::vector<wxString> expected;
  for (const std::string& line : c.lines) expected.push_back(U8(line));
  EXPECT_EQ(ReadAll(c.bytes, c.codePage), expected);
}

// A final line end opens no further line, so "\n\r\n" gives two empty lines, not three. Of a run
// of CRs before an LF, one belongs to the line end: "c\r\r\n" reads as "c\r". A UTF-16 mark
// overrides the code page, and broken input becomes U+FFFD instead of failing the read. Some
// literals are split in two because a following b would be taken as another digit of the hex
// escape.
INSTANTIATE_TEST_SUITE_P(
    TextFile, ReadForms,
    ::testing::Values(
        ReadCase{"Utf8WithoutMarkKeepsFirstCharacters", "\xE4\xB8\xAD\xE6\x96\x87\r\nabc\n",
                 65001, {"中文", "abc"}},
        ReadCase{"Utf8MarkIsSkipped", kBom8 + "\xE4\xB8\xAD\xE6\x96\x87\r\nx", 65001,
                 {"中文", "x"}},
        ReadCase{"Utf16ReadWhateverTheCodePage", kBom16 + Utf16Le(u"中\r\nx"), -1, {"中", "x"}},
        ReadCase{"Utf16UnderUtf8CodePage", kBom16 + Utf16Le(u"中\r\nx\n"), 65001, {"中", "x"}},
        ReadCase{"Utf16SurrogatePair", kBom16 + Utf16Le(u"a\U0001F600b\n"), -1, {"a😀b"}},
        ReadCase{"Utf16LoneLastByte", kBom16 + Utf16Le(u"ab") + "x", -1, {"ab\xEF\xBF\xBD"}},
        ReadCase{"AnsiCp950", "\xA4\xA4\xA4\xE5\r\n\xA3\xE1", -1, {"中文", "€"}},
        ReadCase{"AnsiCutDoubleByteCharacter", "A\xA4\n", -1, {"A\xEF\xBF\xBD"}},
        ReadCase{"InvalidUtf8BecomesReplacement", "a\xFF" "b\n", 65001, {"a\xEF\xBF\xBD" "b"}},
        ReadCase{"MixedLineEnds", "a\r\nb\nc\r\r\nd", 65001, {"a", "b", "c\r", "d"}},
        ReadCase{"Utf16MixedLineEnds", kBom16 + Utf16Le(u"a\r\nb\nc\r\r\nd"), -1,
                 {"a", "b", "c\r", "d"}},
        ReadCase{"EmptyLinesAreLines", "\n\r\n", 65001, {"", ""}},
        ReadCase{"EmptyFile", "", 65001, {}},
        ReadCase{"MarkOnlyUtf16", kBom16, -1, {}},
        ReadCase{"MarkOnlyUtf8", kBom8, 65001, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag utf16 stands apart from the page because the mark, not the page number, makes a file
// UTF-16.
struct LongLineCase {
  const char* name;
  int codePage;
  bool utf16;
  size_t characters;
};

class LongLines : public TextFileTest, public ::testing::WithParamInterface<LongLineCase> {};

// Longer than any line buffer and than one read-ahead block, with multibyte
// characters crossing every block boundary.
TEST_P(LongLines, AreReturnedWhole) {
  const LongLineCase& c = GetParam();
  std::u16string text;
  // Each third character takes several bytes in UTF-8 and in CP950, so characters do not line up
  // with block sizes. In UTF-8, 70001 characters make 23334 * 3 + 46667 = 116669 bytes, well past
  // 64 KB.
  for (size_t i = 0; i < c.characters; ++i) text.push_back(i % 3 == 0 ? u'中' : u'a' + i % 26);
  std::string bytes;
  if (c.utf16) {
    bytes = kBom16 + Utf16Le(text + u"\r\nend");
  } else if (c.codePage == 65001) {
    bytes = Utf8FromUtf16(text) + "\r\nend";
  } else {
    bytes = AnsiFromUtf16(text) + "\r\nend";
  }
  const std::vector<wxString> lines = ReadAll(bytes, c.codePage);
  // The short second line shows that reading goes on at the right place after the long one.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].length(), c.characters);
  // Compared inside EXPECT_TRUE, a mismatch does not print tens of thousands of characters.
  EXPECT_TRUE(lines[0] == FromU16(text));
  EXPECT_EQ(lines[1], "end");
}

INSTANTIATE_TEST_SUITE_P(TextFile, LongLines,
                         ::testing::Values(LongLineCase{"Utf8", 65001, false, 10000},
                                           LongLineCase{"Ansi", -1, false, 10000},
                                           LongLineCase{"Utf16", -1, true, 10000},
                                           LongLineCase{"Utf8BeyondReadAhead", 65001, false, 70001},
                                           LongLineCase{"Utf16BeyondReadAhead", -1, true, 70001}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Form { kUtf8, kUtf8Marked, kUtf16, kAnsi };

// Describes the bytes around a boundary; the test itself puts as much filler before them as the
// boundary needs.
struct BoundaryCase {
  const char* name;
  Form form;
  std::string tail;  // encoded bytes placed across a read boundary
  // Counted in bytes, also for UTF-16, where it has to be even: 2 cuts a surrogate pair between
  // its halves.
  size_t split;      // bytes of `tail` before the boundary
  std::vector<std::string> lines;  // UTF-8; the first follows a line of filler 'x'
};

class ReadBoundaries : public TextFileTest, public ::testing::WithParamInterface<BoundaryCase> {};

// A character, a surrogate pair or a CR LF pair cut by a read boundary (at 4 KB, at
// the end of the 64 KB read-ahead, and at a later one) still reads as if whole.
TEST_P(ReadBoundaries, SplitSequencesReadWhole) {
  const BoundaryCase& c = GetParam();
  const bool utf16 = c.form == Form::kUtf16;
  const std::string mark = utf16 ? kBom16 : c.form == Form::kUtf8Marked ? kBom8 : "";
  const size_t unit = utf16 ? 2 : 1;
  for (size_t boundary : {size_t{4096}, size_t{65536}, size_t{3 * 65536}}) {
    SCOPED_TRACE(boundary);
    // The mark and the first `split` bytes of the tail take part of the room. For the marked emoji
    // case at 4096 that leaves 4096 - 3 - 3 = 4090 letters; for the UTF-16 pair it leaves (4096 -
    // 2 - 2) / 2 = 2046.
    const size_t fillerChars = (boundary - mark.size() - c.split) / unit;
    const std::u16string filler(fillerChars, u'x');
    const std::string bytes = mark + (utf16 ? Utf16Le(filler) : std::string(fillerChars, 'x')) + c.tail;
    // Proves that the cut really falls on the boundary; an odd split in a UTF-16 case would be
    // rounded away above and fail here.
    ASSERT_EQ(bytes.size() - c.tail.size() + c.split, boundary);
    std::vector<wxString> expected;
    for (const std::string& line : c.lines) expected.push_back(U8(line));
    // The filler has no line end, so it joins the first line of the tail. An expected first line
    // of "" therefore means the filler alone.
    expected.front() = FromU16(filler) + expected.front();
    // UTF-16 cases are read with 65001 too, since their mark decides the form.
    const std::vector<wxString> lines = ReadAll(bytes, c.form == Form::kAnsi ? -1 : 65001);
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i] == expected[i]) << i;
  }
}

// A CR that is the last byte before a boundary cannot be judged until the next byte is known: it
// goes when an LF follows and stays in the line when a z follows. The CR CR LF cases cut after the
// first and after the second CR, and both must give "\r".
INSTANTIATE_TEST_SUITE_P(
    TextFile, ReadBoundaries,
    ::testing::Values(
        BoundaryCase{"Utf8ThreeBytesAfterOne", Form::kUtf8, "\xE4\xB8\xAD\nz", 1, {"中", "z"}},
        BoundaryCase{"Utf8ThreeBytesAfterTwo", Form::kUtf8, "\xE4\xB8\xAD\nz", 2, {"中", "z"}},
        BoundaryCase{"Utf8FourBytesAfterThree", Form::kUtf8Marked, "\xF0\x9F\x98\x80\r\nz", 3,
                     {"😀", "z"}},
        BoundaryCase{"Utf8CrLf", Form::kUtf8, "\r\nz", 1, {"", "z"}},
        BoundaryCase{"Utf8CrLfMarked", Form::kUtf8Marked, "\r\nz\r\n", 1, {"", "z"}},
        BoundaryCase{"Utf8CrCrLf", Form::kUtf8, "\r\r\nz", 1, {"\r", "z"}},
        BoundaryCase{"Utf8CrCrLfSecond", Form::kUtf8, "\r\r\nz", 2, {"\r", "z"}},
        BoundaryCase{"Utf8LoneCrStays", Form::kUtf8, "\rz\n", 1, {"\rz"}},
        BoundaryCase{"Utf16SurrogatePair", Form::kUtf16, Utf16Le(u"\U0001F600\nz"), 2, {"😀", "z"}},
        BoundaryCase{"Utf16CrLf", Form::kUtf16, Utf16Le(u"\r\nz"), 2, {"", "z"}},
        BoundaryCase{"Utf16CrCrLf", Form::kUtf16, Utf16Le(u"\r\r\nz\n"), 4, {"\r", "z"}},
        BoundaryCase{"Utf16LineFeedFirst", Form::kUtf16, Utf16Le(u"\n中"), 0, {"", "中"}},
        BoundaryCase{"AnsiDoubleByte", Form::kAnsi, "\xA4\xA4\r\nz", 1, {"中", "z"}},
        BoundaryCase{"AnsiCrLf", Form::kAnsi, "\xA4\xA4\r\n\xA4\xE5", 3, {"中", "文"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  // The value passed to PrepareForWriting: 1 is UTF-8, 2 is UTF-8 with a mark, and 0 or an unknown
  // number is the legacy page.
  int ansiUtf8;
  std::string bytes;
};

class WriteForms : public TextFileTest, public ::testing::WithParamInterface<WriteCase> {};

// Two writes: the mark comes only before the first, at position 0. Characters the
// legacy page cannot hold (é, and the emoji as one character) become '#'.
TEST_P(WriteForms, WritesTheSettingsForm) {
  const WriteCase& c = GetParam();
  const std::string path = m_dir.File("out.txt");
  {
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite |
                                    CStdioFileEx::typeText | CStdioFileEx::shareDenyNone));
    // The form is chosen after Open but before the first write, which is when the mark would be
    // written.
    PrepareForWriting(file, c.ansiUtf8);
    ASSERT_TRUE(file.WriteString(U8("A中é€😀\r\n")));
    ASSERT_TRUE(file.WriteString("z\r\n"));
    ASSERT_TRUE(file.Close());
  }
  EXPECT_EQ(ReadFileBytes(path), c.bytes);
}

const std::string kUtf8Body = "A\xE4\xB8\xAD\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\nz\r\n";
// CP950 has its own code for the euro sign, A3 E1, so that character survives while its two
// neighbours are replaced.
const std::string kAnsiBody = "A\xA4\xA4#\xA3\xE1#\r\nz\r\n";

INSTANTIATE_TEST_SUITE_P(TextFile, WriteForms,
                         ::testing::Values(WriteCase{"Ansi", 0, kAnsiBody},
                                           WriteCase{"Utf8", 1, kUtf8Body},
                                           WriteCase{"Utf8WithMark", 2, kBom8 + kUtf8Body},
                                           WriteCase{"OtherValueIsAnsi", 7, kAnsiBody}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ANSI form is written in the configured legacy page, whatever iconv name it
// was configured by, also one whose number is not a "CPnnn" name iconv knows.
TEST_F(TextFileTest, AnsiFormFollowsTheConfiguredCodePage) {
  struct PageCase {
    const char* iconvName;
    std::string bytes;  // of "中日\r\n"
  };
  // Two names of the Chinese page must give the same bytes, and likewise two names of the Japanese
  // one. Both characters exist in both pages, so no '#' appears.
  for (const PageCase& c : {PageCase{"CP936", "\xD6\xD0\xC8\xD5\r\n"},
                            PageCase{"GBK", "\xD6\xD0\xC8\xD5\r\n"},
                            PageCase{"WINDOWS-31J", "\x92\x86\x93\xFA\r\n"},
                            PageCase{"IBM943", "\x92\x86\x93\xFA\r\n"}}) {
    SCOPED_TRACE(c.iconvName);
    // Changed on each pass; TearDown restores the page that was there before the test.
    SetAnsiCodePage(c.iconvName);
    const std::string path = m_dir.File("ansi.txt");
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite));
    PrepareForWriting(file, 0);
    EXPECT_TRUE(file.WriteString(U8("中日\r\n")));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(path), c.bytes);
  }
}

// -1 and 0 (the "ANSI" page) and 1 (the "OEM" page) are the configured legacy page,
// 65001 is UTF-8, any other number is that Windows code page; each reads back.
TEST_F(TextFileTest, CodePageNumbersChooseThePage) {
  struct NumberCase {
    int codePage;
    std::string bytes;  // of "中\r\n"
  };
  // The same character has different bytes in each page, A4 A4 in 950, D6 D0 in 936 and 92 86 in
  // 932, so the bytes show which page was used.
  for (const NumberCase& c : {NumberCase{-1, "\xA4\xA4\r\n"}, NumberCase{0, "\xA4\xA4\r\n"},
                              NumberCase{1, "\xA4\xA4\r\n"}, NumberCase{936, "\xD6\xD0\r\n"},
                              NumberCase{932, "\x92\x86\r\n"},
                              NumberCase{65001, "\xE4\xB8\xAD\r\n"}}) {
    SCOPED_TRACE(c.codePage);
    const std::string path = m_dir.File("page.txt");
    CStdioFileEx out;
    out.SetCodePage(c.codePage);
    // Keeps a mark out of the 65001 file, whose expected bytes are the character and the line end
    // alone.
    out.SetWriteBom(false);
    ASSERT_TRUE(out.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite));
    EXPECT_TRUE(out.WriteString(U8("中\r\n")));
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(ReadFileBytes(path), c.bytes);
    // Reads the expected bytes rather than the written file, so reading is checked on its own.
    const std::vector<wxString> lines = ReadAll(c.bytes, c.codePage);
    EXPECT_EQ(lines, std::vector<wxString>{U8("中")});
  }
}

TEST_F(TextFileTest, AppendingAtALaterPositionAddsNoMark) {
  const std::string path = m_dir.File("append.txt");
  WriteFileBytes(path, kBom8 + "a\r\n");
  CStdioFileEx file;
  // modeNoTruncate keeps the contents that modeCreate would otherwise empty.
  ASSERT_TRUE(file.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeNoTruncate |
                                  CStdioFileEx::modeWrite));
  // Form 2 asks for a mark, but the write starts at 6, the mark's three bytes plus "a\r\n", so
  // none is added in the middle of the file.
  PrepareForWriting(file, 2);
  EXPECT_EQ(file.SeekToEnd(), 6);
  ASSERT_TRUE(file.WriteString("b\r\n"));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadFileBytes(path), kBom8 + "a\r\nb\r\n");
}

TEST_F(TextFileTest, CreateWithoutNoTruncateEmptiesTheFile) {
  const std::string path = m_dir.File("trunc.txt");
  WriteFileBytes(path, "old contents\r\n");
  CStdioFileEx file;
  ASSERT_TRUE(file.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite));
  // The settings also take effect when made after Open, as long as nothing has been written yet.
  file.SetCodePage(65001);
  file.SetWriteBom(false);
  ASSERT_TRUE(file.WriteString("new"));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadFileBytes(path), "new");
}

// Callers remember where they stopped reading and come back to it later.
struct RefusedOpenCase {
  const char* name;
  // The permission bits set on the file before the refused open is tried.
  unsigned mode;  // of the file that is there, another user's
  unsigned flags;
  // The errno value that Open must hand back through its last argument.
  int error;
};

class RefusedOpens : public TextFileTest, public ::testing::WithParamInterface<RefusedOpenCase> {};

// An open for writing that is refused changes no byte of the file that is there: every
// check comes before the file is emptied, a replacement included. Also no temporary file
// is left beside it.
TEST_P(RefusedOpens, LeaveTheFileThatIsThere) {
  // Giving a file to another owner needs root, so other users skip the test rather than fail it.
  if (::geteuid() != 0) GTEST_SKIP() << "files of another owner are made by root";
  const RefusedOpenCase& c = GetParam();
  const std::string path = m_dir.File("export.txt");
  const std::string before(900, 'x');
  WriteFileBytes(path, before);
  constexpr unsigned kNobody = 65534;
  // Owner and mode are set up before the override is dropped, because the process could not change
  // them afterwards.
  ASSERT_EQ(0, ::chown(path.c_str(), kNobody, kNobody));
  ASSERT_EQ(0, ::chmod(path.c_str(), c.mode));
  int error = 0;
  {
    // Lives just for the open, so the checks below run after it has ended.
    test::NoPermissionOverride asAnotherUser;
    CStdioFileEx file;
    EXPECT_FALSE(file.Open(path, c.flags, &error));
  }
  EXPECT_EQ(c.error, error);
  EXPECT_EQ(ReadFileBytes(path), before);
  // Counts the entries of the folder: the export file and nothing else.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}));
}

constexpr unsigned kExport = CStdioFileEx::modeReadWrite | CStdioFileEx::modeCreate | CStdioFileEx::modePrivate;
// Mode 0666 lets anyone write, so the EPERM comes from modePrivate and not from the permission
// bits. With 0644 another user may not write the file, yet a rename over it would need rights on
// the folder alone; a replacing open must therefore check the file itself to give EACCES.
INSTANTIATE_TEST_SUITE_P(
    TextFile, RefusedOpens,
    ::testing::Values(
        RefusedOpenCase{"PrivateOverAFileOpenToAll", 0666, kExport, EPERM},
        RefusedOpenCase{"PrivateReplacementOverAFileOpenToAll", 0666, kExport | CStdioFileEx::modeReplace, EPERM},
        RefusedOpenCase{"ReplacementOfAFileThatMayNotBeWritten", 0644,
                        CStdioFileEx::modeWrite | CStdioFileEx::modeCreate | CStdioFileEx::modeReplace, EACCES}),
    [](const auto& info) { return std::string(info.param.name); });

// A replacing open writes beside the file: the file is replaced only at Commit, and a
// file given up (Close, or the object's end) stays as it was.
TEST_F(TextFileTest, AReplacementTakesThePlaceOfTheFileOnlyWhenCommitted) {
  const std::string path = m_dir.File("out.txt");
  const unsigned flags = CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::modeReplace;
  for (const bool commit : {false, true}) {
    // Written afresh on each pass, so the committed pass does not depend on the one before.
    WriteFileBytes(path, "old contents\r\n");
    {
      CStdioFileEx file;
      file.SetCodePage(65001);
      file.SetWriteBom(false);
      ASSERT_TRUE(file.Open(path, flags));
      ASSERT_TRUE(file.WriteString("new"));
      // The old contents are still visible under the path after a successful write, since the new
      // text is not there before Commit.
      EXPECT_EQ(ReadFileBytes(path), "old contents\r\n") << "nothing replaced while writing";
      if (commit) {
        EXPECT_TRUE(file.Commit());
      } else {
        // Close without Commit succeeds and drops the new text; giving up is not an error.
        EXPECT_TRUE(file.Close());
      }
    }
    EXPECT_EQ(ReadFileBytes(path), commit ? "new" : "old contents\r\n");
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(m_dir.Path()), {})) << "no temporary file left";
  }
}

TEST_F(TextFileTest, PositionAfterReadIsTheLogicalOne) {
  const std::string path = m_dir.File("pos.txt");
  // The mark takes bytes 0 to 2, "first\r\n" ends at 10, "second\n" at 17 and "third" at 22; the
  // positions below follow from this.
  WriteFileBytes(path, kBom8 + "first\r\nsecond\nthird");
  CStdioFileEx file;
  file.SetCodePage(65001);
  ASSERT_TRUE(file.Open(path, CStdioFileEx::modeRead));
  wxString line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "first");
  // The position counts the bytes of the lines handed out, including mark and line end, not the
  // bytes already read ahead, which here could be the whole small file.
  const int64_t position = file.GetPosition();
  EXPECT_EQ(position, 10);
  EXPECT_EQ(file.GetLength(), 22);
  ASSERT_TRUE(file.Close());

  // A position is a plain byte offset, so it stays valid after closing and opening the file again.
  ASSERT_TRUE(file.Open(path, CStdioFileEx::modeRead));
  EXPECT_EQ(file.Seek(position, CStdioFileEx::begin), position);
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "second");
  // Back to the start: the mark is skipped again.
  EXPECT_EQ(file.Seek(0, CStdioFileEx::begin), 0);
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "first");
  // Five bytes before the end, 22 - 5 = 17, is where "third" starts; the seek must also discard
  // what was read ahead.
  EXPECT_EQ(file.Seek(-5, CStdioFileEx::end), 17);
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "third");
  EXPECT_FALSE(file.ReadString(line));
}

// A file opened for reading and writing: the write lands at the logical position,
// not after the read-ahead.
TEST_F(TextFileTest, WriteAfterReadLandsAtTheReadPosition) {
  const std::string path = m_dir.File("rw.txt");
  WriteFileBytes(path, "aaa\nbbb\nccc\n");
  CStdioFileEx file;
  file.SetCodePage(65001);
  file.SetWriteBom(false);
  ASSERT_TRUE(file.Open(path, CStdioFileEx::modeReadWrite));
  wxString line;
  ASSERT_TRUE(file.ReadString(line));
  // The logical position after the first line is 4, so the write covers bytes 4 to 6. At the end
  // of the read-ahead it would have been appended after byte 12 instead.
  ASSERT_TRUE(file.WriteString("BBB"));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadFileBytes(path), "aaa\nBBB\nccc\n");
}

// The UTF-8 forms must return the text unchanged, while the legacy form loses what CP950 cannot
// hold: ü, ï and the emoji each come back as one '#'.
TEST_F(TextFileTest, WrittenFormsReadBack) {
  const wxString text = U8("名單 ünïcode 😀");
  for (int form : {0, 1, 2}) {
    SCOPED_TRACE(form);
    const std::string path = m_dir.File("back.txt");
    CStdioFileEx out;
    ASSERT_TRUE(out.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite));
    PrepareForWriting(out, form);
    ASSERT_TRUE(out.WriteString(text + "\r\n"));
    ASSERT_TRUE(out.Close());
    CStdioFileEx in;
    // One page number reads both UTF-8 forms, because a mark at the start is skipped.
    in.SetCodePage(form == 0 ? -1 : 65001);
    ASSERT_TRUE(in.Open(path, CStdioFileEx::modeRead));
    wxString line;
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line, form == 0 ? U8("名單 #n#code #") : text);
  }
}

struct MarkCase {
  const char* name;
  // When false no file is written, so the path does not exist.
  bool create;
  std::string bytes;
  bool utf16;
};

class Utf16Detection : public TextFileTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(Utf16Detection, LooksAtTheFirstTwoBytes) {
  const MarkCase& c = GetParam();
  const std::string path = m_dir.File("mark.bin");
  if (c.create) WriteFileBytes(path, c.bytes);
  // The static check works from the path alone and answers false for a file that is missing.
  EXPECT_EQ(CStdioFileEx::IsUtf16File(path), c.utf16);
  CStdioFileEx file;
  // Open must succeed exactly when the file exists; the content, even an empty one, does not
  // matter.
  ASSERT_EQ(file.Open(path, CStdioFileEx::modeRead), c.create);
  EXPECT_EQ(file.IsUnicode(), c.utf16);
}

// The first two bytes must be FF FE. A big-endian mark, a single FF and the UTF-8 mark do not
// count.
INSTANTIATE_TEST_SUITE_P(TextFile, Utf16Detection,
                         ::testing::Values(MarkCase{"LittleEndianMark", true, "\xFF\xFE", true},
                                           MarkCase{"WithText", true, "\xFF\xFE" "a\0", true},
                                           MarkCase{"BigEndianMark", true, "\xFE\xFF" "\0a", false},
                                           MarkCase{"OneByte", true, "\xFF", false},
                                           MarkCase{"Empty", true, "", false},
                                           MarkCase{"Utf8Mark", true, kBom8, false},
                                           MarkCase{"Missing", false, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, OpenForWritingNeverReadsAsUtf16) {
  const std::string path = m_dir.File("u16.txt");
  WriteFileBytes(path, kBom16 + Utf16Le(u"a\n"));
  CStdioFileEx file;
  // Without modeNoTruncate the file would be emptied, and the result would say nothing about a
  // mark that is present.
  ASSERT_TRUE(file.Open(path, CStdioFileEx::modeWrite | CStdioFileEx::modeCreate |
                                  CStdioFileEx::modeNoTruncate));
  EXPECT_FALSE(file.IsUnicode());
}

// One object goes through all the failures in turn, so each refused open must leave it closed and
// ready for another try.
TEST_F(TextFileTest, FailuresCarryTheSystemError) {
  CStdioFileEx file;
  int error = 0;
  EXPECT_FALSE(file.Open(m_dir.File("missing.txt"), CStdioFileEx::modeRead, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(file.Open(m_dir.Path(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite,
                         &error));
  EXPECT_EQ(error, EISDIR);
  // A folder given as a file to read is refused, not read as an empty file.
  error = 0;
  // Linux lets a folder be opened for reading and fails at the first read, so Open has to look at
  // the type of the file itself.
  EXPECT_FALSE(file.Open(m_dir.Path(), CStdioFileEx::modeRead, &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_FALSE(file.IsOpen());

  // Starts with old text to show that a read on a closed file empties the line as well as
  // returning false.
  wxString line = "stale";
  EXPECT_FALSE(file.ReadString(line));
  EXPECT_TRUE(line.empty());
  EXPECT_FALSE(file.WriteString("x"));
  EXPECT_EQ(file.LastError(), EBADF);
}

// A read that fails inside a line (a pulled stick, a share gone away) fails the line:
// the part read so far is not handed out as a whole last line. The failing reader is
// the kernel's view of this process's memory: a page of text without a line end,
// then a page of the same mapping beyond the end of its file, whose read gives EIO.
TEST_F(TextFileTest, ReadErrorInsideALineFailsTheRead) {
  const long page = ::sysconf(_SC_PAGESIZE);
  const int fd = ::memfd_create("text", 0);
  ASSERT_GE(fd, 0);
  const std::string text(page, 'a');
  ASSERT_EQ(::write(fd, text.data(), text.size()), page);
  // The file is one page long but two are mapped. Touching the second page directly would raise
  // SIGBUS, while reading it through /proc/self/mem returns an error instead. The mapping keeps
  // the file alive after its descriptor is closed.
  void* map = ::mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  ASSERT_NE(map, MAP_FAILED);

  CStdioFileEx file;
  file.SetCodePage(65001);
  ASSERT_TRUE(file.Open("/proc/self/mem", CStdioFileEx::modeRead));
  // In /proc/self/mem the offset is the address, so the seek below lands on the first letter of
  // the mapped page.
  const auto address = static_cast<int64_t>(reinterpret_cast<uintptr_t>(map));
  ASSERT_EQ(file.Seek(address, CStdioFileEx::begin), address);
  wxString line = "stale";
  // The first page holds no line end, so the reader must go on into the second page, where it
  // fails. Returning the letters read so far would look like a last line without an end.
  EXPECT_FALSE(file.ReadString(line));
  EXPECT_TRUE(line.empty());
  EXPECT_EQ(file.LastError(), EIO);
  // Closed before the pages are unmapped, so the file object no longer refers to them.
  file.Close();
  ::munmap(map, 2 * page);
}

// The end of the file leaves no error behind, so a caller tells it from a failure
// even after an earlier call failed.
TEST_F(TextFileTest, EndOfFileIsNotAnError) {
  const std::string path = m_dir.File("end.txt");
  WriteFileBytes(path, "a\r\nb");
  CStdioFileEx file;
  ASSERT_TRUE(file.Open(path, CStdioFileEx::modeRead));
  // The file is open for reading, so this write fails and leaves an error that the reads below
  // must clear.
  EXPECT_FALSE(file.WriteString("x"));
  EXPECT_NE(file.LastError(), 0);
  wxString line;
  int lines = 0;
  while (file.ReadString(line)) ++lines;
  // The "b" at the end counts as a line although no line end follows it.
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(file.LastError(), 0);
}

TEST_F(TextFileTest, FullDiskFailsTheWrite) {
  CStdioFileEx file;
  // Linux's /dev/full opens normally and answers writes with ENOSPC. The failure must come from
  // WriteString itself, before any Close.
  ASSERT_TRUE(file.Open("/dev/full", CStdioFileEx::modeWrite));
  EXPECT_FALSE(file.WriteString("lost\r\n"));
  EXPECT_EQ(file.LastError(), ENOSPC);
}

TEST_F(TextFileTest, UnknownCodePageIsAnError) {
  const std::string path = m_dir.File("x.txt");
  WriteFileBytes(path, "abc\n");
  CStdioFileEx file;
  // Neither SetCodePage nor Open rejects the number; the error appears at the first conversion, in
  // reading and in writing alike.
  file.SetCodePage(12345);
  ASSERT_TRUE(file.Open(path, CStdioFileEx::modeReadWrite));
  wxString line;
  EXPECT_FALSE(file.ReadString(line));
  EXPECT_EQ(file.LastError(), EINVAL);
  // Even plain ASCII is refused under an unknown page, and the file keeps its bytes.
  EXPECT_FALSE(file.WriteString("abc"));
  EXPECT_EQ(file.LastError(), EINVAL);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadFileBytes(path), "abc\n");
}

// The number is 0 where the name yields no Windows code page number.
struct PageNameCase {
  const char* iconvName;
  int number;
};

// The letter case of the name does not matter, as cp936 shows. Digits alone are not enough: IBM850
// gives 850, but IBM943 and WINDOWS-31J give 0, like BIG5 and a bare CP.
TEST_F(TextFileTest, LocaleAnsiCodePageComesFromTheConfiguredPage) {
  for (const PageNameCase& c : {PageNameCase{"CP950", 950}, PageNameCase{"cp936", 936},
                                PageNameCase{"WINDOWS-1252", 1252}, PageNameCase{"BIG5", 0},
                                PageNameCase{"WINDOWS-31J", 0}, PageNameCase{"IBM943", 0},
                                PageNameCase{"IBM850", 850},
                                PageNameCase{"UTF-8", 0}, PageNameCase{"CP", 0}}) {
    SCOPED_TRACE(c.iconvName);
    SetAnsiCodePage(c.iconvName);
    EXPECT_EQ(GetLocaleAnsiCodePage(), c.number);
  }
}

}  // namespace
}  // namespace vigil
