// Duties, departments, insurance amounts, salary records and leave settings in file
// mode: defaults byte for byte, older forms converted, unknown lengths kept aside.
#include "platform/utf16_field.h"
#include "record2_fixture.h"

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

using PayrollFiles = Store2Test;

// Copies the bytes out with memcpy, so the offset need not be aligned for T. The offset is not
// checked against the string's size; a size check placed before a read has to be an ASSERT, which
// ends the test instead of reading past the end.
template <typename T>
T At(const std::string& file, size_t offset) {
  T value;
  std::memcpy(&value, file.data() + offset, sizeof value);
  return value;
}

// The unsigned char keeps bytes from 0x80 up from being sign-extended in the format call. A space
// follows every byte, the last one included, so expected strings must end in a space too.
std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) out += wxString::Format("%02X ", c).ToStdString();
  return out;
}

// --- duties ---------------------------------------------------------------------------------

TEST_F(PayrollFiles, NewWeeklyDutiesHoldTheDefaults) {
  ASSERT_TRUE(m_store.InitWeeklyDuties());
  const std::string file = ReadFileBytes(Data("Default.wrk"));
  ASSERT_EQ(6400u, file.size());
  // 6400 bytes are 50 records of 128, and the first and last are checked. A record holds seven
  // days of four 16-bit values (bytes 0-55), seven overtime values (56-69), the flexible value at
  // 70 and 56 zero bytes up to 128.
  for (size_t duty : {size_t(0), size_t(49)}) {
    const size_t r = duty * 128;
    for (int d = 0; d < 7; ++d) {
      EXPECT_EQ(480, At<uint16_t>(file, r + 8 * d));
      EXPECT_EQ(1020, At<uint16_t>(file, r + 8 * d + 2));
      EXPECT_EQ(720, At<uint16_t>(file, r + 8 * d + 4));
      EXPECT_EQ(810, At<uint16_t>(file, r + 8 * d + 6));
      EXPECT_EQ(1080, At<uint16_t>(file, r + 56 + 2 * d));
    }
    EXPECT_EQ(15, At<uint16_t>(file, r + 70));
    EXPECT_EQ(std::string(56, '\0'), file.substr(r + 72, 56));
  }
}

TEST_F(PayrollFiles, OlderWeeklyDutiesAreConverted) {
  // The older form has 50 records of 44 bytes: seven on/off pairs (28 bytes), seven overtime
  // values (14) and the flexible value at 42. Numbers are little-endian, so 2C 01 is 0x012C = 300
  // and 84 03 is 0x0384 = 900.
  std::string old(2200, '\0');
  std::memcpy(old.data() + 3 * 44 + 4 * 1, "\x2C\x01\x58\x02", 4);  // duty 3, Monday 300-600
  std::memcpy(old.data() + 3 * 44 + 28 + 2 * 1, "\x84\x03", 2);     // overtime 900
  old[3 * 44 + 42] = 20;                                          // flexible
  WriteFileBytes(Data("Default.wrk"), old);
  ASSERT_TRUE(m_store.InitWeeklyDuties());
  DutyWeeklyRecord table[kDutyCount];
  ASSERT_TRUE(m_store.ReadWeeklyDuties(table));
  EXPECT_EQ(6400u, ReadFileBytes(Data("Default.wrk")).size());
  EXPECT_EQ(300, table[3].day[1].on);
  EXPECT_EQ(600, table[3].day[1].off);
  // The 44-byte record has no room for break times, so the conversion has to supply the default
  // 720 and 810.
  EXPECT_EQ(720, table[3].day[1].breakStart);
  EXPECT_EQ(810, table[3].day[1].breakEnd);
  EXPECT_EQ(900, table[3].ovtOn[1]);
  EXPECT_EQ(20, table[3].flexible);
}

