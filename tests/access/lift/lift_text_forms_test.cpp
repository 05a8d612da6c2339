// The "FloorAccess" and "LiftFloor" text forms: exact lines, round trips with non-ASCII
// names and labels in both encodings, and imports of damaged or out-of-range files.
#include "access/lift/floor_access_text.h"
#include "access/lift/lift_floor_text.h"
#include "platform/codepage.h"
#include "platform/utf16_field.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

// Splits at CRLF and keeps only what a CRLF ends: "a\r\nb" gives just "a". A count of lines
// therefore also checks that the last line of a written file is terminated.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

class LiftTextForms : public ::testing::Test {
 protected:
  // The ANSI code page is set through free functions and outlives a test, so the page found here
  // is saved and TearDown puts it back. The csv form depends on it: with another page set, the
  // CP950 bytes looked for in the round trip would not be there.
  void SetUp() override {
    m_savedPage = AnsiCodePage();
    SetAnsiCodePage("CP950");
  }
  void TearDown() override { SetAnsiCodePage(m_savedPage); }
  wxString Path(const std::string& name) { return wxString::FromUTF8(m_tmp.File(name)); }

  TempDir m_tmp;
  std::string m_savedPage;
};

// User 7 with floors 1, 2 and 64; user 12345 with floor 17.
FloorTable SampleTable(size_t users) {
  FloorTable table(users);
  table.Set(7, 1, true);
  table.Set(7, 2, true);
  table.Set(7, 64, true);
  // Users index the table from 0, so address 12345 needs at least 12346 entries; the check keeps
  // Set inside a smaller table.
  if (users > 12345) table.Set(12345, 17, true);
  return table;
}

TEST(FloorTableLayout, FloorsAreBitsOfTheUsersEntry) {
  FloorTable table(kUserFloorTableUsers);
  table.Set(0, 1, true);
  table.Set(3, 17, true);
  table.Set(5, 64, true);
  // An entry is 8 bytes, and floor f of user u is bit (f-1)%8 of byte u*8+(f-1)/8. User 3, floor
  // 17 gives byte 24+2=26, bit 0 (0x01); user 5, floor 64 gives byte 40+7=47, bit 7 (0x80). The
  // size checked below follows from this: 20000 users times 8 bytes.
  EXPECT_EQ(0x01, table.Bytes()[0]);
  EXPECT_EQ(0x01, table.Bytes()[26]);
  EXPECT_EQ(0x80, table.Bytes()[47]);
  table.Set(5, 64, false);
  EXPECT_FALSE(table.HasAnyFloor(5));
  EXPECT_EQ(160000u, table.Bytes().size());
}

TEST_F(LiftTextForms, FloorAccessTextAndCsvLinesOfUser7) {
  const FloorTable table = SampleTable(kUserFloorTableUsers);
  TextFormError error;
  // The same call writes both forms, and the file name's extension picks the separators. The 5000
  // limits the users written, so user 12345 of the sample gets no line here.
  ASSERT_TRUE(WriteFloorAccessText(Path("FloorAccess.txt"), table, 5000, error)) << error.Describe();
  ASSERT_TRUE(WriteFloorAccessText(Path("FloorAccess.csv"), table, 5000, error)) << error.Describe();
  const auto text = Lines(ReadFileBytes(m_tmp.File("FloorAccess.txt")));
  const auto csv = Lines(ReadFileBytes(m_tmp.File("FloorAccess.csv")));
  // One header line and 5000 user lines. Users start at 0, so user n stands at index n+1: user 7
  // at index 8 and user 4999 at index 5000.
  ASSERT_EQ(5001u, text.size());
  ASSERT_EQ(5001u, csv.size());
  EXPECT_EQ("Num :1234 5678 9012 3456 7890 1234 5678 9012 3456 7890 1234 5678 9012 3456 7890 1234", text[0]);
  EXPECT_EQ("Num ,1234,5678,9012,3456,7890,1234,5678,9012,3456,7890,1234,5678,9012,3456,7890,1234", csv[0]);
  std::string middle;
  // A line holds 16 groups of 4 floors. Floors 1 and 2 fall in the first group and floor 64 is the
  // last character of the sixteenth, which leaves 14 empty groups between them.
  for (int g = 0; g < 14; ++g) middle += " ....";
  EXPECT_EQ("0007:YY.." + middle + " ...Y", text[8]);
  std::string csvMiddle = middle;
  for (char& c : csvMiddle) c = c == ' ' ? ',' : c;
  EXPECT_EQ("0007,YY.." + csvMiddle + ",...Y", csv[8]);
  EXPECT_EQ("4999:.... .... .... .... .... .... .... .... .... .... .... .... .... .... .... ....",
            text[5000]);
}

