/*
 * Checks the 100-byte operator event record byte by byte, and how such records reach the day file
 * named after their date. The first tests call the builder directly with a code, name, account
 * index, four caller values and a time. The fixture's tests go through m_login, whose clock,
 * current user and event folder decide what is written and where. A record from the builder then
 * serves as the expected file content. A failed write must give false and one message captioned
 * with the file's path.
 */
#include "shell/operator_event.h"
#include "datastore/files/day_file_writer.h"
#include "shell_fixture.h"

#include <cstring>
#include <filesystem>

namespace vigil {
namespace {

using test::ReadFileBytes;

// Lets the tests check by offset in the stored record instead of by field. The pointer is good
// only as long as the record it was taken from.
const uint8_t* Bytes(const EventRecord& r) { return reinterpret_cast<const uint8_t*>(&r); }

// Takes the month as 1 to 12, while wxDateTime counts from 0, so 2 becomes 1, which is February.
wxDateTime At(int y, int mo, int d, int h, int mi, int s) {
  return wxDateTime(wxDateTime::wxDateTime_t(d), wxDateTime::Month(mo - 1), y,
                    wxDateTime::wxDateTime_t(h), wxDateTime::wxDateTime_t(mi),
                    wxDateTime::wxDateTime_t(s));
}

TEST(OperatorEvent, LoginRecordBytes) {
  const int values[4] = {0, 0, 0, 0};
  // Monday, 3 February 2025, 09:05:07.
  const EventRecord r = BuildOperatorEvent(kEventLogin, u"ketterwald", 1, values, At(2025, 2, 3, 9, 5, 7));
  const uint8_t* b = Bytes(r);
  // After length, code and a zero come second, minute, hour, weekday, day, month and two-digit
  // year. Weekdays count from Sunday as 1, so this Monday is 2. The code is then repeated at byte
  // 10.
  const uint8_t head[12] = {22, 20, 0, 7, 5, 9, 2, 3, 2, 25, 20, 0xAA};
  EXPECT_EQ(0, std::memcmp(b, head, sizeof head));
  // The name starts at byte 12 with two bytes a character, so nine characters fill bytes 12 to 29
  // and the tenth, "d", gives way to the caller values.
  const std::u16string name = u"ketterwal";  // nine characters, then the caller bytes 30, 31
  EXPECT_EQ(0, std::memcmp(b + 12, name.data(), 18));
  EXPECT_EQ(b[30], 0);
  EXPECT_EQ(b[31], 0);
  EXPECT_EQ(b[80], 0xAA);
  EXPECT_EQ(b[81], 0x55);
  EXPECT_EQ(b[96], 1);
  // Everything else is zero.
  for (int i = 36; i < 100; ++i) {
    if (i != 80 && i != 81 && i != 96) {
      EXPECT_EQ(b[i], 0) << i;
    }
  }
}

TEST(OperatorEvent, ShortNameKeepsItsTerminatorAndCallerValuesFollow) {
  const int values[4] = {5, 2, 3, 0};  // node, reader, area, 0 of a door command
  const EventRecord r = BuildOperatorEvent(kEventDoorOpen, u"amy", 4, values, At(2026, 12, 31, 23, 59, 58));
  const uint8_t* b = Bytes(r);
  EXPECT_EQ(b[1], 24);
  EXPECT_EQ(b[10], 24);
  EXPECT_EQ(b[6], 5);  // Thursday
  EXPECT_EQ(b[9], 26);
  const uint8_t name[7] = {'a', 0, 'm', 0, 'y', 0, 0};
  EXPECT_EQ(0, std::memcmp(b + 12, name, sizeof name));
  // The area, 3, and a 0 stand at bytes 30 and 31, then all four values follow in the given order
  // at 32 to 35.
  const uint8_t tail[6] = {3, 0, 5, 2, 3, 0};
  EXPECT_EQ(0, std::memcmp(b + 30, tail, sizeof tail));
}

TEST(OperatorEvent, ANameIsNeverCutBetweenTheHalvesOfAPair) {
  const int values[4] = {0, 0, 0, 0};
  // The ninth and tenth units are a pair: the caller values at byte 30 would leave its
  // high half alone, so the record keeps the eight units before it.
  const EventRecord r = BuildOperatorEvent(kEventLogin, u"ketterwa\U0001F600xyz", 1, values, At(2025, 2, 3, 9, 5, 7));
  const uint8_t* b = Bytes(r);
  const std::u16string name = u"ketterwa";
  EXPECT_EQ(0, std::memcmp(b + 12, name.data(), 16));
  EXPECT_EQ(b[28], 0);
  EXPECT_EQ(b[29], 0);
  // Uncut, the "z" would stand at byte 36, just past the caller values, so this also shows that no
  // rest of a long name stays behind them.
  for (int i = 36; i < 80; ++i) EXPECT_EQ(b[i], 0) << i;
}

// A default wxDateTime is invalid. Bytes 3 to 9 are the seven from second to year.
TEST(OperatorEvent, InvalidTimeGives255InEveryDateByte) {
  const int values[4] = {};
  const EventRecord r = BuildOperatorEvent(kEventLogout, u"x", 0, values, wxDateTime());
  for (int i = 3; i <= 9; ++i) EXPECT_EQ(Bytes(r)[i], 255) << i;
}

TEST(OperatorEvent, DayFileName) {
  EXPECT_EQ(DayFileName(At(2025, 2, 3, 0, 0, 0)), "20250203.msg");
  EXPECT_EQ(DayFileName(At(1999, 12, 31, 23, 0, 0)), "19991231.msg");
}

// The clock reads m_now at each event, so a test changes the time by assigning to it between two
// writes.
class OperatorEvents : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    m_login.SetClock([this] { return m_now; });
    m_login.SetAccount(0, "plume", "plume", 0, 1);
    m_login.SetAccount(2, "ChenMeiling12", "pw", 30, 3);  // 13 characters
  }
  wxDateTime m_now = At(2025, 2, 3, 9, 5, 7);
};

