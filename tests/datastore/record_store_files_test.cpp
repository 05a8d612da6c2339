// The record store in file mode, on a temporary data folder: start-up, users, door and
// I/O point names, lifts, pictures; conversions of older file lengths; failing writes.
#include "datastore/files/record_file.h"
#include "datastore/files/record_fixed_file.h"
#include "platform/codepage.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"
#include "file_size_limit.h"
#include "record_fault_injection.h"
#include "record_store_fixture.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vigil::test {
namespace {

constexpr size_t kUserFileBytes = kUserFileRecords * kUserRecordSize;

UserRecord RecordAt(const std::string& bytes, size_t address) {
  UserRecord rec;
  std::memcpy(&rec, bytes.data() + address * kUserRecordSize, sizeof rec);
  return rec;
}

std::string BlankRecordBytes() {
  UserRecord blank;
  FillBlankUserRecord(blank);
  return std::string(reinterpret_cast<const char*>(&blank), sizeof blank);
}

// A user with a name, a card and an active access mode.
UserRecord MakeUser(const wxString& name, uint64_t card) {
  UserRecord rec;
  FillBlankUserRecord(rec);
  StoreU16Field(rec.name, name);
  SetUserCardNumber(rec, card);
  rec.accMode = 0x40 | 0x05;
  rec.pinLow = 4321;
  rec.pinCode = 4321;
  rec.dutyGroup = 9;
  return rec;
}

using FileStore = DataFolderTest;

TEST_F(FileStore, MissingUserFileIsCreatedWithBlankRecords) {
  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_EQ(Data("Default.usr"), AppProfile().GetProfileString("Files", "UserCards").ToStdString());
  const std::string bytes = ReadFileBytes(Data("Default.usr"));
  ASSERT_EQ(kUserFileBytes, bytes.size());
  const std::string blank = BlankRecordBytes();
  for (size_t address : {size_t(0), size_t(1), size_t(25000), size_t(49999)})
    EXPECT_EQ(blank, bytes.substr(address * kUserRecordSize, kUserRecordSize)) << address;
}

// A user file of whole 576-byte records is kept and extended with blank records.
class UserFileOfRecords : public DataFolderTest, public ::testing::WithParamInterface<int> {};

TEST_P(UserFileOfRecords, IsKeptAndExtendedToFiftyThousand) {
  const int count = GetParam();
  std::string bytes(size_t(count) * kUserRecordSize, '\0');
  for (int address = 0; address < count; address += 997) {
    const UserRecord rec = MakeUser(wxString::Format("User %d", address), 0x1000u + address);
    std::memcpy(bytes.data() + size_t(address) * kUserRecordSize, &rec, sizeof rec);
  }
  WriteFileBytes(Data("Default.usr"), bytes);
  ASSERT_TRUE(m_store.InitUserFile());
  const std::string after = ReadFileBytes(Data("Default.usr"));
  ASSERT_EQ(kUserFileBytes, after.size());
  EXPECT_EQ(bytes, after.substr(0, bytes.size()));
  const std::string blank = BlankRecordBytes();
  if (count < kUserFileRecords) {
    EXPECT_EQ(blank, after.substr(bytes.size(), kUserRecordSize));
    EXPECT_EQ(blank, after.substr(kUserFileBytes - kUserRecordSize));
  }
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr.bad"))));
}

// The listed lengths, and a count the old list did not know (30,000), which must not
// be wiped either.
INSTANTIATE_TEST_SUITE_P(Counts, UserFileOfRecords,
                         ::testing::Values(5000, 10000, 25000, 30000, 50000, 1));

// Every length of the older 328-byte form: 5,000 to 50,000 records.
class OlderUserFile : public DataFolderTest, public ::testing::WithParamInterface<int> {};

TEST_P(OlderUserFile, IsConvertedThroughTheTmpFile) {
  const int kCount = GetParam();
  std::string old(size_t(kCount) * kOldUserRecordSize, '\0');
  const std::string name = ToAnsi(wxString::FromUTF8("陳大文"));
  for (int address : {0, 1234, kCount - 1}) {
    uint8_t* rec = reinterpret_cast<uint8_t*>(old.data()) + size_t(address) * kOldUserRecordSize;
    rec[2] = static_cast<uint8_t>(address), rec[3] = static_cast<uint8_t>(address >> 8);
    rec[5] = 0x40;
    std::memcpy(rec + 36, name.data(), name.size());
    const std::string employee = "E" + std::to_string(address);
    std::memcpy(rec + 16, employee.data(), employee.size());
  }
  WriteFileBytes(Data("Default.usr"), old);
  ASSERT_TRUE(m_store.InitUserFile());
  const std::string after = ReadFileBytes(Data("Default.usr"));
  ASSERT_EQ(kUserFileBytes, after.size());
  for (int address : {0, 1234, kCount - 1}) {
    const UserRecord rec = RecordAt(after, size_t(address));
    EXPECT_EQ(wxString::FromUTF8("陳大文"), LoadU16Field(rec.name)) << address;
    EXPECT_EQ(wxString::Format("E%d", address), LoadU16Field(rec.employId));
    EXPECT_EQ(uint16_t(address), rec.tag0);
    EXPECT_EQ(0x40, rec.accMode);
  }
  if (kCount < kUserFileRecords) {
    EXPECT_EQ(BlankRecordBytes(), after.substr(size_t(kCount) * kUserRecordSize, kUserRecordSize));
  }
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usrtmp"))));
}

INSTANTIATE_TEST_SUITE_P(Counts, OlderUserFile,
                         ::testing::Values(5000, 10000, 15000, 20000, 25000, 50000));

TEST_F(FileStore, UserFileOfUnknownLengthIsKeptAsideBeforeTheReset) {
  // A truncated file: 100 records and 10 bytes of the next.
  std::string bytes(100 * kUserRecordSize + 10, '\0');
  const UserRecord rec = MakeUser("Kept", 77);
  std::memcpy(bytes.data() + 5 * kUserRecordSize, &rec, sizeof rec);
  WriteFileBytes(Data("Default.usr"), bytes);
  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_EQ(bytes, ReadFileBytes(Data("Default.usr.bad")));
  const std::string after = ReadFileBytes(Data("Default.usr"));
  ASSERT_EQ(kUserFileBytes, after.size());
  EXPECT_EQ(BlankRecordBytes(), after.substr(5 * kUserRecordSize, kUserRecordSize));
  // The operator is told which file was set aside, and where.
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ(Data("Default.usr") + ": 57610 bytes is no length this file can have. It is kept aside as " +
                Data("Default.usr.bad") + "; the user file starts again with 50,000 blank users.",
            m_messages.Texts()[0]);
}

TEST_F(FileStore, EveryCopyKeptAsideSurvivesALaterOne) {
  // Two starts that each find a user file of no known layout: the second copy must not
  // replace the first, which may be the only copy of those records.
  const std::string first(1000, 'a'), second(2000, 'b');
  WriteFileBytes(Data("Default.usr"), first);
  ASSERT_TRUE(m_store.InitUserFile());
  WriteFileBytes(Data("Default.usr"), second);
  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_EQ(first, ReadFileBytes(Data("Default.usr.bad")));
  EXPECT_EQ(second, ReadFileBytes(Data("Default.usr.bad2")));
  // Each start names the copy it made.
  ASSERT_EQ(2u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("kept aside as " + Data("Default.usr.bad") + ";"));
  EXPECT_NE(std::string::npos, m_messages.Texts()[1].find("kept aside as " + Data("Default.usr.bad2") + ";"));
}

// Mode bits of `path` (permissions only), or -1 when it does not exist.
int ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The user file holds card numbers and PINs: however a start makes or rewrites it, it
// and the copy kept of it are for the owner alone, also where an older file was not.
TEST_F(FileStore, UserFileAndItsKeptCopyAreOwnerOnly) {
  struct Case {
    const char* found;
    size_t bytes;  // of the file found at the start; 0 for none
    std::vector<std::string> made;
  };
  const Case cases[] = {
      {"no user file", 0, {"Default.usr"}},
      {"ten records", 10 * kUserRecordSize, {"Default.usr"}},
      {"the older form", 5000 * kOldUserRecordSize, {"Default.usr"}},
      {"a length of no known layout", 1000, {"Default.usr", "Default.usr.bad"}},
  };
  const mode_t oldMask = ::umask(022);  // what a desktop session gives new files
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    for (const char* name : {"Default.usr", "Default.usr.bad"}) std::remove(Data(name).c_str());
    if (c.bytes) {
      WriteFileBytes(Data("Default.usr"), std::string(c.bytes, '\0'));
      ASSERT_EQ(0, ::chmod(Data("Default.usr").c_str(), 0644));
    }
    m_messages.Clear();
    ASSERT_TRUE(m_store.InitUserFile());
    for (const std::string& name : c.made) EXPECT_EQ(0600, ModeOf(Data(name))) << name;
    // Only a copy kept aside is told.
    EXPECT_EQ(c.made.size() - 1, m_messages.Texts().size());
  }
  ::umask(oldMask);
}