TEST_F(LiftTextForms, FloorAccessRoundTripsIncludingFiveDigitAddresses) {
  for (const char* name : {"rt.txt", "rt.csv"}) {
    const FloorTable table = SampleTable(kLiftFloorArrayUsers);
    TextFormError error;
    ASSERT_TRUE(WriteFloorAccessText(Path(name), table, 20000, error)) << error.Describe();
    // Addresses are padded to four digits but grow to five from 10000 on. Searching with the CRLF
    // in front proves that the line begins with the whole number rather than holding it somewhere
    // else.
    EXPECT_NE(std::string::npos, ReadFileBytes(m_tmp.File(name)).find("\r\n12345"));
    FloorTable back(kLiftFloorArrayUsers);
    // The file is written for 20000 users, so user 30000 has no line in it. The comparison of the
    // whole tables below passes only if the import also clears users the file doesn't mention.
    back.Set(30000, 3, true);  // beyond the file: cleared by the import
    FloorAccessSkipped skipped;
    ASSERT_TRUE(ReadFloorAccessText(Path(name), back, skipped, error)) << error.Describe();
    EXPECT_EQ(table.Bytes(), back.Bytes()) << name;
    EXPECT_EQ(0u, skipped.lines);
  }
}

TEST_F(LiftTextForms, FloorAccessLinesOutsideTheTableAreSkipped) {
  std::string file = "Num :header\r\n";
  file += "0001:Y... .... .... .... .... .... .... .... .... .... .... .... .... .... .... ....\r\n";
  // The table's addresses run from 0 to 19999, so 20000 is the first one beyond it. Such a line is
  // passed over and the reading goes on, as the line of user 19999 further down shows.
  file += "20000:YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY\r\n";
  file += "-0001:YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY YYYY\r\n";
  file += "note: no number here\r\n";
  file += "19999:...Y .... .... .... .... .... .... .... .... .... .... .... .... .... .... ...Y\r\n";
  file += "\r\n";
  file += "0002:Y... .... .... .... .... .... .... .... .... .... .... .... .... .... .... ....\r\n";
  WriteFileBytes(m_tmp.File("range.txt"), file);
  FloorTable table(kUserFloorTableUsers);
  FloorAccessSkipped skipped;
  TextFormError error;
  ASSERT_TRUE(ReadFloorAccessText(Path("range.txt"), table, skipped, error)) << error.Describe();
  EXPECT_EQ(2u, skipped.lines);
  EXPECT_EQ(3, skipped.firstLine);
  EXPECT_TRUE(table.Allowed(1, 1));
  EXPECT_TRUE(table.Allowed(19999, 4));
  EXPECT_TRUE(table.Allowed(19999, 64));
  EXPECT_FALSE(table.HasAnyFloor(2)) << "the empty line ends the reading";
}