TEST_F(OperatorEvents, FileModeAppendsWholeRecordsToTodaysDayFile) {
  const std::string serverWritten(100, '\x42');
  test::WriteFileBytes(Events("20250203.msg"), serverWritten);
  m_login.m_nCurUser = 2;
  ASSERT_TRUE(m_login.WriteOperatorEvent(kEventLogin));
  m_now = At(2025, 2, 3, 17, 30, 0);
  ASSERT_TRUE(m_login.WriteOperatorEvent(kEventLogout));

  const std::string day = ReadFileBytes(Events("20250203.msg"));
  // The server's 100 bytes plus two events of 100: the login starts at 100 and the logout at 200,
  // so day[201] is the logout's code and day[205] its hour.
  ASSERT_EQ(day.size(), 300u);
  EXPECT_EQ(day.substr(0, 100), serverWritten);
  const int values[4] = {};
  const EventRecord login = BuildOperatorEvent(kEventLogin, u"ChenMeiling12", 2, values, At(2025, 2, 3, 9, 5, 7));
  EXPECT_EQ(day.substr(100, 100), std::string(reinterpret_cast<const char*>(&login), 100));
  EXPECT_EQ(static_cast<uint8_t>(day[201]), kEventLogout);
  EXPECT_EQ(static_cast<uint8_t>(day[205]), 17);
  // The 13-character name ends after its ninth character.
  const std::u16string nine = u"ChenMeili";
  EXPECT_EQ(day.substr(112, 18), std::string(reinterpret_cast<const char*>(nine.data()), 18));
  EXPECT_EQ(day[130], 0);
}

// With 37 of 100 bytes in the file, a record appended now would start in the middle of another and
// shift every record after it. The event must fail and leave those 37 bytes as they are.
TEST_F(OperatorEvents, ARecordTheServerIsStillWritingIsLeftAloneAndTheFailureReported) {
  const std::string path = Events("20250203.msg");
  const std::string server(100, '\x42');
  DayFileWriter serverWriter;
  int error = 0;
  ASSERT_TRUE(serverWriter.Open(path, kDayFileLockWait, error));
  ASSERT_TRUE(serverWriter.Append(server.data(), 37, error));
  EXPECT_FALSE(m_login.WriteOperatorEvent(kEventDoorOpen, 1, 1, 0, 0));
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].caption, wxString::FromUTF8(path));
  EXPECT_EQ(ReadFileBytes(path), server.substr(0, 37));
  // Once the server's record is whole the next event follows it.
  ASSERT_TRUE(serverWriter.Append(server.data() + 37, 63, error));
  ASSERT_TRUE(serverWriter.Close(error));
  ASSERT_TRUE(m_login.WriteOperatorEvent(kEventDoorOpen, 1, 1, 0, 0));
  const std::string day = ReadFileBytes(path);
  // The other 63 bytes complete the first record, so the new event starts at byte 100 and its code
  // is at 101.
  ASSERT_EQ(day.size(), 200u);
  EXPECT_EQ(day.substr(0, 100), server);
  EXPECT_EQ(static_cast<uint8_t>(day[101]), kEventDoorOpen);
}

// The file is chosen by the event's own time, here one second past midnight, and is created when
// the day has none yet.
TEST_F(OperatorEvents, EventOnAnotherDayGoesToThatDaysFile) {
  m_now = At(2025, 3, 1, 0, 0, 1);
  ASSERT_TRUE(m_login.WriteOperatorEvent(kEventDoorClose, 1, 2, 3, 0));
  EXPECT_EQ(ReadFileBytes(Events("20250301.msg")).size(), 100u);
  // Door commands are not operator-log actions.
  EXPECT_FALSE(std::filesystem::exists(Data("LogVigilClient.xlsx")));
}

// The folder text is joined to the file name as it is, so it has to end in a separator for the
// caption to match.
TEST_F(OperatorEvents, UnwritableEventFolderIsReportedAndGivesFalse) {
  const std::string folder = test::BlockedFolder(m_tmp);
  m_login.SetEventFolder(wxString::FromUTF8(folder));
  EXPECT_FALSE(m_login.WriteOperatorEvent(kEventDoorOpen, 1, 1, 0, 0));
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].caption, wxString::FromUTF8(folder + "20250203.msg"));
}

}  // namespace
}  // namespace vigil