TEST_F(FileStore, UserFileThatCannotBeExtendedKeepsItsRecords) {
  std::string bytes(10000 * kUserRecordSize, '\0');
  const UserRecord rec = MakeUser("Kept", 77);
  std::memcpy(bytes.data() + 9999 * kUserRecordSize, &rec, sizeof rec);
  WriteFileBytes(Data("Default.usr"), bytes);
  {
    const FileSizeLimit full(8 << 20);
    ASSERT_TRUE(full.IsSet());
    EXPECT_FALSE(m_store.InitUserFile());
  }
  EXPECT_EQ(1u, m_messages.Texts().size());
  // The file keeps its whole records, so the next start extends it instead of
  // taking it for a file of no known layout and resetting it.
  EXPECT_TRUE(ReadFileBytes(Data("Default.usr")) == bytes);
  ASSERT_TRUE(m_store.InitUserFile());
  const std::string after = ReadFileBytes(Data("Default.usr"));
  ASSERT_EQ(kUserFileBytes, after.size());
  EXPECT_TRUE(after.substr(0, bytes.size()) == bytes);
  EXPECT_EQ(BlankRecordBytes(), after.substr(10000 * kUserRecordSize, kUserRecordSize));
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr.bad"))));
}

TEST_F(FileStore, UserFileThatCannotBeCreatedIsReported) {
  // A data "folder" that is a regular file: every create below it fails (also as root).
  WriteFileBytes(m_tmp.File("not-a-folder"), "x");
  AppProfile().WriteProfileString("Files", "UserCards",
                                  wxString::FromUTF8(m_tmp.File("not-a-folder/Default.usr")));
  EXPECT_FALSE(m_store.InitUserFile());
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("Cannot create ["));
  EXPECT_EQ(MB_ICONERROR, m_messages.Messages()[0].style & MB_ICON_MASK);
}

TEST_F(FileStore, UsersRoundTrip) {
  ASSERT_TRUE(m_store.InitUserFile());
  ZOdbcConnection& conn = m_store.m_odbc;
  UserRecord in = MakeUser(wxString::FromUTF8("O'Brien \\ 林"), 0xABCDEF0123456789ull);
  StoreU16Field(in.email, "o'brien@example.com");
  in.pinLow = 0x1111;
  in.pinCode = 0x2222;  // differs: the read applies the PIN rule
  ASSERT_TRUE(m_store.WriteUserRecord(conn, 49999, in));
  UserRecord out;
  ASSERT_TRUE(m_store.ReadUserRecord(conn, 49999, out));
  EXPECT_EQ(0x1111u, out.pinCode);
  out.pinCode = in.pinCode;
  EXPECT_EQ(0, std::memcmp(&in, &out, sizeof in));

  wxString name;
  m_store.GetUserFullName(conn, 49999, name);
  EXPECT_EQ(wxString::FromUTF8("O'Brien \\ 林"), name);
  EXPECT_EQ(9, m_store.GetUserDutyGroup(conn, 49999));
  EXPECT_EQ(1, m_store.CountActiveUsers());
}

