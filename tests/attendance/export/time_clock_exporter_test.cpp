// The exporter on records: the lines of the settings' layouts, the filters, the bounded
// table lookups, the working copy and its publication, and failures reported.
#include "attendance/export/time_clock_exporter.h"

#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "file_size_limit.h"
#include "no_permission_override.h"
#include "punch_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vigil {
namespace {

using test::ExamplePunch;
using test::FileLines;

class ExporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseTestProfile(dir);
    LoadAttendanceSettings(AppProfile(), settings);
    settings.itemSpace = 1;
    lookup.users[25] = test::MakeUser("A0025");
  }

  wxString Line(const EventRecord& record) {
    CTimeClockExporter exporter(settings, lookup);
    EXPECT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true)) << exporter.LastError();
    const std::optional<wxString> line = exporter.FormatLine(record);
    return line ? *line : wxString("<filtered>");
  }

  void SetSlots(std::initializer_list<int> kinds) {
    int i = 0;
    for (int k : kinds) settings.recordOrder[i++] = k;
    for (; i < 10; ++i) settings.recordOrder[i] = 6;
  }

  test::TempDir dir;
  AttendanceSettings settings;
  test::FakePunchLookup lookup;
};

TEST_F(ExporterTest, DefaultLayoutExampleLine) {
  EXPECT_EQ(Line(ExamplePunch()), "240510,0830,1,3,0000100002,A0025");

  settings.checkSymbol = 1;
  settings.checkRowNum = 1;
  CTimeClockExporter exporter(settings, lookup);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  ASSERT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
  ASSERT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
  ASSERT_TRUE(exporter.FinishOutputFile()) << exporter.LastError();
  EXPECT_EQ(exporter.FileName(), "20240510.txt");
  const std::vector<std::string> expected = {
      R"("001","240510","0830","1","3","0000100002","A0025")",
      R"("002","240510","0830","1","3","0000100002","A0025")"};
  EXPECT_EQ(FileLines(dir.File("data/20240510.txt")), expected);
  EXPECT_EQ(FileLines(dir.File("data/Tmp/20240510.txt")), expected);
}