TEST_F(LiftTextForms, DamagedFloorAccessFileChangesNothing) {
  const std::string full =
      "0001:Y... .... .... .... .... .... .... .... .... .... .... .... .... .... .... ....\r\n";
  const struct {
    const char* what;
    std::string bytes;
    int line;
  } cases[] = {
      {"short line", "Num :\r\n" + full + "0002:Y... ....\r\n", 3},
      {"cut in the middle", "Num :\r\n" + full.substr(0, 40), 2},
      {"empty file", "", 1},
  };
  for (const auto& c : cases) {
    WriteFileBytes(m_tmp.File("bad.txt"), c.bytes);
    FloorTable table(kUserFloorTableUsers);
    // User 9 has no line in these files, and a successful import would clear this floor. Its
    // survival shows that a failed import leaves the table alone, even when a good line came
    // before the damaged one.
    table.Set(9, 9, true);
    FloorAccessSkipped skipped;
    TextFormError error;
    EXPECT_FALSE(ReadFloorAccessText(Path("bad.txt"), table, skipped, error)) << c.what;
    EXPECT_EQ(c.line, error.line) << c.what << ": " << error.Describe();
    EXPECT_TRUE(table.Allowed(9, 9)) << c.what;
  }
}

LiftFloorSet SampleLift() {
  LiftFloorSet set;
  // Lifts count from 0 in memory and from 1 in the file, so 6 is written as 07. Labels are shifted
  // the same way: labels[63] belongs to floor 64.
  set.lift = 6;
  // The defaults must go in before the fields below, which replace some of them. Floors that get
  // no label of their own keep the default, such as FL33, and the expected lines rely on that.
  FillDefaultLiftRecord(set.record, 6);
  StoreU16Field(set.record.name, wxString::FromUTF8("東棟電梯"));
  set.record.area = 3;
  set.record.node = 17;
  set.record.subNode = 2;
  set.record.flags = 1;
  StoreU16Field(set.record.labels[0], wxString::FromUTF8("大廳"));
  StoreU16Field(set.record.labels[1], wxString::FromUTF8("二樓"));
  StoreU16Field(set.record.labels[63], wxString::FromUTF8("頂樓"));
  set.floors.Set(7, 1, true);
  set.floors.Set(7, 2, true);
  set.floors.Set(7, 64, true);
  set.floors.Set(40000, 33, true);
  return set;
}

void ExpectSameLift(const LiftFloorSet& want, const LiftFloorSet& got) {
  EXPECT_EQ(want.lift, got.lift);
  EXPECT_EQ(LoadU16Field(want.record.name), LoadU16Field(got.record.name));
  // This compares the raw record, so bytes behind the end of a name or label count as well as the
  // visible text. The name is compared separately above so that a difference there is reported as
  // text.
  EXPECT_EQ(0, std::memcmp(&want.record, &got.record, sizeof want.record));
  EXPECT_TRUE(want.floors.Bytes() == got.floors.Bytes());
}

TEST_F(LiftTextForms, LiftFloorLinesAreWrittenInUtf8) {
  TextFormError error;
  ASSERT_TRUE(WriteLiftFloorText(Path("LiftFloor07.txt"), SampleLift(), 65536, error)) << error.Describe();
  const auto lines = Lines(ReadFileBytes(m_tmp.File("LiftFloor07.txt")));
  // One lift line, four label lines of 16 floors and two user lines. The limit is 65536 users, but
  // users without a floor get no line, so just users 7 and 40000 appear.
  ASSERT_EQ(7u, lines.size());
  EXPECT_EQ("EANF,07,東棟電梯,3,17,2,1,  #Elevator ID,Name,Area,Node,Subnode,Flags", lines[0]);
  EXPECT_EQ("L0116,大廳,二樓,FL3,FL4,FL5,FL6,FL7,FL8,FL9,FL10,FL11,FL12,FL13,FL14,FL15,FL16,"
            "  #Floor 01 ~ 16 Label Name",
            lines[1]);
  EXPECT_EQ("L4964,", lines[4].substr(0, 6));
  // A user line lists the labels of the allowed floors, not their numbers: floors 1, 2 and 64 come
  // out as the three names given in SampleLift, while floor 33 of user 40000 comes out under its
  // default label.
  EXPECT_EQ("U00007,大廳,二樓,頂樓,", lines[5]);
  EXPECT_EQ("U40000,FL33,", lines[6]);
}