// Single reads keep the user file open (one open file however many reads), and follow
// it: a write through the store, a file put in its place by another writer and then a
// write through the store, and a new path in the profile are each seen by the next read.
TEST_F(FileStore, UserReadsKeepTheFileOpenAndFollowItsChanges) {
  ASSERT_TRUE(m_store.InitUserFile());
  ZOdbcConnection& conn = m_store.m_odbc;
  UserRecord rec = MakeUser("Anna", 7);
  ASSERT_TRUE(m_store.WriteUserRecord(conn, 7, rec));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(m_store.ReadUserRecord(conn, i % 50, rec));
  EXPECT_EQ(OpenFileCount(Data("Default.usr")), 1);
  ASSERT_TRUE(m_store.ReadUserRecord(conn, 7, rec));
  EXPECT_EQ(LoadU16Field(rec.name), "Anna");
  // What another writer will put in place of the user file.
  std::string bytes = ReadFileBytes(Data("Default.usr"));
  const UserRecord bert = MakeUser("Bert", 8);
  std::memcpy(bytes.data() + 7 * kUserRecordSize, &bert, sizeof bert);
  WriteFileBytes(Data("replacement.usr"), bytes);

  rec = MakeUser("Anders", 7);
  ASSERT_TRUE(m_store.WriteUserRecord(conn, 7, rec));
  ASSERT_TRUE(m_store.ReadUserRecord(conn, 7, rec));
  EXPECT_EQ(LoadU16Field(rec.name), "Anders");

  // The other writer renames its file over the user file.
  ASSERT_EQ(::rename(Data("replacement.usr").c_str(), Data("Default.usr").c_str()), 0);
  rec = MakeUser("Carl", 9);
  ASSERT_TRUE(m_store.WriteUserRecord(conn, 9, rec));
  ASSERT_TRUE(m_store.ReadUserRecord(conn, 9, rec));
  EXPECT_EQ(LoadU16Field(rec.name), "Carl");
  ASSERT_TRUE(m_store.ReadUserRecord(conn, 7, rec));
  EXPECT_EQ(LoadU16Field(rec.name), "Bert");
  EXPECT_EQ(OpenFileCount(Data("Default.usr")), 1);

  // The profile names another user file.
  const UserRecord dora = MakeUser("Dora", 10);
  std::memcpy(bytes.data() + 7 * kUserRecordSize, &dora, sizeof dora);
  WriteFileBytes(Data("other.usr"), bytes);
  AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(Data("other.usr")));
  ASSERT_TRUE(m_store.ReadUserRecord(conn, 7, rec));
  EXPECT_EQ(LoadU16Field(rec.name), "Dora");
  wxString name;
  m_store.GetUserFullName(conn, 7, name);
  EXPECT_EQ(name, "Dora");
  EXPECT_EQ(OpenFileCount(Data("Default.usr")), 0);
}

TEST_F(FileStore, AddressesOutsideTheCapacity) {
  ASSERT_TRUE(m_store.InitUserFile());
  m_store.m_nMaxUsers = 100;
  UserRecord rec;
  std::memset(&rec, 0x55, sizeof rec);
  EXPECT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, kLauncherAddress, rec));
  EXPECT_EQ("LAUNCHER", LoadU16Field(rec.alias).ToStdString());
  EXPECT_EQ(0, rec.name[0]);
  EXPECT_EQ(2079, rec.endYear);

  for (int address : {100, -1, 50000}) {
    std::memset(&rec, 0x55, sizeof rec);
    EXPECT_FALSE(m_store.ReadUserRecord(m_store.m_odbc, address, rec)) << address;
    const std::string zeros(sizeof rec, '\0');
    EXPECT_EQ(0, std::memcmp(&rec, zeros.data(), sizeof rec)) << address;
    EXPECT_FALSE(m_store.WriteUserRecord(m_store.m_odbc, address, rec)) << address;
  }
  const std::string blank = BlankRecordBytes();
  EXPECT_EQ(blank, ReadFileBytes(Data("Default.usr")).substr(0, kUserRecordSize));
}

TEST_F(FileStore, ReadPastATruncatedFileGivesTheBlankRecordAndFalse) {
  const UserRecord kept = MakeUser("Ten", 10);
  std::string bytes(11 * kUserRecordSize, '\0');
  std::memcpy(bytes.data() + 10 * kUserRecordSize, &kept, sizeof kept);
  WriteFileBytes(Data("users.usr"), bytes.substr(0, bytes.size() - 5));
  AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(Data("users.usr")));
  UserRecord rec;
  EXPECT_FALSE(m_store.ReadUserRecord(m_store.m_odbc, 10, rec));
  EXPECT_EQ(2079, rec.endYear);
  EXPECT_EQ(0, rec.name[0]);
  EXPECT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 9, rec));
}

TEST_F(FileStore, WriteIntoAFolderThatIsAFileFailsAndSaysSo) {
  WriteFileBytes(m_tmp.File("not-a-folder"), "x");
  const wxString path = wxString::FromUTF8(m_tmp.File("not-a-folder/Default.usr"));
  AppProfile().WriteProfileString("Files", "UserCards", path);
  UserRecord rec = MakeUser("Lost?", 5);
  EXPECT_FALSE(m_store.WriteUserRecord(m_store.m_odbc, 3, rec));
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_EQ(path, m_messages.Messages()[0].caption);
  EXPECT_EQ("x", ReadFileBytes(m_tmp.File("not-a-folder")));
}