TEST_F(ExporterTest, SkippedSlotsAndSeparators) {
  const struct {
    std::initializer_list<int> slots;
    int separator;
    const char* line;
  } cases[] = {
      {{6, 0, 1}, 1, ",240510,0830"},
      {{0, 6, 6, 1}, 1, "240510,0830"},
      {{0, 1, 3}, 3, "24051008303"},
      {{0, 1}, 4, "240510\t0830"},
      {{6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, 1, ""},
      {{19, 26, 23, 7, 11}, 0, "(M)11 001 0 000025 "},
  };
  for (const auto& c : cases) {
    SetSlots(c.slots);
    settings.itemSpace = c.separator;
    EXPECT_EQ(Line(ExamplePunch()), c.line);
  }
}

TEST_F(ExporterTest, FunctionCodeField) {
  SetSlots({2});
  const struct {
    uint8_t code, subFunc, subCode, extCode;
    const char* text;
  } cases[] = {
      {49, 1, 0, 0, "ON "}, {49, 0, 0, 0, "OFF"}, {49, 2, 0, 0, "Off"}, {49, 3, 0, 0, "On"},
      {49, 5, 0, 0, ""},    {50, 4, 0, 0, "Button Close(4)"}, {51, 2, 0, 0, "Button Open(2)"},
      {11, 0, 0, 1, "----"}, {11, 0, 0x20, 0, "2"}, {11, 0, 0x40, 0, "3"}, {11, 0, 0xE0, 0, "8"},
  };
  for (const auto& c : cases) {
    EventRecord r = ExamplePunch();
    auto* b = reinterpret_cast<uint8_t*>(&r);
    r.LOG_CODE = c.code;
    b[14] = c.subFunc;
    b[13] = c.subCode;
    b[15] = c.extCode;
    EXPECT_EQ(Line(r), c.text) << int(c.code) << " " << int(c.subFunc);
  }
}

TEST_F(ExporterTest, MealCodeTemperatureAndCarPlate) {
  SetSlots({24, 28});
  settings.itemSpace = 1;
  auto word = [](uint16_t v, bool complement) {
    EventRecord r = ExamplePunch();
    auto* b = reinterpret_cast<uint8_t*>(&r);
    const uint16_t w = complement ? static_cast<uint16_t>(~v) : 1;
    b[62] = v >> 8, b[63] = v & 0xFF, b[64] = w >> 8, b[65] = w & 0xFF;
    return r;
  };
  StoreU16Field(lookup.users[25].carPlate, "ABC-123");
  EXPECT_EQ(Line(word(7, true)), wxString::FromUTF8("餐碼:07,00.0"));
  EXPECT_EQ(Line(word(3650, true)), "ABC-123,36.5");
  EXPECT_EQ(Line(word(7, false)), "ABC-123,--.-");
}

// Table lookups stay inside their tables: a weekday byte outside 1..7, a weekday table
// shorter than seven characters, a department index of 500 or more and a shift group of
// 50 or more give empty texts and are never looked up.
TEST_F(ExporterTest, TableLookupsAreBounded) {
  SetSlots({16, 17, 18, 25});
  settings.itemSpace = 8;
  UserRecord& user = lookup.users[25];
  user.dep1 = 255;
  user.dep2 = 3;
  user.gender = 0xC0 | 0x10;  // first department 3 * 256 + 255, second 256 + 3
  user.dutyGroup = 50;
  EventRecord r = ExamplePunch();
  EXPECT_EQ(Line(r), "5:      :S259  :");
  r.weekday = 0;
  EXPECT_EQ(Line(r), ":      :S259  :");
  r.weekday = 8;
  EXPECT_EQ(Line(r), ":      :S259  :");
  r.weekday = 7;
  settings.weekTable = "71234";
  EXPECT_EQ(Line(r), ":      :S259  :");
  user.dep1 = 7;
  user.gender = 0x40;
  user.dutyGroup = 49;
  EXPECT_EQ(Line(r), ":D263  :S3    :Shift49");
  for (int index : lookup.askedDepartments) EXPECT_LT(index, 500);
  for (int index : lookup.askedDuties) EXPECT_LT(index, 50);
}

TEST_F(ExporterTest, FiltersLeaveNoLine) {
  EventRecord message = ExamplePunch();
  message.LOG_TYPE = 0;
  EventRecord alarm = ExamplePunch();
  alarm.LOG_CODE = 17;
  EventRecord damaged = ExamplePunch();  // completed from a crashed writer's fragment
  damaged.CTL_TYPE = kFragmentFill;
  for (const EventRecord& r : {message, alarm, damaged}) EXPECT_EQ(Line(r), "<filtered>");

  settings.checkReader = 1;
  settings.selReader[5] = 3;
  settings.selHdgCtl[5] = 2;
  EXPECT_EQ(Line(ExamplePunch()), "<filtered>");  // door 3 of area 0 is not selected
  lookup.huge = false;                            // the door alone decides
  EXPECT_NE(Line(ExamplePunch()), "<filtered>");

  settings.checkReader = 0;
  settings.checkDepartment = 1;
  settings.selDepartment = 256 + 7;
  EXPECT_EQ(Line(ExamplePunch()), "<filtered>");
  lookup.users[25].dep1 = 7;
  lookup.users[25].gender = 0x40;
  EXPECT_NE(Line(ExamplePunch()), "<filtered>");
}

TEST_F(ExporterTest, FileNamesAndByteOrderMark) {
  settings.fixFileName = 1;
  settings.fileName = "ATT_YYYYMMDD.TXT";
  settings.fileHead = "TA";
  settings.ansiUtf8 = 2;
  CTimeClockExporter exporter(settings, lookup);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, true, false));
    ASSERT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
    ASSERT_TRUE(exporter.FinishOutputFile());
  }
  EXPECT_EQ(exporter.FileName(), "TAATT_20240510.TXT");
  const std::string bytes = test::ReadFileBytes(dir.File("data/TAATT_20240510.TXT"));
  const std::string line = "240510,0830,1,3,0000100002,A0025\r\n";
  EXPECT_EQ(bytes, "\xEF\xBB\xBF" + line + line);

  settings.fixFileName = 0;
  settings.checkFileYYYYMM = 1;
  settings.gregorian = 1;
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, false));
  EXPECT_EQ(exporter.FileName(), "TA011305.txt");
}