// The gaps are filled in month order, each from the month before it. Months 1 to 3 carry 101, 102
// and 103; month 4 takes 103 from month 3, month 5 is replaced from month 4 once its 77 bytes are
// set aside, and the value runs on to month 12.
TEST_F(PayrollFiles, MissingMonthFileCopiesThePreviousMonth) {
  for (int m = 1; m <= 3; ++m) {
    std::vector<DutyMonthlyRecord> month(kDutyCount);
    for (auto& rec : month) FillDefaultMonthlyDuty(rec);
    month[0].flexible = static_cast<uint16_t>(100 + m);
    // 15600 bytes are 50 records of 312: 31 days of five 16-bit values (310 bytes) and the 16-bit
    // flexible value.
    WriteFileBytes(Data(wxString::Format("Default.wrk%02d", m).ToStdString()),
                   std::string(reinterpret_cast<const char*>(month.data()), 15600));
  }
  WriteFileBytes(Data("Default.wrk05"), std::string(77, 'x'));
  ASSERT_TRUE(m_store.InitMonthlyDuties());
  DutyMonthlyRecord table[kDutyCount];
  for (int m : {4, 5, 12}) {
    ASSERT_TRUE(m_store.ReadMonthlyDuties(table, m));
    EXPECT_EQ(103, table[0].flexible) << m;
    EXPECT_EQ(780, table[0].day[30].breakEnd) << m;
  }
  EXPECT_EQ(std::string(77, 'x'), ReadFileBytes(Data("Default.wrk05.bad")));
  // A month round trip.
  table[9].day[14] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(m_store.WriteMonthlyDuties(table, 7));
  DutyMonthlyRecord back[kDutyCount];
  ASSERT_TRUE(m_store.ReadMonthlyDuties(back, 7));
  EXPECT_EQ(Bytes(table), Bytes(back));
  // Months run from 1 to 12, and a number outside that range makes the read return false.
  EXPECT_FALSE(m_store.ReadMonthlyDuties(back, 13));
}

// A month file that is missing when read is created; an empty or short one is read for
// what it holds and the rest of the caller's table stays as it was.
TEST_F(PayrollFiles, MonthFilesAreCreatedWhenReadAndReadForWhatTheyHold) {
  ASSERT_TRUE(m_store.InitMonthlyDuties());
  DutyMonthlyRecord first{};
  FillDefaultMonthlyDuty(first);
  first.flexible = 77;
  // The three files are damaged only after InitMonthlyDuties has run. Done earlier, the missing
  // month would be filled from the month before it, and the read would never meet the gap.
  ASSERT_EQ(0, ::unlink(Data("Default.wrk06").c_str()));
  WriteFileBytes(Data("Default.wrk08"), std::string(reinterpret_cast<const char*>(&first), sizeof first));
  WriteFileBytes(Data("Default.wrk09"), std::string());
  const struct {
    int month;
    uint16_t flexible0;  // duty 0 after the read
    size_t fileBytes;    // the month file after the read
  } cases[] = {{6, 5, 0}, {8, 77, sizeof first}, {9, 5, 0}};
  for (const auto& c : cases) {
    DutyMonthlyRecord table[kDutyCount];
    for (auto& rec : table) {
      FillDefaultMonthlyDuty(rec);
      rec.flexible = 5;
    }
    ASSERT_TRUE(m_store.ReadMonthlyDuties(table, c.month)) << c.month;
    EXPECT_EQ(c.flexible0, table[0].flexible) << c.month;
    EXPECT_EQ(5, table[1].flexible) << c.month;
    EXPECT_EQ(c.fileBytes, ReadFileBytes(Data(wxString::Format("Default.wrk%02d", c.month).ToStdString())).size())
        << c.month;
  }
  EXPECT_TRUE(m_messages.Texts().empty());
}