TEST_F(FileStore, FindUserByTagScansEveryUser) {
  ASSERT_TRUE(m_store.InitUserFile());
  ZOdbcConnection& conn = m_store.m_odbc;
  // Card words at offsets 2 and 12: 0x0000 and 0x0001; earlier builds skipped it.
  UserRecord first = MakeUser("First", 0x0000000000010000ull);
  UserRecord late = MakeUser("Late", 0x0000000000010000ull);
  ASSERT_TRUE(m_store.WriteUserRecord(conn, 5, first));
  ASSERT_TRUE(m_store.WriteUserRecord(conn, 20000, late));
  EXPECT_EQ(20000, m_store.FindUserByTag(5, first));
  EXPECT_EQ(5, m_store.FindUserByTag(20000, late));
  EXPECT_EQ(5, m_store.FindUserByTag(7, late));

  // Only up to the capacity.
  m_store.m_nMaxUsers = 20000;
  EXPECT_EQ(-1, m_store.FindUserByTag(5, first));
  m_store.m_nMaxUsers = kUserFileRecords;

  // Records without a card match nothing, and a given record without a card finds nothing.
  UserRecord none = MakeUser("None", 0);
  EXPECT_EQ(-1, m_store.FindUserByTag(6, none));
  SetUserCardNumber(none, 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(-1, m_store.FindUserByTag(6, none));
  UserRecord unique = MakeUser("Unique", 0x77);
  EXPECT_EQ(-1, m_store.FindUserByTag(6, unique));
}

// A capacity the server reports above the file's 50,000 records: the addresses past the
// file's end hold no user (all zero, read as such), and a save's duplicate-card search
// ends with the file instead of failing there.
TEST_F(FileStore, CapacityAboveTheUserFileKeepsSavesAndReadsEmptyUsersPastItsEnd) {
  ASSERT_TRUE(m_store.InitUserFile());
  m_store.m_nMaxUsers = 60000;
  ZOdbcConnection& conn = m_store.m_odbc;
  UserRecord held = MakeUser("Held", 0x1234);
  ASSERT_TRUE(m_store.WriteUserRecord(conn, 49999, held));

  UserRecord fresh = MakeUser("Fresh", 0x5678);
  EXPECT_EQ(-1, m_store.FindUserByTag(10, fresh));
  UserRecord twin = MakeUser("Twin", 0x1234);
  EXPECT_EQ(49999, m_store.FindUserByTag(10, twin));
  EXPECT_TRUE(m_messages.Texts().empty());

  const std::string zeros(kUserRecordSize, '\0');
  for (int address : {50000, 55000, 59999}) {
    UserRecord rec;
    std::memset(&rec, 0x55, sizeof rec);
    EXPECT_TRUE(m_store.ReadUserRecord(conn, address, rec)) << address;
    EXPECT_EQ(0, std::memcmp(&rec, zeros.data(), sizeof rec)) << address;
  }
  EXPECT_EQ(1, m_store.CountActiveUsers());
  std::vector<wxString> names;
  wxString error;
  ASSERT_TRUE(m_store.ReadUserFullNames(conn, 60000, names, error)) << error;
  EXPECT_EQ("Held", names[49999]);
  EXPECT_EQ("", names[59999]);
  EXPECT_TRUE(m_messages.Texts().empty());
}

// Users stored above 50,000 (a capacity of 60,000) make the file longer than its 50,000
// records: the next start keeps it as it is, with every user, and sets nothing aside.
TEST_F(FileStore, UserFileGrownPastFiftyThousandIsKeptAtTheNextStart) {
  ASSERT_TRUE(m_store.InitUserFile());
  m_store.m_nMaxUsers = 60000;
  UserRecord low = MakeUser("Low", 0x11), high = MakeUser("High", 0x22);
  ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, 7, low));
  ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, 55000, high));
  const std::string before = ReadFileBytes(Data("Default.usr"));
  ASSERT_EQ(55001 * kUserRecordSize, before.size());

  ASSERT_TRUE(m_store.InitUserFile());
  EXPECT_EQ(before, ReadFileBytes(Data("Default.usr")));
  EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.usr.bad"))));
  EXPECT_TRUE(m_messages.Texts().empty());
  UserRecord rec;
  ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 55000, rec));
  EXPECT_EQ("High", LoadU16Field(rec.name));
  EXPECT_EQ(0x22u, GetUserCardNumber(rec));
  EXPECT_EQ(7, m_store.FindUserByTag(8, low));
}

// A user file in the older form whose conversion fails (here a folder stands at the
// temporary file's name): the operator is told, its users read as they are, and no save
// writes into it; the next start that can convert it loses no one.
TEST_F(FileStore, OlderUserFileWhoseConversionFailsIsToldAndNeverWrittenInto) {
  const int kCount = 5000;
  std::string old(size_t(kCount) * kOldUserRecordSize, '\0');
  for (int address : {0, 1, 2, 4999}) {
    uint8_t* rec = reinterpret_cast<uint8_t*>(old.data()) + size_t(address) * kOldUserRecordSize;
    rec[2] = static_cast<uint8_t>(address + 1), rec[3] = static_cast<uint8_t>((address + 1) >> 8);
    rec[5] = 0x40;
    const std::string name = "Old " + std::to_string(address);
    std::memcpy(rec + 36, name.data(), name.size());
  }
  WriteFileBytes(Data("Default.usr"), old);
  ASSERT_EQ(0, ::mkdir(Data("Default.usrtmp").c_str(), 0755));
  WriteFileBytes(Data("Default.usrtmp/inside"), "x");

  EXPECT_FALSE(m_store.InitUserFile());
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ(0u, m_messages.Texts()[0].find("The user file " + Data("Default.usr") +
                                             " could not be converted to the current form: "))
      << m_messages.Texts()[0];
  EXPECT_EQ(old, ReadFileBytes(Data("Default.usr")));

  ZOdbcConnection& conn = m_store.m_odbc;
  UserRecord rec;
  ASSERT_TRUE(m_store.ReadUserRecord(conn, 2, rec));
  EXPECT_EQ("Old 2", LoadU16Field(rec.name));
  EXPECT_EQ(3, rec.tag0);
  wxString name;
  m_store.GetUserFullName(conn, 4999, name);
  EXPECT_EQ("Old 4999", name);
  std::vector<wxString> names;
  wxString error;
  ASSERT_TRUE(m_store.ReadUserFullNames(conn, kUserFileRecords, names, error)) << error;
  EXPECT_EQ("Old 1", names[1]);
  EXPECT_EQ("", names[4998]);
  EXPECT_EQ("", names[5000]);

  m_messages.Clear();
  UserRecord edited = MakeUser("Edited", 0x99);
  EXPECT_FALSE(m_store.WriteUserRecord(conn, 1, edited));
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find(Data("Default.usr") + " is still in its older form"));
  EXPECT_EQ(old, ReadFileBytes(Data("Default.usr")));

  // Once the way is free, the next start converts every user as he was.
  ASSERT_EQ(0, std::remove(Data("Default.usrtmp/inside").c_str()));
  ASSERT_EQ(0, ::rmdir(Data("Default.usrtmp").c_str()));
  ASSERT_TRUE(m_store.InitUserFile());
  const std::string after = ReadFileBytes(Data("Default.usr"));
  ASSERT_EQ(kUserFileBytes, after.size());
  for (int address : {0, 1, 2, 4999}) {
    EXPECT_EQ(wxString::Format("Old %d", address), LoadU16Field(RecordAt(after, size_t(address)).name));
    EXPECT_EQ(address + 1, RecordAt(after, size_t(address)).tag0);
  }
}