// A day without punches, exported from an empty start, removes its empty working copy
// and leaves the published file of an earlier export as it was.
TEST_F(ExporterTest, EmptyDayLeavesPublishedFile) {
  test::WriteFileBytes(dir.File("data/20240510.txt"), "earlier\r\n");
  CTimeClockExporter exporter(settings, lookup);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  ASSERT_TRUE(exporter.FinishOutputFile());
  EXPECT_EQ(::access(dir.File("data/Tmp/20240510.txt").c_str(), F_OK), -1);
  EXPECT_EQ(test::ReadFileBytes(dir.File("data/20240510.txt")), "earlier\r\n");
}

// A published file that may not be written (read-only) is refused and left as it was,
// never replaced by the new export put in its place.
TEST_F(ExporterTest, ReadOnlyPublishedFileIsRefusedAndKept) {
  test::WriteFileBytes(dir.File("data/20240510.txt"), "earlier\r\n");
  ASSERT_EQ(0, ::chmod(dir.File("data/20240510.txt").c_str(), 0444));
  CTimeClockExporter exporter(settings, lookup);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  ASSERT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
  {
    test::NoPermissionOverride readOnlyForRoot;
    EXPECT_FALSE(exporter.FinishOutputFile());
  }
  EXPECT_NE(exporter.LastError().Find("20240510.txt"), wxNOT_FOUND) << exporter.LastError();
  EXPECT_EQ(test::ReadFileBytes(dir.File("data/20240510.txt")), "earlier\r\n");
  struct stat st {};
  ASSERT_EQ(0, ::stat(dir.File("data/20240510.txt").c_str(), &st));
  EXPECT_EQ(0444u, st.st_mode & 07777);
}

// A line that cannot be written (a full disk; the working copy removed under the
// export) is reported as failed, never counted as written, and leaves no part behind.
TEST_F(ExporterTest, LineThatCannotBeWrittenIsReported) {
  CTimeClockExporter exporter(settings, lookup);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  ASSERT_EQ(::unlink(dir.File("data/Tmp/20240510.txt").c_str()), 0);
  EXPECT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Failed);
  EXPECT_NE(exporter.LastError().Find("20240510.txt"), wxNOT_FOUND) << exporter.LastError();
  EXPECT_EQ(::access(dir.File("data/Tmp/20240510.txt").c_str(), F_OK), -1);

  ASSERT_EQ(::symlink("/dev/full", dir.File("data/Tmp/20240510.txt").c_str()), 0);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, true, false));
  EXPECT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Failed);
  EXPECT_NE(exporter.LastError().Find("20240510.txt"), wxNOT_FOUND) << exporter.LastError();

  // An output folder that cannot be written is reported by the publication.
  settings.fixFilePath = 1;
  settings.filePath = wxString::FromUTF8(dir.File("data/missing/deeper/"));
  ASSERT_EQ(::unlink(dir.File("data/Tmp/20240510.txt").c_str()), 0);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  ASSERT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
  EXPECT_FALSE(exporter.FinishOutputFile());
  EXPECT_NE(exporter.LastError().Find("missing/deeper"), wxNOT_FOUND) << exporter.LastError();
}

