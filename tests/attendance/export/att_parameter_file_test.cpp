// The ".att" parameter file: a round trip, the older form, a truncated file, texts cut
// to their fields.
#include "attendance/export/att_parameter_file.h"

#include "no_permission_override.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vigil {
namespace {

// Array elements get values that count up or down (readers 10 to 18, doors 20 to 28, field kinds
// 28 to 19), so a shifted or swapped element shows in a comparison. The user texts hold Chinese
// characters to cover text beyond ASCII.
AttParameters Sample() {
  AttParameters p;
  AttendanceSettings& s = p.settings;
  s.yearStr = 2024, s.yearEnd = 2024, s.monthStr = 5, s.monthEnd = 6, s.dayStr = 10, s.dayEnd = 2;
  s.yymmdd = 13, s.hhmm = 4, s.gregorian = 1, s.nodeCode = 2, s.itemSpace = 12, s.wgFormat = 3;
  for (int i = 0; i < 8; ++i) s.punchSymbols[i] = wxString::Format("K%d", i);
  s.weekTable = "SMTWTFS";
  s.leadingStr = "<", s.fallingStr = ">";
  for (int i = 0; i < 5; ++i) s.userStr[i] = wxString::FromUTF8("字串") + wxString::Format("%d", i);
  s.fileName = "ATT_YYYYMMDD.TXT", s.filePath = "/srv/payroll/";
  s.fixFileName = 1, s.fixFilePath = 1, s.checkSymbol = 1, s.symbol = "'", s.fileHead = "TA";
  s.checkRowNum = 1, s.checkSortUser = 1, s.checkAutoText = 1, s.autoTextTime = 75, s.checkImmText = 1;
  s.checkNoYear = 1, s.checkOnlyLatch = 1, s.checkFileYYYYMM = 1, s.checkDepartment = 1, s.checkReader = 1;
  for (int i = 0; i < 9; ++i) s.selReader[i] = 10 + i, p.doorIndex[i] = 20 + i;
  for (int i = 0; i < 6; ++i) s.lunchStart[i] = 100 + i, s.lunchStop[i] = 200 + i;
  s.selDepartment = 321;
  for (int i = 0; i < 10; ++i) s.recordOrder[i] = 28 - i;
  s.checkAutoTextRep = 1, s.autoTextTimeRep = 45, s.ansiUtf8 = 2;
  return p;
}

// The fields the file holds, as one comparable text.
std::string Describe(const AttParameters& p) {
  // Joins the fields into one text, so that a single EXPECT_EQ compares them and prints both sides
  // on a difference. A field added to the file has to be added here as well, or the tests will not
  // notice its loss.
  const AttendanceSettings& s = p.settings;
  wxString t = wxString::Format("%d %d %d %d %d %d %d %d %d %d %d %d|", s.yearStr, s.yearEnd, s.monthStr,
                                s.monthEnd, s.dayStr, s.dayEnd, s.yymmdd, s.hhmm, s.gregorian, s.nodeCode,
                                s.itemSpace, s.wgFormat);
  for (const wxString& k : s.punchSymbols) t += k + "|";
  t += s.weekTable + "|" + s.leadingStr + "|" + s.fallingStr + "|";
  for (const wxString& u : s.userStr) t += u + "|";
  t += s.fileName + "|" + s.filePath + "|" + s.symbol + "|" + s.fileHead + "|";
  const int flags[] = {s.fixFileName, s.fixFilePath, s.checkSymbol, s.checkRowNum, s.checkSortUser,
                       s.checkAutoText, s.autoTextTime, s.checkImmText, s.checkNoYear, s.checkOnlyLatch,
                       s.checkFileYYYYMM, s.checkDepartment, s.checkReader, s.selDepartment,
                       s.checkAutoTextRep, s.autoTextTimeRep, s.ansiUtf8};
  for (int f : flags) t += wxString::Format("%d ", f);
  for (int i = 0; i < 9; ++i) t += wxString::Format("r%d d%d ", s.selReader[i], p.doorIndex[i]);
  for (int i = 0; i < 6; ++i) t += wxString::Format("l%d-%d ", s.lunchStart[i], s.lunchStop[i]);
  for (int k : s.recordOrder) t += wxString::Format("o%d ", k);
  return t.utf8_string();
}

TEST(AttParameterFile, RoundTrip) {
  test::TempDir dir;
  const wxString path = wxString::FromUTF8(dir.File("layout.att"));
  wxString error;
  ASSERT_TRUE(SaveAttParameterFile(path, Sample(), error)) << error;
  // The full form is 2156 bytes: the 2152 of the older form and four more for the encoding.
  EXPECT_EQ(test::ReadFileBytes(dir.File("layout.att")).size(), 2156u);
  AttParameters loaded;
  ASSERT_TRUE(LoadAttParameterFile(path, loaded, error)) << error;
  EXPECT_EQ(Describe(loaded), Describe(Sample()));
}

TEST(AttParameterFile, FieldsAtTheirOffsets) {
  const std::string bytes = EncodeAttParameters(Sample());
  // Reads the low two bytes of a little-endian number, enough for values below 65536: 2024 is
  // stored as E8 07, giving 0xE8 | 0x07 << 8. The casts keep a byte from 0x80 upward from being
  // taken as negative.
  auto at32 = [&bytes](size_t offset) {
    return static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8;
  };
  EXPECT_EQ(at32(0), 2024);
  // The twelfth number lies at 11 * 4 = 44, right before the texts that begin at 48.
  EXPECT_EQ(at32(44), 3);              // card form
  // Texts take two bytes a character, low byte first. The length 4 is needed because the literal
  // contains zero bytes, and it is split in two because "\00" would be read as a single octal
  // escape.
  EXPECT_EQ(bytes.substr(48, 4), std::string("K\0" "0\0", 4));   // ATT_DUTYON
  EXPECT_EQ(bytes.substr(96, 4), std::string("K\0" "4\0", 4));   // ATT_BREAK_OUT
  // File order differs from array order: element 2 lies at 192, behind element 4 at 96.
  EXPECT_EQ(bytes.substr(192, 4), std::string("K\0" "2\0", 4));  // ATT_OVT_ON
  EXPECT_EQ(at32(1916), 1);            // immediate export
  EXPECT_EQ(at32(2024), 321);          // department
  EXPECT_EQ(at32(2028), 28);           // first field kind
  EXPECT_EQ(at32(2152), 2);            // encoding
}

TEST(AttParameterFile, OlderFormLoadsAndKeepsTheEncoding) {
  test::TempDir dir;
  // Cutting the last four bytes leaves out the encoding, which is how the older form ends.
  const std::string bytes = EncodeAttParameters(Sample()).substr(0, 2152);
  test::WriteFileBytes(dir.File("old.att"), bytes);
  AttParameters loaded;
  // Differs from the 2 in Sample, so the comparison shows that loading an older file leaves the
  // caller's encoding alone instead of setting or clearing it.
  loaded.settings.ansiUtf8 = 1;
  wxString error;
  ASSERT_TRUE(LoadAttParameterFile(wxString::FromUTF8(dir.File("old.att")), loaded, error)) << error;
  AttParameters expected = Sample();
  expected.settings.ansiUtf8 = 1;
  EXPECT_EQ(Describe(loaded), Describe(expected));
}

TEST(AttParameterFile, WrongLengthIsRefusedAndChangesNothing) {
  test::TempDir dir;
  const std::string whole = EncodeAttParameters(Sample());
  // 2152 and 2156 are the two accepted lengths, so the cases sit just beside them: 2151, 2153 and
  // 2157, along with an empty file and a short one.
  for (size_t length : {size_t(0), size_t(100), size_t(2151), size_t(2153), size_t(2157)}) {
    std::string bytes = whole.substr(0, std::min(length, whole.size()));
    // Adds one zero byte for 2157, which is longer than the whole file; the shorter cases already
    // have their length.
    bytes.resize(length, '\0');
    test::WriteFileBytes(dir.File("cut.att"), bytes);
    AttParameters params;
    // Taken before the load to show that a refused file leaves the caller's parameters untouched,
    // with no half-filled fields.
    const std::string before = Describe(params);
    wxString error;
    EXPECT_FALSE(LoadAttParameterFile(wxString::FromUTF8(dir.File("cut.att")), params, error)) << length;
    EXPECT_NE(error.Find("cut.att"), wxNOT_FOUND) << error;
    EXPECT_EQ(Describe(params), before) << length;
  }
}

// A file that may not be written (read-only) is refused and left as it was; it is not
// replaced by a new file put in its place.
TEST(AttParameterFile, ReadOnlyFileIsRefusedAndChangesNothing) {
  test::TempDir dir;
  const std::string old = "the operator's read-only parameters";
  test::WriteFileBytes(dir.File("fixed.att"), old);
  ASSERT_EQ(0, ::chmod(dir.File("fixed.att").c_str(), 0444));
  wxString error;
  {
    // Mode bits do not hold back a process running as root, so the refusal needs that privilege
    // out of the way. The braces end this before the chmod and the second save.
    test::NoPermissionOverride readOnlyForRoot;
    EXPECT_FALSE(SaveAttParameterFile(wxString::FromUTF8(dir.File("fixed.att")), Sample(), error));
  }
  EXPECT_NE(error.Find("fixed.att"), wxNOT_FOUND) << error;
  EXPECT_EQ(old, test::ReadFileBytes(dir.File("fixed.att")));
  struct stat st {};
  ASSERT_EQ(0, ::stat(dir.File("fixed.att").c_str(), &st));
  // A new file renamed into this place would usually carry other mode bits, so the unchanged 0444
  // helps to show that the file was not replaced. The mask 07777 drops the file type.
  EXPECT_EQ(0444u, st.st_mode & 07777);
  // Writable, the same file is written.
  ASSERT_EQ(0, ::chmod(dir.File("fixed.att").c_str(), 0644));
  EXPECT_TRUE(SaveAttParameterFile(wxString::FromUTF8(dir.File("fixed.att")), Sample(), error)) << error;
  EXPECT_EQ(2156u, test::ReadFileBytes(dir.File("fixed.att")).size());
}

TEST(AttParameterFile, LongTextsAreCutToTheirFields) {
  AttParameters p = Sample();
  AttendanceSettings& s = p.settings;
  // Uncut, 40 characters of two bytes would run from offset 48 to 127 and overwrite the text at
  // 96. That is why the neighbours are checked at the end.
  s.punchSymbols[0] = wxString('k', 40);
  s.leadingStr = wxString('l', 80);
  s.userStr[4] = wxString('u', 80);
  s.fileName = wxString('n', 300);
  s.filePath = wxString('p', 300);
  s.symbol = wxString('s', 40);
  const std::string bytes = EncodeAttParameters(p);
  // The size stays fixed however long the texts are; a longer file would be refused on loading.
  ASSERT_EQ(bytes.size(), 2156u);
  AttParameters loaded;
  wxString error;
  ASSERT_TRUE(DecodeAttParameters(bytes, loaded, error));
  // 11 of the 40 characters remain. The other texts have their own limits: 29, 249 for the file
  // name and 99 for the path.
  EXPECT_EQ(loaded.settings.punchSymbols[0], wxString('k', 11));
  EXPECT_EQ(loaded.settings.leadingStr, wxString('l', 29));
  EXPECT_EQ(loaded.settings.userStr[4], wxString('u', 29));
  EXPECT_EQ(loaded.settings.fileName, wxString('n', 249));
  EXPECT_EQ(loaded.settings.filePath, wxString('p', 99));
  EXPECT_EQ(loaded.settings.symbol, wxString('s', 29));
  // The neighbours of the cut fields are intact.
  EXPECT_EQ(loaded.settings.punchSymbols[1], "K1");
  EXPECT_EQ(loaded.settings.fallingStr, ">");
  EXPECT_EQ(loaded.settings.fixFileName, 1);
  EXPECT_EQ(loaded.settings.fileHead, "TA");
}

}  // namespace
}  // namespace vigil