// A table file that another program left too short by the time it is read: refused
// with its name and the name of the copy kept aside, the caller's table left as it was;
// the next read finds no file and takes the defaults, and a save writes a whole file.
TEST_F(PayrollFiles, TableFileTooShortWhenReadIsRefusedKeptAsideAndNamed) {
  ASSERT_TRUE(m_store.InitWeeklyDuties());
  ASSERT_TRUE(m_store.InitDutyNames());
  const struct {
    const char* file;
    size_t bytes;
    // Wrapping each read in a function lets tables of different types share one loop. The check
    // inside runs on both calls, after the refusal and again after the read that finds no file.
    std::function<bool()> read;
  } cases[] = {
      {"Default.wrk", 3000,
       [this] {
         DutyWeeklyRecord table[kDutyCount];
         const bool read = m_store.ReadWeeklyDuties(table);
         EXPECT_EQ(480, table[7].day[2].on) << "the defaults stay";
         return read;
       }},
      {"Default.wrkName", 100,
       [this] {
         DutyNames names;
         const bool read = m_store.ReadDutyNames(names);
         EXPECT_EQ("Duty_00", LoadU16Field(names[0])) << "the defaults stay";
         return read;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Messages from the previous case would otherwise count towards the single one expected below.
    m_messages.Clear();
    // The filler shows up if any of it is taken over: two such bytes read as 0x0707 = 1799, not
    // the default 480.
    const std::string shortFile(c.bytes, '\7');
    WriteFileBytes(Data(c.file), shortFile);
    EXPECT_FALSE(c.read());
    ASSERT_EQ(1u, m_messages.Texts().size());
    EXPECT_EQ(Data(c.file) + ": " + std::to_string(c.bytes) + " bytes is no length this file can have. It is kept aside as " +
                  Data(std::string(c.file) + ".bad") + "; nothing is read from it.",
              m_messages.Texts()[0]);
    EXPECT_EQ(shortFile, ReadFileBytes(Data(std::string(c.file) + ".bad")));
    EXPECT_FALSE(Exists(c.file));
    // The refused read moved the file aside, so this one succeeds without a file and adds no
    // second message.
    EXPECT_TRUE(c.read());
    EXPECT_EQ(1u, m_messages.Texts().size());
  }
  DutyWeeklyRecord table[kDutyCount];
  ASSERT_TRUE(m_store.ReadWeeklyDuties(table));
  ASSERT_TRUE(m_store.WriteWeeklyDuties(table));
  EXPECT_EQ(6400u, ReadFileBytes(Data("Default.wrk")).size());
}

TEST_F(PayrollFiles, DutyNamesDefaultsAndNarrowForm) {
  ASSERT_TRUE(m_store.InitDutyNames());
  EXPECT_EQ("Duty_00", LoadU16Field(m_store.m_dutyNames[0]));
  EXPECT_EQ("Duty_48", LoadU16Field(m_store.m_dutyNames[48]));
  EXPECT_EQ("Free", LoadU16Field(m_store.m_dutyNames[49]));

  // The narrow form gives a name 32 single bytes, 50 x 32 = 1600; the current one gives it 32
  // UTF-16 units, 50 x 64 = 3200. Entry 3 therefore starts at byte 96 here.
  std::string narrow(1600, '\0');
  narrow.replace(3 * 32, 5, "Night");
  WriteFileBytes(Data("Default.wrkName"), narrow);
  ASSERT_TRUE(m_store.InitDutyNames());
  EXPECT_EQ("Night", LoadU16Field(m_store.m_dutyNames[3]));
  EXPECT_EQ(3200u, ReadFileBytes(Data("Default.wrkName")).size());
  DutyNames names;
  ASSERT_TRUE(m_store.ReadDutyNames(names));
  EXPECT_EQ("Night", LoadU16Field(names[3]));
}

// --- departments and insurance ------------------------------------------------------------------

TEST_F(PayrollFiles, DepartmentDefaultsAndNarrowSecondList) {
  // 500 names of 32 single bytes. Only the second list gets a file, so one call covers both paths:
  // defaults for the first list, conversion to 500 x 64 = 32000 bytes for the second.
  std::string narrow(16000, '\0');
  narrow.replace(7 * 32, 5, "Sales");
  WriteFileBytes(Data("Default.usrdep2"), narrow);
  ASSERT_TRUE(m_store.InitDepartments());
  // Numbers are padded to two digits at least, so the text grows by one character from entry 100
  // on.
  const struct {
    int entry;
    const char* first;
  } cases[] = {{0, "Dep_00"}, {99, "Dep_99"}, {100, "Dep_100"}, {499, "Dep_499"}};
  for (const auto& c : cases) EXPECT_EQ(c.first, LoadU16Field(m_store.m_depNames[c.entry]));
  EXPECT_EQ("Sales", LoadU16Field(m_store.m_dep2Names[7]));
  // An empty entry in a converted list stays empty and is not given a default name.
  EXPECT_EQ("", LoadU16Field(m_store.m_dep2Names[8]));
  EXPECT_EQ(32000u, ReadFileBytes(Data("Default.usrdep2")).size());

  DepartmentNames names;
  std::memcpy(names, m_store.m_depNames, sizeof names);
  StoreU16Field(names[5], wxString::FromUTF8("研發部"));
  ASSERT_TRUE(m_store.WriteDepartments(names));
  DepartmentNames back;
  ASSERT_TRUE(m_store.ReadDepartments(back));
  EXPECT_EQ(Bytes(names), Bytes(back));
}

TEST_F(PayrollFiles, InsuranceDefaultsAndShortFile) {
  // A valid file is 50 floats, 200 bytes. These 100 bytes would make 25 whole floats, yet the file
  // is set aside and full defaults are written in its place.
  WriteFileBytes(Data("InsuRate.dat"), std::string(100, '\1'));
  ASSERT_TRUE(m_store.InitInsuranceRates());
  const std::string file = ReadFileBytes(Data("InsuRate.dat"));
  ASSERT_EQ(200u, file.size());
  EXPECT_EQ(15840.0f, At<float>(file, 0));
  EXPECT_EQ(33300.0f, At<float>(file, 4 * 16));
  EXPECT_EQ(147900.0f, At<float>(file, 4 * 49));
  EXPECT_EQ("00 80 77 46 ", Hex(file.substr(0, 4)));  // 15840.0
  EXPECT_EQ(std::string(100, '\1'), ReadFileBytes(Data("InsuRate.dat.bad")));
  float rates[kInsuranceRateCount];
  ASSERT_TRUE(m_store.ReadInsuranceRates(rates));
  // The fraction shows that amounts are stored as floats and not rounded to whole numbers.
  rates[0] = 15840.6f;
  ASSERT_TRUE(m_store.WriteInsuranceRates(rates));
  EXPECT_EQ(15840.6f, At<float>(ReadFileBytes(Data("InsuRate.dat")), 0));
}

// --- salary and leave -------------------------------------------------------------------------------

constexpr size_t kSalaryFile = 24600000;

// Salary calls need the Salary entry in the profile. The base SetUp must run first, because it
// opens the profile and sets the folder that Data() puts before the name.
class SalaryFile : public Store2Test {
 protected:
  void SetUp() override {
    Store2Test::SetUp();
    AppProfile().WriteProfileString("Files", "Salary", wxString::FromUTF8(Data("Salary.dat")));
  }
};

TEST_F(SalaryFile, MissingFileBecomesDefaultRecords) {
  ASSERT_TRUE(m_store.InitSalaryFile());
  const std::string file = ReadFileBytes(Data("Salary.dat"));
  ASSERT_EQ(kSalaryFile, file.size());
  // The file is 50000 records of 492 bytes, checked at both ends. A date is a little-endian 16-bit
  // year, a month byte and a day byte: D1 07 is 0x07D1 = 2001.
  for (size_t u : {size_t(0), size_t(49999)}) {
    const size_t r = u * 492;
    EXPECT_EQ("71 3D AA 3F ", Hex(file.substr(r + 4, 4)));    // 1.33
    EXPECT_EQ("D1 07 01 01 ", Hex(file.substr(r + 400, 4)));  // 2001-01-01
    EXPECT_EQ("33 08 01 01 ", Hex(file.substr(r + 404, 4)));  // 2099-01-01
    EXPECT_EQ(120, At<int32_t>(file, r + 392));
    EXPECT_EQ(30, At<uint16_t>(file, r + 396));
    EXPECT_EQ(1140, At<int32_t>(file, r + 476));
  }
}

TEST_F(SalaryFile, OlderRecordsAreConvertedAndExtended) {
  // Ten older records of 348 bytes. Their twelve texts take 12 bytes each from offset 104 to 248;
  // in the current form they take 24 each and end at 392. Fields after the texts thus move by 144,
  // and old offset 248 + 476 - 392 = 332 becomes 476.
  std::string old(3480, '\0');
  for (int u = 0; u < 10; ++u) {
    const float pay = 100.0f + u;
    std::memcpy(old.data() + u * 348, &pay, 4);
    old.replace(u * 348 + 104 + 11 * 12, 12, "ABCDEFGHIJKL");  // full text: 11 kept
    const int32_t end = 1000 + u;
    std::memcpy(old.data() + u * 348 + 248 + 476 - 392, &end, 4);
  }
  WriteFileBytes(Data("Salary.dat"), old);
  ASSERT_TRUE(m_store.InitSalaryFile());
  EXPECT_EQ(kSalaryFile, ReadFileBytes(Data("Salary.dat")).size());
  SalaryRecord rec;
  ASSERT_TRUE(m_store.ReadSalaryRecord(9, rec));
  EXPECT_EQ(109.0f, rec.hourlyPay);
  // The older text fills its 12 bytes with no terminator. The current field has 12 units and one
  // must hold the terminator, so the L is dropped.
  EXPECT_EQ("ABCDEFGHIJK", LoadU16Field(rec.texts[11]));
  EXPECT_EQ(1009, rec.window2End);
  // Record 10 is the first one past the ten converted, so it must equal a default record byte for
  // byte.
  ASSERT_TRUE(m_store.ReadSalaryRecord(10, rec));
  SalaryRecord blank;
  FillDefaultSalaryRecord(blank);
  EXPECT_EQ(Bytes(blank), Bytes(rec));
}

// Whole current records are kept and extended; a part record after them makes a length of
// neither form, whose bytes are kept aside and never read as records.
TEST_F(SalaryFile, CurrentRecordsOfAnotherCountAreKeptAndExtended) {
  SalaryRecord mine;
  FillDefaultSalaryRecord(mine);
  mine.hourlyPay = 250.5f;
  StoreU16Field(mine.texts[10], "0123");
  SalaryRecord blank;
  FillDefaultSalaryRecord(blank);
  // 3 records (1,476 bytes, a multiple of 492 and of 348 too) and a part record.
  for (const size_t extra : {size_t(0), size_t(100)}) {
    const std::string bytes = Bytes(mine) + Bytes(mine) + Bytes(mine) + std::string(extra, '\7');
    WriteFileBytes(Data("Salary.dat"), bytes);
    ASSERT_TRUE(m_store.InitSalaryFile());
    SalaryRecord rec;
    // Record 2 is the last of the three written. It comes back as saved when the file is kept, and
    // as a default record when the file was set aside and a new one made.
    ASSERT_TRUE(m_store.ReadSalaryRecord(2, rec));
    EXPECT_EQ(Bytes(extra == 0 ? mine : blank), Bytes(rec)) << extra;
    EXPECT_EQ(kSalaryFile, ReadFileBytes(Data("Salary.dat")).size());
    EXPECT_EQ(extra != 0, Exists("Salary.dat.bad"));
    if (extra != 0) {
      EXPECT_TRUE(ReadFileBytes(Data("Salary.dat.bad")) == bytes);
    }
  }
  mine.hourlyPay = 1;
  ASSERT_TRUE(m_store.WriteSalaryRecord(49999, mine));
  SalaryRecord rec;
  ASSERT_TRUE(m_store.ReadSalaryRecord(49999, rec));
  EXPECT_EQ(1.0f, rec.hourlyPay);
  // With 50000 users, record numbers run from 0 to 49999, so the write just past the end is
  // refused.
  EXPECT_FALSE(m_store.WriteSalaryRecord(50000, mine));
}

// The plain fixture sets no Salary entry. The three calls then return false and show no message.
TEST_F(PayrollFiles, SalaryWithoutAChosenFileIsSkipped) {
  EXPECT_FALSE(m_store.InitSalaryFile());
  SalaryRecord rec;
  EXPECT_FALSE(m_store.ReadSalaryRecord(0, rec));
  EXPECT_FALSE(m_store.WriteSalaryRecord(0, rec));
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(PayrollFiles, LeaveSettingsDefaultsAndOlderForm) {
  LeaveSettings settings;
  ASSERT_TRUE(m_store.LoadLeaveSettings(settings));
  const std::string file = ReadFileBytes(Data("Leave.set"));
  ASSERT_EQ(1636u, file.size());
  EXPECT_EQ(wxString::FromUTF8("遲到"), LoadU16Field(settings.names[1]));
  EXPECT_EQ(wxString::FromUTF8("離職"), LoadU16Field(settings.names[13]));
  EXPECT_EQ("", LoadU16Field(settings.names[0]));
  EXPECT_EQ(0.6f, At<float>(file, 1592));
  EXPECT_EQ(30, At<uint16_t>(file, 1590));
  EXPECT_EQ(1, At<int32_t>(file, 600 + 4 * 9));
  EXPECT_EQ(1, At<int32_t>(file, 840 + 4 * 13));
  EXPECT_EQ(0, At<int32_t>(file, 840 + 4 * 14));
  EXPECT_EQ(3.0f, At<float>(file, 1632));

  // Older form, 1036 bytes: names take 10 bytes each where the current form uses 20, so the flags
  // at 300 move to 600. A second text block at 660 doubles from 300 to 600 bytes, so later fields
  // move by 600 in all, as 992 does to 1592.
  std::string old(1036, '\0');
  old.replace(10 * 2, 4, "Trip");
  old[300 + 4 * 2] = 1;                      // costs-bonus flag of category 2
  old[660] = 'x';                            // not carried over
  std::memcpy(old.data() + 960 + 32, "\x9A\x99\x19\x3F", 4);  // becomes offset 1592: 0.6
  WriteFileBytes(Data("Leave.set"), old);
  ASSERT_TRUE(m_store.LoadLeaveSettings(settings));
  EXPECT_EQ("Trip", LoadU16Field(settings.names[2]));
  EXPECT_EQ(1, settings.costsBonus[2]);
  EXPECT_EQ(0.6f, settings.healthCompanyShare);
  const std::string converted = ReadFileBytes(Data("Leave.set"));
  ASSERT_EQ(1636u, converted.size());
  // The block from 960 to 1560 is where the x at old offset 660 would have landed; it must be all
  // zero.
  EXPECT_EQ(std::string(600, '\0'), converted.substr(960, 600));

  settings.decimals = 2;
  ASSERT_TRUE(m_store.SaveLeaveSettings(settings));
  LeaveSettings back;
  ASSERT_TRUE(m_store.LoadLeaveSettings(back));
  EXPECT_EQ(Bytes(settings), Bytes(back));
}

}  // namespace
}  // namespace vigil::test