// A disk that fills in the middle of a line: that line is reported and taken back, the
// lines before it stay, and once there is room again the next line follows the last
// whole one, in the working copy kept open all the while.
TEST_F(ExporterTest, DiskThatFillsInALineKeepsTheWholeLines) {
  const std::string line = "240510,0830,1,3,0000100002,A0025\r\n";
  CTimeClockExporter exporter(settings, lookup);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  EXPECT_EQ(test::OpenFileCount(dir.File("data/Tmp/20240510.txt")), 1) << "open from preparing to finishing";
  {
    test::FileSizeLimit limit(line.size() + line.size() / 2);
    ASSERT_TRUE(limit.IsSet());
    EXPECT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
    EXPECT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Failed);
    EXPECT_NE(exporter.LastError().Find("20240510.txt"), wxNOT_FOUND) << exporter.LastError();
    EXPECT_EQ(test::ReadFileBytes(dir.File("data/Tmp/20240510.txt")), line);
    EXPECT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Failed);
  }
  EXPECT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
  ASSERT_TRUE(exporter.FinishOutputFile()) << exporter.LastError();
  EXPECT_EQ(test::OpenFileCount(dir.File("data/Tmp/20240510.txt")), 0);
  EXPECT_EQ(test::ReadFileBytes(dir.File("data/20240510.txt")), line + line);
}

// Lines queued for a block write: a block that does not fit whole keeps the lines that
// fit, reports and takes back each one that does not, and once there is room again the
// next lines follow the last whole one.
TEST_F(ExporterTest, QueuedBlockThatDoesNotFitKeepsTheLinesThatDo) {
  const std::string line = "240510,0830,1,3,0000100002,A0025\r\n";
  CTimeClockExporter exporter(settings, lookup);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  std::vector<PunchLineResult> results;
  const PunchLineNote note = [&results](PunchLineResult r) { results.push_back(r); };
  {
    test::FileSizeLimit limit(3 * line.size() + line.size() / 2);
    ASSERT_TRUE(limit.IsSet());
    for (int n = 0; n < 10; ++n) EXPECT_TRUE(exporter.QueueRecordLine(ExamplePunch(), {}, note));
    EXPECT_TRUE(results.empty()) << "written only with the block";
    exporter.WriteQueuedLines(note);
    const std::vector<PunchLineResult> expected = {
        PunchLineResult::Written, PunchLineResult::Written, PunchLineResult::Written, PunchLineResult::Failed,
        PunchLineResult::Failed,  PunchLineResult::Failed,  PunchLineResult::Failed,  PunchLineResult::Failed,
        PunchLineResult::Failed,  PunchLineResult::Failed};
    EXPECT_EQ(results, expected);
    EXPECT_NE(exporter.LastError().Find("20240510.txt"), wxNOT_FOUND) << exporter.LastError();
    EXPECT_EQ(test::ReadFileBytes(dir.File("data/Tmp/20240510.txt")), line + line + line);
  }
  results.clear();
  EventRecord alarm = ExamplePunch();
  alarm.LOG_CODE = 17;
  EXPECT_FALSE(exporter.QueueRecordLine(alarm, {}, note));
  EXPECT_TRUE(exporter.QueueRecordLine(ExamplePunch(), {}, note));
  exporter.WriteQueuedLines(note);
  EXPECT_EQ(results, (std::vector<PunchLineResult>{PunchLineResult::Filtered, PunchLineResult::Written}));
  ASSERT_TRUE(exporter.FinishOutputFile()) << exporter.LastError();
  EXPECT_EQ(test::ReadFileBytes(dir.File("data/20240510.txt")), line + line + line + line);
}

// Queued lines whose working copy was removed under the export all fail, and none of
// them reappears in a file.
TEST_F(ExporterTest, QueuedLinesFailWhenTheWorkingCopyIsRemoved) {
  CTimeClockExporter exporter(settings, lookup);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  size_t written = 0, failed = 0;
  const PunchLineNote note = [&](PunchLineResult r) {
    written += r == PunchLineResult::Written;
    failed += r == PunchLineResult::Failed;
  };
  for (int n = 0; n < 3; ++n) exporter.QueueRecordLine(ExamplePunch(), {}, note);
  ASSERT_EQ(::unlink(dir.File("data/Tmp/20240510.txt").c_str()), 0);
  exporter.WriteQueuedLines(note);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(failed, 3u);
  EXPECT_NE(exporter.LastError().Find("20240510.txt"), wxNOT_FOUND) << exporter.LastError();
  EXPECT_TRUE(exporter.FinishOutputFile());
  EXPECT_EQ(::access(dir.File("data/20240510.txt").c_str(), F_OK), -1);
}