TEST_F(LiftTextForms, LiftFloorRoundTripsNonAsciiNamesInBothEncodings) {
  for (const char* name : {"LiftFloor07.txt", "LiftFloor07.csv"}) {
    const LiftFloorSet written = SampleLift();
    TextFormError error;
    ASSERT_TRUE(WriteLiftFloorText(Path(name), written, 65536, error)) << error.Describe();
    LiftFloorSet back;
    LiftFloorImport result;
    ASSERT_TRUE(ReadLiftFloorText(Path(name), back, result, error)) << name << ": " << error.Describe();
    EXPECT_EQ(LiftFloorForm::kLiftFloor, result.form);
    ExpectSameLift(written, back);
  }
  // The csv form is in the ANSI code page (CP950 here), not UTF-8.
  const std::string csv = ReadFileBytes(m_tmp.File("LiftFloor07.csv"));
  EXPECT_EQ(std::string::npos, csv.find("東棟電梯"));
  EXPECT_NE(std::string::npos, csv.find(*EncodeCodePage("CP950", u"東棟電梯", '?')));
}

TEST_F(LiftTextForms, LiftFloorUtf8FileWithMarkIsRead) {
  // The byte order mark makes this csv file read as UTF-8 instead of the ANSI code page. The
  // literal is split after the mark because a hex escape takes in all hex digits that follow, and
  // the E and A of "EANF" are hex digits.
  WriteFileBytes(m_tmp.File("marked.csv"), "\xEF\xBB\xBF" "EANF,02,Süd,0,5,0,1,\r\nusers\r\nU00003,FL2,\r\n");
  LiftFloorSet set;
  // The file has no label lines, so the FL2 of its user line can be matched only against the
  // default labels put into the record here.
  FillDefaultLiftRecord(set.record, 0);
  LiftFloorImport result;
  TextFormError error;
  ASSERT_TRUE(ReadLiftFloorText(Path("marked.csv"), set, result, error)) << error.Describe();
  EXPECT_EQ("Süd", LoadU16Field(set.record.name).ToStdString(wxConvUTF8));
  EXPECT_EQ(1, set.lift);
  EXPECT_TRUE(set.floors.Allowed(3, 2));
}

TEST_F(LiftTextForms, ALiftNameEndsAtItsFirstBlank) {
  // The part of the name after the blank is dropped without shifting the fields behind it: the
  // node is still read as 5.
  WriteFileBytes(m_tmp.File("named.txt"), "EANF,03,East Lift,0,5,0,1,\r\n");
  LiftFloorSet set;
  FillDefaultLiftRecord(set.record, 0);
  LiftFloorImport result;
  TextFormError error;
  ASSERT_TRUE(ReadLiftFloorText(Path("named.txt"), set, result, error)) << error.Describe();
  EXPECT_EQ("East", LoadU16Field(set.record.name));
  EXPECT_EQ(2, set.lift);
  EXPECT_EQ(5, set.record.node);
}

TEST_F(LiftTextForms, LiftFloorUserLinesMatchLabelsExactly) {
  WriteFileBytes(m_tmp.File("users.txt"),
                 "EANF,07,East,0,3,0,1,\r\n"
                 "no labels\r\n"
                 "U00007,FL1,FL2,FL64,\r\n"
                 "U00008,fl1,FL3,,\r\n"
                 "U70000,FL1,\r\n"
                 "X00009,FL1,\r\n");
  LiftFloorSet set;
  FillDefaultLiftRecord(set.record, 6);
  // In this form a user line replaces that user's floors as a whole, while users without a line
  // keep theirs. The "FloorAccess" form differs: there, users without a line are cleared.
  set.floors.Set(8, 40, true);  // replaced by the line of user 8
  set.floors.Set(9, 5, true);   // user 9 has no line: kept
  LiftFloorImport result;
  TextFormError error;
  ASSERT_TRUE(ReadLiftFloorText(Path("users.txt"), set, result, error)) << error.Describe();
  EXPECT_TRUE(set.floors.Allowed(7, 1) && set.floors.Allowed(7, 2) && set.floors.Allowed(7, 64));
  EXPECT_FALSE(set.floors.Allowed(8, 1)) << "fl1 matches no label";
  EXPECT_TRUE(set.floors.Allowed(8, 3));
  EXPECT_FALSE(set.floors.Allowed(8, 40));
  EXPECT_TRUE(set.floors.Allowed(9, 5));
  EXPECT_EQ(1u, result.skippedUsers);
  EXPECT_EQ(5, result.firstSkippedLine);
}