// A user file whose read fails in the middle: the search for the card's other users
// says so and gives no answer rather than "no other user", so no save goes on unchecked.
TEST_F(FileStore, FindUserByTagThatCannotReadTheUsersSaysSo) {
  ASSERT_TRUE(m_store.InitUserFile());
  UserRecord late = MakeUser("Late", 0x12345);
  ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, 30000, late));
  m_messages.Clear();
  {
    ReadFault fault(Data("Default.usr"), 20000 * kUserRecordSize);
    EXPECT_EQ(CClientRecordStore::kUserSearchFailed, m_store.FindUserByTag(5, late));
    EXPECT_GT(fault.Hits(), 0);
  }
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find(SystemErrorText(EIO).ToStdString())) << m_messages.Texts()[0];
  EXPECT_EQ(30000, m_store.FindUserByTag(5, late));
}

// The access table: a file of 200 bytes is read; a new one gets the default levels; one
// of another length is kept aside and named before it is reset to them.
TEST_F(FileStore, AccessTableAndStartupOrder) {
  struct Case { size_t length; bool kept; } cases[] = {{199, false}, {200, true}, {201, false}, {0, false}};
  const std::string levels = [] {
    std::string s;
    for (int i = 0; i < 50; ++i) s += std::string("\x00\x0A\x14\x3F", 4);
    return s;
  }();
  for (const auto& c : cases) {
    std::string bytes(c.length, '\x07');
    WriteFileBytes(Data("Default.acc"), bytes);
    std::remove(Data("Default.acc.bad").c_str());
    m_messages.Clear();
    RecordingStore store;
    store.m_nMaxUsers = 10;
    store.m_strServerPath = "/srv/events/";
    ASSERT_TRUE(store.InitDataStore());
    const std::string expected = c.kept ? bytes : levels;
    EXPECT_EQ(expected, ReadFileBytes(Data("Default.acc"))) << c.length;
    EXPECT_EQ(0, std::memcmp(store.m_accessLevels, expected.data(), 200)) << c.length;
    EXPECT_EQ(!c.kept, FileExists(wxString::FromUTF8(Data("Default.acc.bad")))) << c.length;
    if (!c.kept) {
      EXPECT_EQ(bytes, ReadFileBytes(Data("Default.acc.bad")));
    }
    EXPECT_EQ(c.kept ? 0u : 1u, m_messages.Texts().size()) << c.length;
  }
  std::remove(Data("Default.acc").c_str());
  m_messages.Clear();
  {
    // A new table is made with the default levels, in silence.
    RecordingStore store;
    ASSERT_TRUE(store.InitDataStore());
    EXPECT_EQ(levels, ReadFileBytes(Data("Default.acc")));
    EXPECT_TRUE(m_messages.Texts().empty());
  }

  RecordingStore store;
  AppProfile().WriteProfileString("Files", "Project", "Site A");
  AppProfile().WriteProfileString("Files", "Server", "/kept/");
  ASSERT_TRUE(store.InitDataStore());
  const std::vector<std::string> order = {
      "InitDoorGroupNames", "InitAreaDoorGroups", "InitDoorMap",       "InitHolidays",
      "InitSpecialHolidays", "InitHolidayDuty",   "InitDepartments",   "InitDutyNames",
      "InitWeeklyDuties",   "InitMonthlyDuties",  "InitSalaryFile",    "InitInsuranceRates",
      "InitTimeZones",      "InitMailAccount",    "ReadMailAccount",   "LoadOperatorAccounts"};
  EXPECT_EQ(order, store.calls);
  EXPECT_EQ("Site A", AppProfile().GetProfileString("Files", "Project").ToStdString());
  EXPECT_EQ("/kept/", store.eventFolder.ToStdString());
  EXPECT_EQ(m_data, store.dataFolder.ToStdString());
  EXPECT_EQ(1, store.m_bHugeDoorGroupMode);
  EXPECT_EQ(1, AppProfile().GetProfileInt("Settings", "HugeDoorGroupMode", 0));
  // The entity files of this store exist after the start-up.
  EXPECT_EQ(int64_t(kUserFileBytes), FileLength(wxString::FromUTF8(Data("Default.usr"))));
  EXPECT_EQ(180224, FileLength(wxString::FromUTF8(Data("Default.dor"))));
}

TEST_F(FileStore, StartupFillsEmptyProjectAndServer) {
  m_store.m_strServerPath = "/srv/events/";
  ASSERT_TRUE(m_store.InitDataStore());
  EXPECT_EQ("Default", AppProfile().GetProfileString("Files", "Project").ToStdString());
  EXPECT_EQ("/srv/events/", AppProfile().GetProfileString("Files", "Server").ToStdString());
  EXPECT_EQ("/srv/events/", m_store.eventFolder.ToStdString());
}

TEST_F(FileStore, AccessTableThatCannotBeOpenedFailsTheStartup) {
  WriteFileBytes(m_tmp.File("not-a-folder"), "x");
  const wxString path = wxString::FromUTF8(m_tmp.File("not-a-folder/Default.acc"));
  AppProfile().WriteProfileString("Files", "Access", path);
  EXPECT_FALSE(m_store.InitDataStore());
  ASSERT_FALSE(m_messages.Messages().empty());
  EXPECT_EQ(path, m_messages.Messages().back().caption);
  // The operator accounts are not loaded after the failure.
  EXPECT_TRUE(std::find(m_store.calls.begin(), m_store.calls.end(), "LoadOperatorAccounts") ==
              m_store.calls.end());
}