// The bytes of lines with text outside ASCII in each encoding: the legacy code page
// (a letter and its combining accent become the page's one character), UTF-8, and
// UTF-8 with its byte-order mark once at the start of the file.
TEST_F(ExporterTest, LinesOutsideAsciiInEachEncoding) {
  struct PageKept {
    const std::string page = AnsiCodePage();
    ~PageKept() { SetAnsiCodePage(page); }
  } kept;
  SetSlots({5, 10});
  settings.checkSymbol = 1;
  settings.symbol = wxString::FromUTF8("「");
  settings.leadingStr = wxString::FromUTF8("打卡");
  settings.fallingStr = "!";
  StoreU16Field(lookup.users[25].name, wxString::FromUTF8("Jose\xCC\x81 王"));
  const struct {
    const char* page;
    int ansiUtf8;
    std::string bytes;  // of one line
  } cases[] = {
      {"CP950", 0,
       "\xA5\xB4\xA5\x64" "\xA1\x75" "A0025" "\xA1\x75" "," "\xA1\x75" "Jos? " "\xA4\xFD" "\xA1\x75" "!\r\n"},
      {"CP1252", 0, "??" "?" "A0025" "?" "," "?" "Jos\xE9 ?" "?" "!\r\n"},
      {"CP950", 1, "打卡「A0025「,「Jose\xCC\x81 王「!\r\n"},
      {"CP950", 2, "打卡「A0025「,「Jose\xCC\x81 王「!\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.ansiUtf8));
    SetAnsiCodePage(c.page);
    settings.ansiUtf8 = c.ansiUtf8;
    CTimeClockExporter exporter(settings, lookup);
    ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
    ASSERT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
    const PunchLineNote written = [](PunchLineResult r) { EXPECT_EQ(r, PunchLineResult::Written); };
    exporter.QueueRecordLine(ExamplePunch(), {}, written);
    exporter.WriteQueuedLines(written);
    ASSERT_TRUE(exporter.FinishOutputFile());
    const std::string mark = c.ansiUtf8 == 2 ? "\xEF\xBB\xBF" : "";
    EXPECT_EQ(test::ReadFileBytes(dir.File("data/20240510.txt")), mark + c.bytes + c.bytes);
  }
}

// The door-number padding of extension doors is taken from the profile as it is when
// each line is made, and goes in front of the number whatever its width.
TEST_F(ExporterTest, DoorPaddingFollowsTheProfile) {
  SetSlots({3});
  EventRecord extension = ExamplePunch();
  reinterpret_cast<uint8_t*>(&extension)[16] = 0x80;
  CTimeClockExporter exporter(settings, lookup);
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  EXPECT_EQ(exporter.FormatLine(extension), wxString("3"));
  AppProfile().WriteProfileString("Settings", "EXT_DOOR_PADDING", "X-");
  EXPECT_EQ(exporter.FormatLine(extension), wxString("X-3"));
  EXPECT_EQ(exporter.FormatLine(ExamplePunch()), wxString("3"));
  AppProfile().WriteProfileString("Settings", "EXT_DOOR_PADDING", "Y");
  EXPECT_EQ(exporter.FormatLine(extension), wxString("Y3"));
  // A width outside 0..3 gives no number; an extension door's padding is still written.
  settings.nodeCode = 4;
  EXPECT_EQ(exporter.FormatLine(extension), wxString("Y"));
  EXPECT_EQ(exporter.FormatLine(ExamplePunch()), wxString());
}

}  // namespace
}  // namespace vigil