// The first line after the lift line that is no label line ends the label lines and is
// read no further, also when it is a user line; after four label lines every line may
// be a user line.
TEST_F(LiftTextForms, TheLineThatEndsTheLabelLinesIsNotAUserLine) {
  std::string labels;
  for (int g = 1; g <= 64; g += 16) {
    // The digits after the L are the first and last floor of the group, two each: g = 17 gives
    // L1732.
    labels += "L" + wxString::Format("%02d%02d", g, g + 15).ToStdString() + ",";
    for (int f = g; f < g + 16; ++f) labels += "FL" + std::to_string(f) + ",";
    labels += "\r\n";
  }
  const struct {
    const char* what;
    std::string labelLines;
    bool user7Read;
  } cases[] = {
      {"no label line", "", false},
      {"one label line", labels.substr(0, labels.find("\r\n") + 2), false},
      {"four label lines", labels, true},
  };
  for (const auto& c : cases) {
    WriteFileBytes(m_tmp.File("ends.txt"), "EANF,07,East,0,3,0,1,\r\n" + c.labelLines +
                                               "U00007,FL1,\r\n"
                                               "U00008,FL2,\r\n");
    LiftFloorSet set;
    FillDefaultLiftRecord(set.record, 6);
    // Floor 40 tells whether the line of user 7 was applied. If it was, the line replaces this
    // floor with floor 1; if the line was used up as the end of the label lines, floor 40 stays
    // and floor 1 is not set.
    set.floors.Set(7, 40, true);
    LiftFloorImport result;
    TextFormError error;
    ASSERT_TRUE(ReadLiftFloorText(Path("ends.txt"), set, result, error)) << c.what << ": " << error.Describe();
    EXPECT_EQ(c.user7Read, set.floors.Allowed(7, 1)) << c.what;
    EXPECT_EQ(!c.user7Read, set.floors.Allowed(7, 40)) << c.what;
    EXPECT_TRUE(set.floors.Allowed(8, 2)) << c.what;
  }
}

// A label line after the first whose number names no group of floors takes the group
// of the line before.
TEST_F(LiftTextForms, ALaterLabelLineOfNoGroupReusesTheGroupBefore) {
  std::string text = "EANF,07,East,0,3,0,1,\r\nL1732,";
  for (int f = 17; f <= 32; ++f) text += "a" + std::to_string(f) + ",";
  // L9999 falls back on floors 17 to 32, so the b labels overwrite the a labels just read. User
  // lines are matched against the final labels: b17 gives floor 17, while a18 no longer matches
  // anything. As the first label line, the same number makes the import fail instead.
  text += "\r\nL9999,";
  for (int f = 17; f <= 32; ++f) text += "b" + std::to_string(f) + ",";
  text += "\r\nusers\r\nU00007,b17,a18,\r\n";
  WriteFileBytes(m_tmp.File("groups.txt"), text);
  LiftFloorSet set;
  FillDefaultLiftRecord(set.record, 6);
  // Kept to show that the fallback goes to the group before and not to the first group of floors.
  const wxString firstLabel = LoadU16Field(set.record.labels[0]);
  LiftFloorImport result;
  TextFormError error;
  ASSERT_TRUE(ReadLiftFloorText(Path("groups.txt"), set, result, error)) << error.Describe();
  EXPECT_EQ("b17", LoadU16Field(set.record.labels[16]));
  EXPECT_EQ("b32", LoadU16Field(set.record.labels[31]));
  EXPECT_EQ(firstLabel, LoadU16Field(set.record.labels[0]));
  EXPECT_TRUE(set.floors.Allowed(7, 17));
  EXPECT_FALSE(set.floors.Allowed(7, 18)) << "a18 was replaced by b18";
}