// --- door names ---------------------------------------------------------------------

std::string NarrowDoorArea(const std::string& prefix) {
  std::string area(256 * 22, '\0');
  for (int door = 0; door < 256; ++door) {
    const std::string name = prefix + std::to_string(door);
    std::memcpy(area.data() + door * 22, name.data(), name.size());
  }
  return area;
}

TEST_F(FileStore, DoorNamesRoundTripAndAreaRules) {
  m_store.m_bHugeDoorGroupMode = 1;
  m_store.InitDoorNames();
  ASSERT_EQ(180224, FileLength(wxString::FromUTF8(Data("Default.dor"))));
  m_store.SetDoorName(3, 200, wxString::FromUTF8("Main gate 大門"));
  m_store.SetDoorName(15, 0, "Last area");
  m_store.SetDoorName(4, 1, "abcdefghijklmnopqrstuvwxyz");  // 26 characters
  EXPECT_EQ(wxString::FromUTF8("Main gate 大門"), LoadU16Field(m_store.GetDoorName(3, 200), 22));
  EXPECT_EQ("", LoadU16Field(m_store.GetDoorName(3, 199), 22).ToStdString());
  EXPECT_EQ("Last area", LoadU16Field(m_store.GetDoorName(20, 0), 22).ToStdString());
  EXPECT_EQ("abcdefghijklmnopqrstu", LoadU16Field(m_store.GetDoorName(4, 1), 22).ToStdString());

  // The cached area is updated by a set.
  EXPECT_EQ("", LoadU16Field(m_store.GetDoorName(4, 2), 22).ToStdString());
  m_store.SetDoorName(4, 2, "Cached");
  EXPECT_EQ("Cached", LoadU16Field(m_store.GetDoorName(4, 2), 22).ToStdString());

  m_store.SetDoorName(3, 0, "EMPTY_AREA");
  EXPECT_EQ("", LoadU16Field(m_store.GetDoorName(3, 200), 22).ToStdString());
  EXPECT_EQ("abcdefghijklmnopqrstu", LoadU16Field(m_store.GetDoorName(4, 1), 22).ToStdString());
  EXPECT_EQ("", LoadU16Field(m_store.GetDoorName(3, 200), 22).ToStdString());
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(FileStore, OlderDoorNameFilesAreConverted) {
  struct Case { int areas; } cases[] = {{1}, {256}};
  for (const auto& c : cases) {
    std::string old;
    for (int area = 0; area < c.areas; ++area) old += NarrowDoorArea("A" + std::to_string(area) + "D");
    WriteFileBytes(Data("Default.dor"), old);
    RecordingStore store;
    store.m_bHugeDoorGroupMode = 1;
    store.InitDoorNames();
    ASSERT_EQ(180224, FileLength(wxString::FromUTF8(Data("Default.dor")))) << c.areas;
    EXPECT_FALSE(FileExists(wxString::FromUTF8(Data("Default.dortmp"))));
    for (int area : {0, 1, 15}) {
      const std::string source = c.areas == 1 ? "A0D" : "A" + std::to_string(area) + "D";
      EXPECT_EQ(source + "255", LoadU16Field(store.GetDoorName(uint8_t(area), 255), 22).ToStdString())
          << c.areas << "/" << area;
      EXPECT_EQ(source + "0", LoadU16Field(store.GetDoorName(uint8_t(area), 0), 22).ToStdString());
    }
  }
}

TEST_F(FileStore, DoorNameFileOfUnknownLengthIsKeptAside) {
  const std::string odd(1000, 'z');
  WriteFileBytes(Data("Default.dor"), odd);
  m_store.InitDoorNames();
  EXPECT_EQ(odd, ReadFileBytes(Data("Default.dor.bad")));
  EXPECT_EQ(std::string(180224, '\0'), ReadFileBytes(Data("Default.dor")));
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ(Data("Default.dor") + ": 1000 bytes is no length this file can have. It is kept aside as " +
                Data("Default.dor.bad") + "; every door name starts empty.",
            m_messages.Texts()[0]);
}

// --- I/O point names ----------------------------------------------------------------

TEST_F(FileStore, IoPointNamesWithTheirDefaults) {
  wxString name;
  ASSERT_EQ(1, m_store.GetIoPointName(1, 5, 3, name));
  EXPECT_EQ("01_05.DI0003", name.ToStdString());
  ASSERT_EQ(1, m_store.GetIoPointName(1, 5, 512 + 7, name));
  EXPECT_EQ("01_05.DO0007", name.ToStdString());
  EXPECT_EQ(32768, FileLength(wxString::FromUTF8(Data("IO_01_005.dat"))));

  // A set on a missing file creates it with the other defaults.
  ASSERT_TRUE(m_store.SetIoPointName(2, 9, 600, "Twenty characters!!!"));
  ASSERT_EQ(1, m_store.GetIoPointName(2, 9, 600, name));
  EXPECT_EQ("Twenty character", name.ToStdString());
  ASSERT_EQ(1, m_store.GetIoPointName(2, 9, 0, name));
  EXPECT_EQ("Di:0000", name.ToStdString());
  ASSERT_EQ(1, m_store.GetIoPointName(2, 9, 1023, name));
  EXPECT_EQ("Do:0511", name.ToStdString());
}

TEST_F(FileStore, KeptIoPointNamesAreTheFilesAndFollowWhatIsStored) {
  ASSERT_TRUE(m_store.SetIoPointName(2, 9, 600, "Siren"));
  wxString name;
  const std::pair<uint16_t, const char*> expected[] = {{600, "Siren"}, {0, "Di:0000"}, {1023, "Do:0511"}};
  for (const auto& [point, text] : expected) {
    ASSERT_TRUE(m_store.KeptIoPointName(2, 9, point, name));
    EXPECT_EQ(text, name.ToStdString()) << point;
  }
  // Written through the store (as the I/O point name editor saves): read as written.
  ASSERT_TRUE(m_store.SetIoPointName(2, 9, 600, "Siren off"));
  ASSERT_TRUE(m_store.KeptIoPointName(2, 9, 600, name));
  EXPECT_EQ("Siren off", name.ToStdString());
  // A controller without a file gets the reading defaults, as a point read alone does.
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 512 + 7, name));
  EXPECT_EQ("01_05.DO0007", name.ToStdString());
  EXPECT_EQ(32768, FileLength(wxString::FromUTF8(Data("IO_01_005.dat"))));
  // After a restore replaced the files, the names are the new files'.
  ASSERT_EQ(0, std::rename(Data("IO_02_009.dat").c_str(), Data("IO_01_005.dat").c_str()));
  m_store.ReloadAfterRestore();
  ASSERT_TRUE(m_store.KeptIoPointName(1, 5, 600, name));
  EXPECT_EQ("Siren off", name.ToStdString());
  EXPECT_TRUE(m_messages.Messages().empty());
}