namespace vigil {
namespace {

// Every field kind alone on the example punch (user 25 with his fields filled), each
// between symbols: the text of the kind, and an empty text for kinds outside 0..28.
TEST_F(ExporterTest, EveryFieldKindOnTheExamplePunch) {
  UserRecord& user = lookup.users[25];
  StoreU16Field(user.citizenId, "F123");
  StoreU16Field(user.alias, "Al");
  StoreU16Field(user.name, "Ann");
  StoreU16Field(user.postAddress, "Road 1");
  StoreU16Field(user.carPlate, "AB-1");
  user.dep1 = 4;
  user.dep2 = 9;
  user.dutyGroup = 2;
  settings.userStr[0] = "u1";
  settings.userStr[4] = "u5";
  settings.weekTable = "7123456";
  settings.checkSymbol = 1;
  settings.symbol = "'";
  EventRecord r = ExamplePunch();
  auto* b = reinterpret_cast<uint8_t*>(&r);
  b[83] = 9, b[84] = 5, b[85] = 24;  // received 2024-05-09
  r.AREA_CODE = 2;
  const struct {
    int kind;
    const char* text;
  } cases[] = {
      {0, "240510"},     {1, "0830"},       {2, "1"},         {3, "3"},          {4, "0000100002"},
      {5, "A0025"},      {7, "000025"},     {8, "F123"},      {9, "Al"},         {10, "Ann"},
      {11, "u1"},        {15, "u5"},        {16, "5"},        {17, "D4    "},    {18, "S9    "},
      {19, "(M)11"},     {20, "Road 1"},    {21, "?"},        {22, "24/05/09"},  {23, "2"},
      {24, "AB-1"},      {25, "Shift2"},    {26, "001"},      {27, "Door 2-3"},  {28, "--.-"},
      {29, ""},          {-1, ""},
  };
  settings.punchSymbols[0] = "1";
  for (const auto& c : cases) {
    SetSlots({c.kind});
    EXPECT_EQ(Line(r), wxString::FromUTF8("'") + wxString::FromUTF8(c.text) + "'") << c.kind;
  }
  // Kind 6 alone: nothing.
  SetSlots({});
  EXPECT_EQ(Line(r), "");
  // Without a user (code 49 carries one, code 50 does not): the user fields are empty.
  r.LOG_CODE = 50;
  SetSlots({5, 7, 10, 17});
  settings.itemSpace = 1;
  EXPECT_EQ(Line(r), "'','000000','','      '");
}

// The row-number part, symbols and every separator code, against the layout rules: one
// separator between fields however many skipped slots lie between them, none at the
// end, and a code outside 0..12 keeps the separator before it.
TEST_F(ExporterTest, RowNumbersSymbolsAndEverySeparator) {
  const char separators[] = {' ', ',', ';', 0, '\t', '!', '#', '=', ':', '>', '<', '@', '*'};
  SetSlots({6, 0, 6, 6, 1});
  settings.checkRowNum = 1;
  settings.checkSymbol = 1;
  for (int code = 0; code < 13; ++code) {
    settings.itemSpace = code;
    const std::string sep = separators[code] ? std::string(1, separators[code]) : std::string();
    EXPECT_EQ(Line(ExamplePunch()), wxString("\"001\"" + sep + sep + "\"240510\"" + sep + "\"0830\"")) << code;
  }
  settings.itemSpace = 7;
  CTimeClockExporter exporter(settings, lookup);
  settings.itemSpace = 13;
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, false, true));
  settings.checkSymbol = 0;
  settings.leadingStr = "<";
  settings.fallingStr = ">";
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
  ASSERT_EQ(exporter.FormatLine(ExamplePunch()), wxString("1001==240510=0830"));
  SetSlots({6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
  ASSERT_EQ(exporter.WriteRecordLine(ExamplePunch()), PunchLineResult::Written);
  ASSERT_TRUE(exporter.FinishOutputFile());
  const std::vector<std::string> lines = FileLines(dir.File("data/20240510.txt"));
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines[0], "<001==240510=0830>");
  EXPECT_EQ(lines[999], "<1000==240510=0830>");
  EXPECT_EQ(lines[1000], "<1002=>");
  // The row counter starts again at each preparation, also of the same file appended.
  ASSERT_TRUE(exporter.PrepareOutputFile(2024, 5, 10, true, false));
  EXPECT_EQ(exporter.FormatLine(ExamplePunch()), wxString("001="));
}

}  // namespace
}  // namespace vigil