TEST_F(LiftTextForms, LiftLineValuesAreBroughtIntoRange) {
  const struct {
    const char* line;
    int lift, area, node, subNode;
  } cases[] = {
      {"EANF,00,A,2,0,17,1,", 0, 2, 1, 1},
      {"EANF,37,A,16,255,16,1,", 0, 0, 1, 16},
      {"F,36,A,x15,2 54,,1,", 35, 15, 254, 0},
  };
  for (const auto& c : cases) {
    WriteFileBytes(m_tmp.File("lift.txt"), std::string(c.line) + "\r\n");
    LiftFloorSet set;
    LiftFloorImport result;
    TextFormError error;
    ASSERT_TRUE(ReadLiftFloorText(Path("lift.txt"), set, result, error)) << c.line;
    EXPECT_EQ(c.lift, set.lift) << c.line;
    EXPECT_EQ(c.area, set.record.area) << c.line;
    EXPECT_EQ(c.node, set.record.node) << c.line;
    EXPECT_EQ(c.subNode, set.record.subNode) << c.line;
  }
}

TEST_F(LiftTextForms, LiftFloorImportTakesTheFloorAccessForm) {
  FloorTable table = SampleTable(kUserFloorTableUsers);
  TextFormError error;
  ASSERT_TRUE(WriteFloorAccessText(Path("FloorAccess.txt"), table, 20000, error));
  LiftFloorSet set;
  // User 30000 lies beyond the addresses this form was written for, and the import still has to
  // clear the entry.
  set.floors.Set(30000, 1, true);
  // The "FloorAccess" form carries no lift data, so the record must come through byte for byte
  // unchanged.
  const LiftRecord before = set.record;
  LiftFloorImport result;
  ASSERT_TRUE(ReadLiftFloorText(Path("FloorAccess.txt"), set, result, error)) << error.Describe();
  EXPECT_EQ(LiftFloorForm::kFloorAccess, result.form);
  EXPECT_TRUE(set.floors.Allowed(7, 64));
  EXPECT_TRUE(set.floors.Allowed(12345, 17));
  EXPECT_FALSE(set.floors.HasAnyFloor(30000));
  EXPECT_EQ(0, std::memcmp(&before, &set.record, sizeof before));
}

TEST_F(LiftTextForms, UnknownOrDamagedLiftFloorFileChangesNothing) {
  const struct {
    const char* what;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"other form", "Area#,Door#,Name\r\n", kFloorFormatError},
      {"empty", "", kFloorFormatError},
      {"bad label group", "EANF,01,A,0,1,0,1,\r\nL9999,a,b\r\n", "\"L9999\" names no group of 16 floors"},
      {"short label line", "EANF,01,A,0,1,0,1,\r\nL0116,a,b\r\n", "the line holds 2 floor labels, not 16"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(m_tmp.File("bad.txt"), c.bytes);
    // The sample is lift index 6 with its own name, whereas the label cases start with a valid
    // line for lift 01. If that line were stored before the label line failed, the comparison with
    // the second sample would show it.
    LiftFloorSet set = SampleLift();
    const LiftFloorSet before = SampleLift();
    LiftFloorImport result;
    TextFormError error;
    EXPECT_FALSE(ReadLiftFloorText(Path("bad.txt"), set, result, error)) << c.what;
    EXPECT_EQ(c.reason, error.reason.ToStdString(wxConvUTF8)) << c.what;
    ExpectSameLift(before, set);
  }
}

}  // namespace
}  // namespace vigil::test
