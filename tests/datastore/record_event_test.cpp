// Event helpers: valid date-times from broken parts, the card number of an event, and
// the "Eventlog" row and statement of an event packet.
#include "datastore/records/record_event.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace vigil {
namespace {

// Each part is repaired on its own. In the first case year 1899 becomes 2019, month 13 and day 0
// become 1, and hour 24, minute 60 and second 60 become 0. In the second, hour 25 becomes 0 while
// 30:30 is kept. The years 1900 and 2200 are the accepted limits.
TEST(MakeValidDateTime, BrokenPartsAreRepaired) {
  struct Case { int y, mo, d, h, mi, s; const char* expected; } cases[] = {
      {1899, 13, 0, 24, 60, 60, "2019-01-01 00:00:00"},
      {2021, 1, 15, 25, 30, 30, "2021-01-15 00:30:30"},
      {2201, 0, 32, 23, 59, 59, "2019-01-01 23:59:59"},
      {2200, 12, 31, 23, 59, 59, "2200-12-31 23:59:59"},
      {1900, 2, 28, 0, 0, 0, "1900-02-28 00:00:00"},
      {2024, 2, 29, 12, 0, 0, "2024-02-29 12:00:00"},
  };
  for (const auto& c : cases) {
    wxDateTime t;
    MakeValidDateTime(t, c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(c.expected, t.Format("%Y-%m-%d %H:%M:%S").ToStdString())
        << c.y << "/" << c.mo << "/" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;
  }
}

// In the first three cases every part is within its own range, but the day does not exist in that
// month, so there is no single part to repair. The last case shows that a negative hour is not
// turned into 0 as hour 24 is.
TEST(MakeValidDateTime, ImpossibleDatesGiveTheCurrentTime) {
  struct Case { int y, mo, d, h, mi, s; } cases[] = {
      {2021, 2, 30, 10, 0, 0}, {2023, 2, 29, 0, 0, 0}, {2021, 4, 31, 1, 2, 3}, {2021, 5, 5, -1, 0, 0},
  };
  for (const auto& c : cases) {
    // The result is bracketed by two clock readings, so the check needs no tolerance and holds
    // however slowly the test runs.
    const wxDateTime before = wxDateTime::Now();
    wxDateTime t;
    MakeValidDateTime(t, c.y, c.mo, c.d, c.h, c.mi, c.s);
    const wxDateTime after = wxDateTime::Now();
    ASSERT_TRUE(t.IsValid());
    EXPECT_TRUE(t >= before && t <= after) << c.y << "/" << c.mo << "/" << c.d;
  }
}

// A packet whose card bytes are their own offsets (byte 12 = 0x12 and so on).
struct Packet {
  uint8_t p[kEventPacketSize] = {};
  explicit Packet(uint8_t length) {
    p[1] = length;
    // The decimal offset is written as two hex digits, 26 giving 0x26, so an expected value reads
    // as the list of offsets it came from: 0x18192223 is bytes 18, 19, 22, 23. Offsets left out
    // stay 0 and would show up as 00.
    for (int at : {12, 13, 18, 19, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
      p[at] = static_cast<uint8_t>((at / 10) << 4 | at % 10);
  }
};

// Three layouts are told apart. Length 29, and length 32 with type 9, give eight bytes in the
// order 26, 27, 24, 25, 18, 19, 22, 23. The other lengths from 23 up give the four bytes 18, 19,
// 22, 23. Lengths 22 and 0 take 12 and 13 in place of 22 and 23.
TEST(GetEventCardUid, ByRecordLengthAndControllerType) {
  struct Case { uint8_t length, type; uint64_t card; } cases[] = {
      {29, 7, 0x2627242518192223ull},  {29, 9, 0x2627242518192223ull},
      {32, 7, 0x18192223ull},          {32, 19, 0x18192223ull},
      {32, 9, 0x2627242518192223ull},  {30, 7, 0x18192223ull},
      {23, 0, 0x18192223ull},          {255, 0, 0x18192223ull},
      {22, 22, 0x18191213ull},         {0, 0, 0x18191213ull},
  };
  for (const auto& c : cases) {
    Packet packet(c.length);
    EXPECT_EQ(c.card, GetEventCardUid(packet.p, c.type))
        << "length " << int(c.length) << " type " << int(c.type);
  }
}

TEST(EventLogRow, OperatorEventTakesNodeAndUserFromTheOperatorIndex) {
  Packet packet(22);
  packet.p[0] = '~';
  packet.p[2] = 20;   // login
  packet.p[97] = 3;   // operator index
  packet.p[99] = 0;   // message / operator event
  // The clock runs from second to year with byte 7 left out: 4 second, 5 minute, 6 hour, 8 day, 9
  // month, 10 year. The year counts from 2000, so 24 is read back as 2024.
  packet.p[4] = 8, packet.p[5] = 7, packet.p[6] = 6, packet.p[8] = 5, packet.p[9] = 3, packet.p[10] = 24;
  packet.p[93] = 2;
  const EventLogRow row = MakeEventLogRow(packet.p, 3, 22);
  EXPECT_EQ(22, row.ctlType);
  EXPECT_EQ(3, row.ctlNode);
  EXPECT_EQ(3, row.userAddr);
  // The packet says length 22, so the card ends in bytes 12 and 13, and the pay and log number
  // below stay 0.
  EXPECT_EQ(0x18191213ull, row.tagUid);
  EXPECT_EQ(0, row.pay);
  EXPECT_EQ(0u, row.logNumber);
  EXPECT_EQ(2, row.areaCode);
  EXPECT_EQ(2024, row.time.year);
  EXPECT_EQ(3, row.time.month);
  EXPECT_EQ(5, row.time.day);
  EXPECT_EQ(6, row.time.hour);
  EXPECT_EQ(7, row.time.minute);
  EXPECT_EQ(8, row.time.second);
  // The row keeps 24 raw bytes of the packet, offsets 11 to 34.
  EXPECT_EQ(0, std::memcmp(row.buffer, packet.p + 11, 24));
}

// The address is bytes 12 and 13, high byte first. Codes 23 and 24 are neighbours with different
// answers, so the choice goes by single codes and not by one threshold.
TEST(EventLogRow, UserAddressOnlyForCodesThatCarryOne) {
  struct Case { uint8_t code; int user; } cases[] = {
      {4, 0x1213}, {49, 0x1213}, {23, 0x1213}, {59, 0}, {100, 0}, {115, 0}, {3, 0}, {24, 0},
  };
  for (const auto& c : cases) {
    Packet packet(30);
    packet.p[2] = c.code;
    packet.p[97] = 17;  // controller node
    packet.p[99] = 1;
    // The node passed in is 99 while byte 97 holds 17. The row must show 17, which proves that
    // with byte 99 set to 1 the node comes from the packet.
    const EventLogRow row = MakeEventLogRow(packet.p, 99, 7);
    EXPECT_EQ(17, row.ctlNode) << int(c.code);
    EXPECT_EQ(c.user, row.userAddr) << int(c.code);
  }
}

// Pay is bytes 24 and 25, balance 26 and 27, the log number 28 to 31. Length 29 carries pay for
// types 9 and 22 but not 7, length 32 for type 7 but not 9, and neither has a number. Lengths 30
// and 24 carry all three, length 23 none.
TEST(EventLogRow, PayBalanceAndNumberByLengthAndType) {
  struct Case { uint8_t length, type; int pay, balance; uint32_t number; } cases[] = {
      {29, 9, 0x2425, 0x2627, 0},          {29, 22, 0x2425, 0x2627, 0},
      {29, 7, 0, 0, 0},                    {32, 7, 0x2425, 0x2627, 0},
      {32, 9, 0, 0, 0},                    {30, 7, 0x2425, 0x2627, 0x28293031},
      {24, 0, 0x2425, 0x2627, 0x28293031}, {23, 9, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Packet packet(c.length);
    packet.p[99] = 1;
    const EventLogRow row = MakeEventLogRow(packet.p, 0, c.type);
    EXPECT_EQ(c.pay, row.pay) << int(c.length) << "/" << int(c.type);
    EXPECT_EQ(c.balance, row.balance) << int(c.length) << "/" << int(c.type);
    EXPECT_EQ(c.number, row.logNumber) << int(c.length) << "/" << int(c.type);
  }
}

// The time zone of the process for one test, the one before it back afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The old value is copied into a string because setenv may invalidate the pointer that getenv
    // returned.
    if (const char* before = std::getenv("TZ")) m_before = before, m_had = true;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    // An unset TZ and an empty one mean different zones to the C library, so the flag decides
    // between restoring and removing, not the text. Without the tzset that follows, the library
    // could keep using the test's zone.
    if (m_had)
      ::setenv("TZ", m_before.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string m_before;
  bool m_had = false;
};

// The controller's clock is stored as it read, in whatever zone the client runs: also
// in the hour skipped the night the clocks go forward, and in the hour that comes twice.
TEST(EventLogInsert, EventTimeIsStoredAsTheControllerGaveItInAnyZone) {
  // The object needs a name: an unnamed temporary would restore the old zone at the end of this
  // statement, before any case runs.
  const ScopedTimeZone berlin("Europe/Berlin");
  const struct {
    int month, day, hour, minute, second;
    const char* stored;
  } cases[] = {
      {3, 31, 2, 30, 15, "'2024-03-31 02:30:15'"},  // skipped: 02:00 becomes 03:00
      {3, 31, 2, 0, 0, "'2024-03-31 02:00:00'"},
      {3, 31, 3, 0, 0, "'2024-03-31 03:00:00'"},
      {10, 27, 2, 30, 0, "'2024-10-27 02:30:00'"},  // the hour that comes twice
      {6, 1, 12, 0, 0, "'2024-06-01 12:00:00'"},
  };
  for (const auto& c : cases) {
    Packet packet(30);
    packet.p[99] = 1;
    packet.p[10] = 24, packet.p[9] = uint8_t(c.month), packet.p[8] = uint8_t(c.day);
    packet.p[6] = uint8_t(c.hour), packet.p[5] = uint8_t(c.minute), packet.p[4] = uint8_t(c.second);
    const std::string sql = FormatEventLogInsert(MakeEventLogRow(packet.p, 1, 9)).ToStdString();
    // Searching from the opening of the value list pins the time to the first column, TM_EVENT,
    // and not just to somewhere in the statement.
    EXPECT_NE(std::string::npos, sql.find("VALUES ( " + std::string(c.stored) + ",")) << c.stored << "\n" << sql;
  }
}

// Parts that make no date are the current local time, as MakeValidDateTime gives it.
TEST(EventLogRow, ImpossibleEventDateIsTheCurrentTime) {
  Packet packet(30);
  // 30 February 2021, 10:00. Each part is in range, so none is repaired and the clock is used
  // instead.
  packet.p[10] = 21, packet.p[9] = 2, packet.p[8] = 30, packet.p[6] = 10;
  wxDateTime before = wxDateTime::Now();
  before.SetMillisecond(0);  // the parts hold whole seconds
  const DateTimeParts t = MakeEventLogRow(packet.p, 1, 9).time;
  const wxDateTime after = wxDateTime::Now();
  // wxDateTime counts months from 0, the row from 1, hence the subtraction.
  const wxDateTime read(static_cast<wxDateTime::wxDateTime_t>(t.day), static_cast<wxDateTime::Month>(t.month - 1),
                        t.year, static_cast<wxDateTime::wxDateTime_t>(t.hour),
                        static_cast<wxDateTime::wxDateTime_t>(t.minute), static_cast<wxDateTime::wxDateTime_t>(t.second));
  EXPECT_TRUE(read >= before && read <= after) << read.FormatISOCombined();
}

TEST(EventLogInsert, StatementCarriesTheRowExactly) {
  EventLogRow row;
  row.time = {2024, 3, 5, 6, 7, 8};
  row.ctlType = 0x16, row.ctlNode = 3, row.subNode = 0x14, row.doorNo = 0, row.logCode = 0x14;
  row.subCode = 1, row.subFunc = 2, row.extCode = 3, row.level = 4, row.logNumber = 0x0A0B0C0D;
  // The card number is written as a signed decimal, so 64 set bits must appear as -1. The user
  // address, pay, balance and area code are decimal too, while the codes are hex of fixed width.
  row.userAddr = 3, row.tagUid = ~uint64_t(0), row.pay = 5, row.balance = 6, row.logLen = 0x16;
  row.buffer[0] = 0x14, row.buffer[1] = 0xAA, row.buffer[23] = 0x5F;
  row.logType = 0, row.logImage = 1, row.areaCode = 2;
  const std::string columns =
      "INSERT INTO Eventlog ( TM_EVENT, CTL_TYPE, CTL_NODE, SUB_NODE, DOORNO, LOG_CODE, "
      "LOG_SUBCODE, LOG_SUBFUNC, LOG_EXTCODE, LOG_LEVEL, LOG_NUMBER, USER_ADDR, TAG_UID, TAG_PAY, "
      "TAG_BALANCE, LOG_LEN, LOG_BUFFER, LOG_TYPE, LOG_IMAGE, LOG_FLAG, AREA_CODE ) VALUES ( ";
  // All 24 buffer bytes are written, zeros included: 2 bytes, 21 zero bytes as 42 digits, then the
  // last, 48 digits in all.
  const std::string buffer = "14AA" + std::string(42, '0') + "5F";
  EXPECT_EQ(columns + "'2024-03-05 06:07:08', 0x16, 0x03, 0x14, 0x00, 0x14, 0x01, 0x02, 0x03, "
                      "0x04, 0x0A0B0C0D, 3, -1, 5, 6, 0x16, 0x" + buffer +
                ", 0x00, 0x01, 0x0000, 2 );",
            FormatEventLogInsert(row).ToStdString());
}

}  // namespace
}  // namespace vigil