// A controller's name file that cannot be made or read: a point read alone says so,
// with the file's name, and gives no name.
TEST_F(FileStore, IoPointNameFileThatFailsIsTold) {
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(Data("missing/")));
  wxString name = "old";
  EXPECT_EQ(0, m_store.GetIoPointName(1, 5, 3, name));
  EXPECT_TRUE(name.empty());
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_EQ(wxString::FromUTF8(Data("missing/IO_01_005.dat")), m_messages.Messages()[0].caption);
  EXPECT_EQ(SystemErrorText(ENOENT), m_messages.Messages()[0].text);

  // A file that is there but cannot be read.
  m_messages.Clear();
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
  ASSERT_EQ(0, ::mkdir(Data("IO_01_006.dat").c_str(), 0755));
  EXPECT_EQ(0, m_store.GetIoPointName(1, 6, 3, name));
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_EQ(wxString::FromUTF8(Data("IO_01_006.dat")), m_messages.Messages()[0].caption);
}

TEST_F(FileStore, KeptIoPointNamesOfAnUnwritableFolderAreReportedOnce) {
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(Data("missing/")));
  wxString name;
  EXPECT_FALSE(m_store.KeptIoPointName(1, 5, 3, name));
  EXPECT_FALSE(m_store.KeptIoPointName(1, 5, 4, name));
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_TRUE(m_messages.Messages()[0].caption.EndsWith("missing/IO_01_005.dat"));
}

// A controller's file longer than its 1,024 names (written by another program): a name
// stored in it stays through every later read, and its tail is kept.
TEST_F(FileStore, IoPointNamesOfALongerFileStayThroughReads) {
  const std::string tail(64, 't');
  WriteFileBytes(Data("IO_01_005.dat"), std::string(32768, '\0') + tail);
  wxString name;
  ASSERT_TRUE(m_store.SetIoPointName(1, 5, 3, "Pump"));
  for (uint16_t other : {3, 4, 3}) ASSERT_EQ(1, m_store.GetIoPointName(1, 5, other, name));
  EXPECT_EQ("Pump", name);
  ASSERT_TRUE(m_store.SetIoPointName(1, 5, 4, "Fan"));
  ASSERT_EQ(1, m_store.GetIoPointName(1, 5, 3, name));
  EXPECT_EQ("Pump", name);
  ASSERT_EQ(1, m_store.GetIoPointName(1, 5, 4, name));
  EXPECT_EQ("Fan", name);
  const std::string bytes = ReadFileBytes(Data("IO_01_005.dat"));
  ASSERT_EQ(32768u + tail.size(), bytes.size());
  EXPECT_EQ(tail, bytes.substr(32768));
  EXPECT_TRUE(m_messages.Messages().empty());
}

// A folder in a data file's place, larger or smaller than the block read: a failure to
// read, told with the system's reason; the folder stays where it is.
TEST_F(FileStore, FolderInADataFilesPlaceIsAFailureToRead) {
  const size_t sizes[] = {100, 8192};
  for (const bool optional : {false, true}) {
    for (const size_t size : sizes) {
      SCOPED_TRACE(std::to_string(size) + (optional ? " optional" : ""));
      const std::string folder = Data("Folder" + std::to_string(size) + (optional ? "o" : ""));
      ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
      m_messages.Clear();
      std::vector<uint8_t> block(size, 0x5A);
      const wxString path = wxString::FromUTF8(folder);
      if (optional)
        EXPECT_EQ(FixedFileState::kFailed, ReadOptionalFixedFile(path, block.data(), size));
      else
        EXPECT_FALSE(ReadFixedFile(path, block.data(), size));
      ASSERT_EQ(1u, m_messages.Messages().size());
      EXPECT_EQ(path, m_messages.Messages()[0].caption);
      EXPECT_EQ(SystemErrorText(EISDIR), m_messages.Messages()[0].text);
      struct stat st;
      ASSERT_EQ(0, ::stat(folder.c_str(), &st));
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_FALSE(FileExists(path + ".bad"));
      struct stat bad;
      EXPECT_NE(0, ::lstat((folder + ".bad").c_str(), &bad));
    }
  }
}

// --- lifts --------------------------------------------------------------------------

TEST_F(FileStore, LiftRecordsAndFloorArrays) {
  ZOdbcConnection& conn = m_store.m_odbc;
  LiftRecord rec;
  EXPECT_TRUE(m_store.ReadLiftRecord(conn, 3, rec));  // never saved: its default record
  EXPECT_EQ("LIFT4", LoadU16Field(rec.name).ToStdString());
  EXPECT_EQ(4, rec.node);
  EXPECT_EQ("FL1", LoadU16Field(rec.labels[0]).ToStdString());
  EXPECT_EQ("FL64", LoadU16Field(rec.labels[63]).ToStdString());

  // A record written over a file of the wrong length: the file kept aside and named,
  // then rebuilt with the record and an empty array.
  WriteFileBytes(Data("AreaLift03.dat"), std::string(1000, 'q'));
  StoreU16Field(rec.name, "Tower A");
  rec.area = 2, rec.subNode = 1, rec.flags = 1;
  ASSERT_TRUE(m_store.WriteLiftRecord(conn, 3, rec));
  EXPECT_EQ(std::string(1000, 'q'), ReadFileBytes(Data("AreaLift03.dat.bad")));
  EXPECT_EQ(1u, m_messages.Texts().size());
  const std::string file = ReadFileBytes(Data("AreaLift03.dat"));
  ASSERT_EQ(kLiftFileSize, file.size());
  EXPECT_EQ(std::string(kLiftFloorArraySize, '\0'), file.substr(sizeof(LiftRecord)));
  LiftRecord back;
  ASSERT_TRUE(m_store.ReadLiftRecord(conn, 3, back));
  EXPECT_EQ(0, std::memcmp(&rec, &back, sizeof rec));

  std::vector<uint8_t> floors(kLiftFloorArraySize), read(kLiftFloorArraySize);
  for (size_t i = 0; i < floors.size(); ++i) floors[i] = static_cast<uint8_t>(i * 7 + 1);
  ASSERT_TRUE(m_store.WriteLiftFloorArray(conn, 3, floors.data()));
  ASSERT_TRUE(m_store.ReadLiftFloorArray(conn, 3, read.data()));
  EXPECT_EQ(floors, read);
  ASSERT_TRUE(m_store.ReadLiftRecord(conn, 3, back));
  EXPECT_EQ(0, std::memcmp(&rec, &back, sizeof rec));

  // A floor array written for a lift without a file: a blank record on node 1.
  ASSERT_TRUE(m_store.WriteLiftFloorArray(conn, 7, floors.data()));
  ASSERT_TRUE(m_store.ReadLiftRecord(conn, 7, back));
  EXPECT_EQ("", LoadU16Field(back.name).ToStdString());
  EXPECT_EQ(1, back.node);
  EXPECT_EQ(0, back.labels[0][0]);
  EXPECT_FALSE(m_store.ReadLiftFloorArray(conn, 8, read.data()));
  EXPECT_EQ(std::vector<uint8_t>(kLiftFloorArraySize, 0), read);
}

// A lift file of another length is read neither for its record nor for its floors, be it
// shorter or longer than a lift file: it is kept aside and named, then holds the lift's
// default record and no floor rights, as both reads give.
TEST_F(FileStore, LiftFileOfAnotherLengthIsNotRead) {
  ZOdbcConnection& conn = m_store.m_odbc;
  LiftRecord rec, defaults;
  FillDefaultLiftRecord(defaults, 2);
  for (const size_t length : {size_t(1000), kLiftFileSize - 1, kLiftFileSize + 1, kLiftFileSize + 5000}) {
    SCOPED_TRACE(length);
    m_messages.Clear();
    std::remove(Data("AreaLift02.dat.bad").c_str());
    const std::string old(length, '\x5A');
    WriteFileBytes(Data("AreaLift02.dat"), old);
    std::vector<uint8_t> read(kLiftFloorArraySize, 0xEE);
    EXPECT_TRUE(m_store.ReadLiftFloorArray(conn, 2, read.data()));
    EXPECT_EQ(std::vector<uint8_t>(kLiftFloorArraySize, 0), read);
    EXPECT_TRUE(m_store.ReadLiftRecord(conn, 2, rec));
    EXPECT_EQ(0, std::memcmp(&rec, &defaults, sizeof rec));
    EXPECT_TRUE(ReadFileBytes(Data("AreaLift02.dat.bad")) == old);
    EXPECT_EQ(1u, m_messages.Texts().size());
  }
  // Control: a file of the lift file's length is read, in silence.
  m_messages.Clear();
  WriteFileBytes(Data("AreaLift02.dat"), std::string(kLiftFileSize, '\x5A'));
  std::vector<uint8_t> read(kLiftFloorArraySize, 0);
  EXPECT_TRUE(m_store.ReadLiftFloorArray(conn, 2, read.data()));
  EXPECT_EQ(std::vector<uint8_t>(kLiftFloorArraySize, 0x5A), read);
  EXPECT_TRUE(m_messages.Texts().empty());
}

// --- pictures and tokens ------------------------------------------------------------

TEST_F(FileStore, PicturesAndTokens) {
  ASSERT_EQ(0, ::mkdir(Data("PopGra").c_str(), 0755));
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(Data("PopGra/")));
  ZOdbcConnection& conn = m_store.m_odbc;
  CBlobBuffer picture;
  EXPECT_FALSE(m_store.ReadUserPicture(conn, 12, picture));
  const std::string jpeg = "\xFF\xD8\xFF\xE0 picture bytes \x00\x01\xFF\xD9";
  ASSERT_TRUE(picture.SetData(jpeg.data(), uint32_t(jpeg.size())));
  ASSERT_TRUE(m_store.WriteUserPicture(conn, 12, picture));
  EXPECT_EQ(jpeg, ReadFileBytes(Data("PopGra/User0012.jpg")));
  CBlobBuffer back;
  ASSERT_TRUE(m_store.ReadUserPicture(conn, 12, back));
  ASSERT_EQ(jpeg.size(), back.GetSize());
  EXPECT_EQ(0, std::memcmp(back.Lock(), jpeg.data(), jpeg.size()));
  back.Unlock();

  WriteFileBytes(Data("PopGra/Event123456789012.jpg"), "snapshot");
  ASSERT_TRUE(m_store.ReadEventPicture(conn, 123456789012ull, back));
  EXPECT_EQ(8u, back.GetSize());
  WriteFileBytes(Data("PopGra/other.jpg"), "other");
  ASSERT_TRUE(m_store.ReadEventPicture(conn, 1, back, "other.jpg"));
  EXPECT_EQ(5u, back.GetSize());

  LineTokenRecord token;
  std::memset(&token, 0x33, sizeof token);
  EXPECT_FALSE(m_store.ReadUserLineToken(conn, 1, token));
  const std::string zeros(sizeof token, '\0');
  EXPECT_EQ(0, std::memcmp(&token, zeros.data(), sizeof token));
  StoreU16Field(token.token, "abc");
  EXPECT_FALSE(m_store.WriteUserLineToken(conn, 1, token));
}

TEST_F(FileStore, EventInsertNeedsSql) {
  uint8_t packet[100] = {};
  packet[1] = 22;
  EXPECT_FALSE(m_store.InsertEventLog(packet, 1, 22));
  EXPECT_TRUE(m_messages.Texts().empty());
}

}  // namespace
}  // namespace vigil::test
