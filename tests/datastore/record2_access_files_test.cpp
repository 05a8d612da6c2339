// Door groups, door-group sets, time zones and holidays in file mode: fresh files,
// every older layout converted, unknown layouts kept aside, failures reported.
#include "datastore/files/record_file.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"
#include "record2_fixture.h"
#include "record_fault_injection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace vigil::test {
namespace {

// Checks the access files byte for byte: a test writes a file in some form, lets the store's Init
// method open or convert it, and compares the raw file and the records read back. GroupAt,
// IndexEntry and SlotAt decode those bytes without the store, so a layout mistake made alike in
// its reading and writing still shows. Door groups and door-group sets are edited in the record
// that a Get call hands out and stored by a later call. The failure tests also count the
// operator's messages and compare the file with what it was before.
constexpr size_t kGroupFile = 131584;
constexpr size_t kMapHeader = 400012;

using AccessFiles = Store2Test;

// Records lie back to back with no header, so group 5 starts at byte 5 * 514 = 2570. The caller
// checks the file's length first, since nothing here stops a copy past its end.
AreaDoorGroupRecord GroupAt(const std::string& file, size_t g) {
  AreaDoorGroupRecord rec;
  std::memcpy(&rec, file.data() + g * sizeof rec, sizeof rec);
  return rec;
}

// --- door groups ----------------------------------------------------------------------

TEST_F(AccessFiles, FreshGroupFileHoldsEmptyGroups) {
  ASSERT_TRUE(m_store.InitAreaDoorGroups(m_store.m_odbc));
  EXPECT_EQ(std::string(kGroupFile, '\0'), ReadFileBytes(Data("Default.grp")));
  EXPECT_EQ(Data("Default.grp"), AppProfile().GetProfileString("Files", "DoorGroup").ToStdString());
  // The number is that of the group now in the cache. Init loads group 0, so it is 0 here, and it
  // becomes -1 when a load fails.
  EXPECT_EQ(0, m_store.AreaDoorGroupNumber());
}

struct OldGroupCase {
  const char* name;
  // These files carry no mark of their form, so the length has to tell them apart: 8224 is 16
  // records of 514 bytes, 8704 is 256 records of 34, and 2097664 is 256 blocks of 8194. The
  // current form, 131584, is 256 records of 514.
  size_t length;
  // Writes the fixture into `bytes`; checks group 5 and group 200 after conversion.
  void (*fill)(std::string& bytes);
  uint8_t expectHead5[2];
  bool door0InEveryArea;  // group 5: door 0 set in all 16 areas (else only area 0)
};

// Joins the store fixture with the parameter interface, so that the one test body runs for each
// older form, with a fresh fixture every time.
class OlderGroupFile : public Store2Test, public ::testing::WithParamInterface<OldGroupCase> {};

TEST_P(OlderGroupFile, IsConvertedToTheCurrentLayout) {
  const OldGroupCase& c = GetParam();
  std::string bytes(c.length, '\0');
  // The buffer is zero apart from what the case sets, so any other byte that turns up after the
  // conversion was put there by the conversion.
  c.fill(bytes);
  WriteFileBytes(Data("Default.grp"), bytes);
  ASSERT_TRUE(m_store.InitAreaDoorGroups(m_store.m_odbc));
  const std::string file = ReadFileBytes(Data("Default.grp"));
  ASSERT_EQ(kGroupFile, file.size());
  const AreaDoorGroupRecord g5 = GroupAt(file, 5);
  EXPECT_EQ(c.expectHead5[0], g5.linkHoliday);
  EXPECT_EQ(c.expectHead5[1], g5.level);
  // Each area has 32 bytes of door bits, one bit a door, so 32 * a is the byte with door 0 of area
  // a. The forms of 34-byte records and of blocks expect the bit in all 16 areas, the 514-byte
  // records only where it was set.
  for (int a = 0; a < 16; ++a)
    EXPECT_EQ(a == 0 || c.door0InEveryArea ? 0x01 : 0x00, g5.doorBits[32 * a]) << "area " << a;
  // Group 200 has no data in any of the cases, and in the sixteen-group form it lies beyond the
  // old file's end. It must come out empty either way.
  EXPECT_EQ(Bytes(AreaDoorGroupRecord{}), Bytes(GroupAt(file, 200)));
  // Record 0 is in the cache.
  EXPECT_EQ(Bytes(GroupAt(file, 0)), Bytes(*m_store.GetAreaDoorGroup(m_store.m_odbc, 0)));
}

// The last argument turns each case's name into the test's name suffix. GoogleTest wants these
// unique and without spaces or punctuation, which is why the names are single words.
INSTANTIATE_TEST_SUITE_P(
    Forms, OlderGroupFile,
    ::testing::Values(
        OldGroupCase{"SixteenGroups", 8224,
                     [](std::string& b) {
                       // A 514-byte record is two head bytes, linkHoliday and level, and then 16 *
                       // 32 bytes of door bits. Offset 2 is therefore door 0 of area 0.
                       b[5 * 514] = char(0x85);
                       b[5 * 514 + 1] = 7;
                       b[5 * 514 + 2] = 1;
                       // Gives group 0 a head that is not zero, so that the cache check at the end
                       // of the test compares more than two blank records.
                       b[0] = 3;
                     },
                     {0x85, 7}, false},
        OldGroupCase{"OneAreaRecords", 8704,
                     [](std::string& b) {
                       // A 34-byte record has the same two head bytes but door bits for a single
                       // area, and the conversion copies those bits into all 16 areas.
                       b[5 * 34] = char(0x83);
                       b[5 * 34 + 1] = 9;
                       b[5 * 34 + 2] = 1;
                     },
                     {0x83, 9}, true},
        OldGroupCase{"AreaBlocks", 2097664,
                     [](std::string& b) {
                       // Block 5 heads group 5; block a holds area a of every group.
                       b[5 * 8194] = 2;
                       b[5 * 8194 + 1] = 4;
                       // Inside block a, the 2 skips the block's head and 32 * 5 reaches group 5.
                       // Only the first 16 of the file's 256 blocks are filled, as a current
                       // record has room for 16 areas.
                       for (int a = 0; a < 16; ++a) b[a * 8194 + 2 + 32 * 5] = 1;
                     },
                     {2, 4}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessFiles, GroupFileOfUnknownLengthIsKeptAsideAndReset) {
  const std::string junk(1000, 'x');
  WriteFileBytes(Data("Default.grp"), junk);
  ASSERT_TRUE(m_store.InitAreaDoorGroups(m_store.m_odbc));
  EXPECT_EQ(std::string(kGroupFile, '\0'), ReadFileBytes(Data("Default.grp")));
  EXPECT_EQ(junk, ReadFileBytes(Data("Default.grp.bad")));
}

// A file of no known layout is kept aside before it is reset, and the operator is told
// which file it was and where its copy is: one message a file.
TEST_F(AccessFiles, FileOfUnknownLengthKeptAsideIsNamedToTheOperator) {
  const struct {
    const char* file;
    // The Init methods take different arguments, so each is wrapped in a call without any and one
    // loop can drive them all.
    std::function<bool()> init;
    const char* outcome;
  } files[] = {
      {"Default.grp", [this] { return m_store.InitAreaDoorGroups(m_store.m_odbc); }, "every door group starts empty"},
      {"Default.zon", [this] { return m_store.InitTimeZones(); }, "the file starts again with its defaults"},
      {"Default.usrDoorMap", [this] { return m_store.InitDoorMap(m_store.m_odbc); },
       "a new, empty door map takes its place"},
      {"Default.dgn", [this] { return m_store.InitDoorGroupNames(); }, "the file starts again with its defaults"},
      {"Default.wrk", [this] { return m_store.InitWeeklyDuties(); }, "the file starts again with its defaults"},
  };
  const std::string odd(1000, 'x');
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    // The fixture's message list runs on through the loop, so it is emptied for each file;
    // otherwise the count of one would hold for the first file only.
    m_messages.Clear();
    WriteFileBytes(Data(f.file), odd);
    EXPECT_TRUE(f.init());
    ASSERT_EQ(1u, m_messages.Texts().size());
    EXPECT_EQ(Data(f.file) + ": 1000 bytes is no length this file can have. It is kept aside as " +
                  Data(std::string(f.file) + ".bad") + "; " + f.outcome + ".",
              m_messages.Texts()[0]);
    EXPECT_EQ(odd, ReadFileBytes(Data(std::string(f.file) + ".bad")));
  }
}

// A file of no known layout whose copy cannot be kept aside (its read fails): the start-up
// tells the system's reason with the file's name and leaves the file as it was.
TEST_F(AccessFiles, FileOfUnknownLengthThatCannotBeKeptAsideIsToldAndLeftAlone) {
  const struct {
    const char* file;
    // The Default.dor entry returns false by itself, whatever InitDoorNames does. For that file
    // the message and the unchanged bytes are the real checks.
    std::function<bool()> init;
  } files[] = {
      {"Default.dor", [this] { m_store.InitDoorNames(); return false; }},
      {"Default.grp", [this] { return m_store.InitAreaDoorGroups(m_store.m_odbc); }},
      {"Default.zon", [this] { return m_store.InitTimeZones(); }},
  };
  const std::string odd(1000, 'x');
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    m_messages.Clear();
    WriteFileBytes(Data(f.file), odd);
    {
      // From byte 0 on, reads of this file fail until the block ends. Hits shows that Init did
      // meet the fault, and the block ends before the test reads the file back for itself.
      ReadFault fault(Data(f.file), 0);
      EXPECT_FALSE(f.init());
      EXPECT_GT(fault.Hits(), 0);
    }
    ASSERT_EQ(1u, m_messages.Messages().size());
    EXPECT_EQ(SystemErrorText(EIO), m_messages.Messages()[0].text);
    EXPECT_EQ(Data(f.file), m_messages.Messages()[0].caption.ToStdString());
    // Compared inside EXPECT_TRUE, so that a mismatch does not print a thousand bytes.
    EXPECT_TRUE(ReadFileBytes(Data(f.file)) == odd);
  }
}

TEST_F(AccessFiles, GroupRoundTripAndCacheOfOtherCopies) {
  ASSERT_TRUE(m_store.InitAreaDoorGroups(m_store.m_odbc));
  AreaDoorGroupRecord* rec = m_store.GetAreaDoorGroup(m_store.m_odbc, 9);
  EXPECT_EQ(9, m_store.AreaDoorGroupNumber());
  rec->linkHoliday = 0x80 | 10;
  rec->level = 250;
  // The last bit of the record: byte 32 * 15 + 31 = 511 of the door bits, and in it bit 7, which
  // is door 31 * 8 + 7 = 255.
  rec->doorBits[32 * 15 + 31] = 0x80;  // area 15, door 255
  ASSERT_EQ(1, m_store.WriteAreaDoorGroup(m_store.m_odbc, 9, *rec));
  EXPECT_EQ(Bytes(*rec), Bytes(GroupAt(ReadFileBytes(Data("Default.grp")), 9)));

  // A write from another buffer (the editor's import) is seen by the next load.
  AreaDoorGroupRecord imported{};
  imported.level = 1;
  // Group 9 is still the cached group, yet this record is not the cache's own buffer. The next
  // load must give level 1 and not the 250 left in the cache.
  ASSERT_EQ(1, m_store.WriteAreaDoorGroup(m_store.m_odbc, 9, imported));
  EXPECT_EQ(1, m_store.GetAreaDoorGroup(m_store.m_odbc, 9)->level);
  // Group 0 is a group like the others, not whatever the cache held.
  EXPECT_EQ(Bytes(AreaDoorGroupRecord{}), Bytes(*m_store.GetAreaDoorGroup(m_store.m_odbc, 0)));
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(AccessFiles, GroupFileThatCannotBeOpenedFailsClosedAndIsReported) {
  ASSERT_TRUE(m_store.InitAreaDoorGroups(m_store.m_odbc));
  AreaDoorGroupRecord all{};
  std::memset(all.doorBits, 0xFF, sizeof all.doorBits);
  // Group 4 is stored with every door open before the file goes. If a failed load left old
  // contents in the cache, the test would find full rights there instead of an empty group.
  ASSERT_EQ(1, m_store.WriteAreaDoorGroup(m_store.m_odbc, 4, all));
  ASSERT_EQ(0, ::unlink(Data("Default.grp").c_str()));
  m_messages.Clear();

  EXPECT_EQ(0, m_store.WriteAreaDoorGroup(m_store.m_odbc, 4, all));
  EXPECT_FALSE(Exists("Default.grp"));  // never created by a save
  // The failed save tells the operator once and the failed load once more, which makes two by the
  // end of the test.
  EXPECT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ(Bytes(AreaDoorGroupRecord{}), Bytes(*m_store.GetAreaDoorGroup(m_store.m_odbc, 4)));
  // With -1 no group counts as loaded, so the blank record is not mistaken for group 4's real
  // contents.
  EXPECT_EQ(-1, m_store.AreaDoorGroupNumber());
  EXPECT_EQ(2u, m_messages.Texts().size());
}

TEST_F(AccessFiles, DoorGroupNamesDefaultsAndNarrowForm) {
  ASSERT_TRUE(m_store.InitDoorGroupNames());
  DoorGroupNames names;
  ASSERT_TRUE(m_store.ReadDoorGroupNames(names));
  EXPECT_EQ("Group_000", LoadU16Field(names[0]));
  EXPECT_EQ("Group_254", LoadU16Field(names[254]));
  // 65280 bytes are 255 entries of 256. The narrow form below has 255 entries of 128 bytes, half
  // as much, which is how the two lengths differ.
  EXPECT_EQ(65280u, ReadFileBytes(Data("Default.dgn")).size());

  std::string narrow(32640, '\0');
  narrow.replace(0, 5, "Lobby");
  // Entry 1 is full to its last byte and has no ending zero. A reader that looked for one would
  // run on into entry 2; here the name comes back cut to 127 characters.
  narrow.replace(128, 128, std::string(128, 'Q'));  // fills its whole entry
  WriteFileBytes(Data("Default.dgn"), narrow);
  ASSERT_TRUE(m_store.InitDoorGroupNames());
  ASSERT_TRUE(m_store.ReadDoorGroupNames(names));
  EXPECT_EQ("Lobby", LoadU16Field(names[0]));
  EXPECT_EQ(std::string(127, 'Q'), LoadU16Field(names[1]).ToStdString());
  // An empty narrow entry stays empty: the conversion does not fill in a default name such as
  // Group_002.
  EXPECT_EQ("", LoadU16Field(names[2]));
}

// --- per-user door-group sets ------------------------------------------------------------

std::string MapHeader(uint32_t magic1, uint32_t count) {
  // Builds a map without records: three 32-bit words (two magic numbers and the count of slots),
  // then 100,000 index entries of four bytes, 12 + 400000 = 400012 in all. The 0xFF fill makes
  // each entry -1, which means that the user has no slot.
  std::string h(kMapHeader, '\0');
  const uint32_t head[3] = {magic1, kDoorMapMagic2, count};
  std::memcpy(h.data(), head, sizeof head);
  std::memset(h.data() + 12, 0xFF, 400000);
  return h;
}

// Gives the slot number of a user, or -1 for none. User 7's entry is at byte 12 + 4 * 7 = 40.
int32_t IndexEntry(const std::string& file, int user) {
  int32_t v;
  std::memcpy(&v, file.data() + 12 + 4 * user, 4);
  return v;
}

// Slots follow the header in the order they were handed out, not by user, so a caller goes through
// IndexEntry to find the slot. Slot 1 starts at byte 400012 + 4612 = 404624.
UserDoorGroupSet SlotAt(const std::string& file, size_t slot) {
  UserDoorGroupSet set;
  std::memcpy(&set, file.data() + kMapHeader + slot * sizeof set, sizeof set);
  return set;
}

TEST_F(AccessFiles, FreshDoorMapAndSlotsInOrderOfFirstSave) {
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  EXPECT_EQ(MapHeader(kDoorMapMagic1, 0), ReadFileBytes(Data("Default.usrDoorMap")));

  // User 7 is saved before user 3 on purpose: slot numbers must follow the order of the first
  // saves, not that of the user numbers.
  UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(m_store.m_odbc, 7);
  EXPECT_EQ(Bytes(UserDoorGroupSet{}), Bytes(*set));
  set->doorBits[0] = 1;
  set->zone[5] = 63;
  set->wFlag = 0x8005;
  // The save is given no user: it stores the set of the user fetched last. Another fetch between
  // the edit and the save would change whose set is stored.
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(m_store.m_odbc));
  set = m_store.GetUserDoorGroupSet(m_store.m_odbc, 3);
  set->doorBits[1] = 2;
  set->zone[6] = 64;  // kept as stored, read back as no time limit
  set->zone[7] = 200;
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(m_store.m_odbc));

  std::string file = ReadFileBytes(Data("Default.usrDoorMap"));
  // A set is 4612 bytes: 512 of door bits, 4096 of zones (16 areas of 256 doors), and two each for
  // wFlag and wDat.
  ASSERT_EQ(kMapHeader + 2 * 4612, file.size());
  EXPECT_EQ(0, IndexEntry(file, 7));
  EXPECT_EQ(1, IndexEntry(file, 3));
  EXPECT_EQ(2u, *reinterpret_cast<const uint32_t*>(file.data() + 8));

  // Saving user 7 again rewrites slot 0.
  set = m_store.GetUserDoorGroupSet(m_store.m_odbc, 7);
  // Only wDat is set this time. That wFlag is still 0x8005 afterwards shows that the fetch brought
  // back the stored set and did not hand out a blank one.
  set->wDat = 0x1234;
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(m_store.m_odbc));
  file = ReadFileBytes(Data("Default.usrDoorMap"));
  ASSERT_EQ(kMapHeader + 2 * 4612, file.size());
  EXPECT_EQ(0x1234, SlotAt(file, 0).wDat);
  EXPECT_EQ(0x8005, SlotAt(file, 0).wFlag);

  // A restart reads the index back; zones of 64 and more read as 0, 63 stays.
  Store2 again;
  // A second store on the same files stands for the restart. It has no set cached, so what it
  // returns must come from the file.
  again.m_nMaxUsers = 50000;
  ASSERT_TRUE(again.InitDoorMap(again.m_odbc));
  const UserDoorGroupSet* three = again.GetUserDoorGroupSet(again.m_odbc, 3);
  EXPECT_EQ(2, three->doorBits[1]);
  EXPECT_EQ(0, three->zone[6]);
  EXPECT_EQ(0, three->zone[7]);
  EXPECT_EQ(63, again.GetUserDoorGroupSet(again.m_odbc, 7)->zone[5]);
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(AccessFiles, SaveWithoutCachedUserStoresNothing) {
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  for (int32_t user : {-1, -5, 50000}) {
    // A user number outside the range still gets a blank set to write into, not a null pointer, so
    // the refusal has to come from the save.
    UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(m_store.m_odbc, user);
    EXPECT_EQ(Bytes(UserDoorGroupSet{}), Bytes(*set)) << user;
    set->doorBits[0] = 1;
    // -1 says that there was no user to save for; a save that fails on the file returns 0, as the
    // next test shows.
    EXPECT_EQ(-1, m_store.SaveUserDoorGroupSet(m_store.m_odbc)) << user;
  }
  // The file is still the bare header, so the refused saves added no record.
  EXPECT_EQ(kMapHeader, ReadFileBytes(Data("Default.usrDoorMap")).size());
}

TEST_F(AccessFiles, DoorMapThatVanishedMakesSavesFailVisibly) {
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  // The map goes after Init has read its index, so the store still has an index in memory when the
  // save finds no file.
  ASSERT_EQ(0, ::unlink(Data("Default.usrDoorMap").c_str()));
  m_store.GetUserDoorGroupSet(m_store.m_odbc, 11)->doorBits[0] = 1;
  EXPECT_EQ(0, m_store.SaveUserDoorGroupSet(m_store.m_odbc));
  EXPECT_EQ(1u, m_messages.Texts().size());
  EXPECT_FALSE(Exists("Default.usrDoorMap"));
  // The failed save handed out no slot: after a restart user 11 gets slot 0.
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  m_store.GetUserDoorGroupSet(m_store.m_odbc, 11)->doorBits[0] = 1;
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(m_store.m_odbc));
  EXPECT_EQ(0, IndexEntry(ReadFileBytes(Data("Default.usrDoorMap")), 11));
}

TEST_F(AccessFiles, DoorMapCutShortForgetsItsLostSlotsForGood) {
  // Users 7 and 3 hold slots 0 and 1, but the file lost slot 1's record.
  std::string map = MapHeader(kDoorMapMagic1, 2);
  // The count says two slots, but only one record follows the header, so user 3's entry points
  // past the end of the file.
  const int32_t seven = 0, three = 1;
  std::memcpy(map.data() + 12 + 4 * 7, &seven, 4);
  std::memcpy(map.data() + 12 + 4 * 3, &three, 4);
  UserDoorGroupSet kept{};
  kept.doorBits[0] = 0x07;
  map += Bytes(kept);
  WriteFileBytes(Data("Default.usrDoorMap"), map);
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  // User 3 reads as a user without rights; the lost slot causes no failed fetch.
  EXPECT_EQ(0, m_store.GetUserDoorGroupSet(m_store.m_odbc, 3)->doorBits[0]);

  // A new user takes the first free slot; user 3 must not come back with it.
  m_store.GetUserDoorGroupSet(m_store.m_odbc, 9)->doorBits[0] = 0x09;
  // User 9 takes the place of the lost slot. If user 3's entry still named that slot, user 3 would
  // now have user 9's doors.
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(m_store.m_odbc));
  Store2 again;
  again.m_nMaxUsers = 50000;
  ASSERT_TRUE(again.InitDoorMap(again.m_odbc));
  EXPECT_EQ(0x09, again.GetUserDoorGroupSet(again.m_odbc, 9)->doorBits[0]);
  EXPECT_EQ(0x07, again.GetUserDoorGroupSet(again.m_odbc, 7)->doorBits[0]);
  EXPECT_EQ(0, again.GetUserDoorGroupSet(again.m_odbc, 3)->doorBits[0]);
  // The entry must be cleared in the file as well, since clearing it in memory alone would last
  // only until the next start.
  EXPECT_EQ(-1, IndexEntry(ReadFileBytes(Data("Default.usrDoorMap")), 3));
}

TEST_F(AccessFiles, DoorMapLeftInAnOlderFormIsNeverWrittenInto) {
  // The conversion cannot create its temporary file, so the older file stays.
  std::string old = MapHeader(kOldDoorMapMagic1, 1);
  const int32_t slot = 0;
  std::memcpy(old.data() + 12 + 4 * 5, &slot, 4);
  old += std::string(73732, '\x11');
  WriteFileBytes(Data("Default.usrDoorMap"), old);
  // A directory with the temporary file's name makes creating that file fail, whatever rights the
  // test runs with.
  ASSERT_EQ(0, ::mkdir(Data("Default.usrDoorMaptmp").c_str(), 0755));
  EXPECT_FALSE(m_store.InitDoorMap(m_store.m_odbc));
  ASSERT_EQ(1u, m_messages.Texts().size());

  m_store.GetUserDoorGroupSet(m_store.m_odbc, 3)->doorBits[0] = 1;
  // The older records are 73732 bytes long, so a 4612-byte set written among them would spoil the
  // file for a later conversion. The save is refused, with a second message.
  EXPECT_EQ(0, m_store.SaveUserDoorGroupSet(m_store.m_odbc));
  EXPECT_EQ(2u, m_messages.Texts().size());
  EXPECT_TRUE(ReadFileBytes(Data("Default.usrDoorMap")) == old) << "the older file was changed";
}

TEST_F(AccessFiles, SlotsAnotherClientAddedAreNotHandedOutAgain) {
  // Two clients sharing the data folder, both started before either saved a set.
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  Store2 other;
  other.m_nMaxUsers = 50000;
  ASSERT_TRUE(other.InitDoorMap(other.m_odbc));
  other.GetUserDoorGroupSet(other.m_odbc, 7)->doorBits[0] = 0x07;
  ASSERT_EQ(1, other.SaveUserDoorGroupSet(other.m_odbc));
  m_store.GetUserDoorGroupSet(m_store.m_odbc, 3)->doorBits[0] = 0x03;
  // This store read the index when no slot was taken. If it went by that, it would give user 3
  // slot 0 and write over user 7's set, so it has to take in the other client's slot first and use
  // slot 1.
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(m_store.m_odbc));

  const std::string file = ReadFileBytes(Data("Default.usrDoorMap"));
  ASSERT_EQ(kMapHeader + 2 * 4612, file.size());
  EXPECT_EQ(0, IndexEntry(file, 7));
  EXPECT_EQ(1, IndexEntry(file, 3));
  EXPECT_EQ(0x07, SlotAt(file, 0).doorBits[0]);
  EXPECT_EQ(0x03, SlotAt(file, 1).doorBits[0]);
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(AccessFiles, UnknownDoorMapIsMovedAsideAndReplaced) {
  const std::string junk(1000, 'j');
  WriteFileBytes(Data("Default.usrDoorMap"), junk);
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  EXPECT_EQ(junk, ReadFileBytes(Data("Default.usrDoorMap.bad")));
  EXPECT_EQ(MapHeader(kDoorMapMagic1, 0), ReadFileBytes(Data("Default.usrDoorMap")));
  m_store.GetUserDoorGroupSet(m_store.m_odbc, 2)->doorBits[0] = 1;
  // The new map can be used at once: a save succeeds without another Init.
  EXPECT_EQ(1, m_store.SaveUserDoorGroupSet(m_store.m_odbc));
}

TEST_F(AccessFiles, OneAreaDoorMapConvertsAllTwentyThousandUsers) {
  // 20,000 users of 292 bytes, placed by user number with no header: 32 bytes of door bits, 256
  // zones, wFlag at 288 and wDat at 290.
  std::string old(5840000, '\0');
  old[2 * 292] = 0x01;            // user 2: door 0
  old[19999 * 292 + 32 + 9] = 5;  // user 19,999: zone of door 9
  old[19999 * 292 + 288] = 0x05;  // its wFlag 0x8005
  // The high byte of wFlag comes second: 0x05 and then 0x80 read as 0x8005.
  old[19999 * 292 + 289] = char(0x80);
  old[7 * 292 + 290] = 0x11;      // user 7: only wDat, no door or zone: no slot
  WriteFileBytes(Data("Default.usrDoorMap"), old);
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  const std::string file = ReadFileBytes(Data("Default.usrDoorMap"));
  // Only users 2 and 19,999 have a door or a zone, so just two slots are made for the 20,000 old
  // records, in order of user number.
  ASSERT_EQ(kMapHeader + 2 * 4612, file.size());
  EXPECT_EQ(2u, *reinterpret_cast<const uint32_t*>(file.data() + 8));
  EXPECT_EQ(0, IndexEntry(file, 2));
  EXPECT_EQ(1, IndexEntry(file, 19999));
  EXPECT_EQ(-1, IndexEntry(file, 7));
  // The single area of the old form becomes area 1, not area 0, so door 0 moves to byte 32 and the
  // zone of door 9 to 256 + 9 = 265.
  EXPECT_EQ(0x01, SlotAt(file, 0).doorBits[32]);  // area 1
  EXPECT_EQ(5, SlotAt(file, 1).zone[256 + 9]);
  EXPECT_EQ(0x8005, SlotAt(file, 1).wFlag);
  EXPECT_FALSE(Exists("Default.usrDoorMaptmp"));
}

TEST_F(AccessFiles, OlderHeaderDoorMapIsCutToSixteenAreas) {
  std::string old = MapHeader(kOldDoorMapMagic1, 2);
  const int32_t slots[2] = {1, 0};  // user 4 -> slot 1, user 5 -> slot 0
  // Index entries take four bytes, so 12 + 16 is user 4's, and the eight bytes copied fill the
  // entries of users 4 and 5.
  std::memcpy(old.data() + 12 + 16, slots, 8);
  std::string records(2 * 73732, '\0');
  // An old record has 256 areas: 8192 bytes of door bits, 65536 of zones and four for wFlag and
  // wDat, 73732 in all. Door 6 is bit 6 of its byte, hence 0x40.
  records[73732 + 15 * 32] = 0x40;                 // slot 1: area 15, door 6
  records[73732 + 8192 + 15 * 256 + 6] = 12;       // its zone
  records[73732 + 16 * 32] = 0x01;                 // area 16: cut away
  records[73732 + 73730] = 0x22;                   // wDat
  old += records;
  WriteFileBytes(Data("Default.usrDoorMap"), old);
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  const std::string file = ReadFileBytes(Data("Default.usrDoorMap"));
  ASSERT_EQ(kMapHeader + 2 * 4612, file.size());
  EXPECT_EQ(kDoorMapMagic1, *reinterpret_cast<const uint32_t*>(file.data()));
  // Slot numbers are kept, although user 4's slot comes after user 5's; the conversion does not
  // renumber by user.
  EXPECT_EQ(1, IndexEntry(file, 4));
  const UserDoorGroupSet set = SlotAt(file, 1);
  EXPECT_EQ(0x40, set.doorBits[15 * 32]);
  EXPECT_EQ(12, set.zone[15 * 256 + 6]);
  EXPECT_EQ(0x22, set.wDat);
  // User 5's blank record keeps its place, unlike a blank user in a map without a header, who gets
  // no slot. Dropping it would shift slot 1 and make user 4's entry wrong.
  EXPECT_EQ(Bytes(UserDoorGroupSet{}), Bytes(SlotAt(file, 0)));
}

TEST_F(AccessFiles, WideHeaderlessDoorMapIsConverted) {
  // A sparse file of 25,000 records of 256 areas.
  {
    RecordFile f;
    ASSERT_TRUE(f.Open(wxString::FromUTF8(Data("Default.usrDoorMap")), RecordFile::kCreateTruncate));
    // 25,000 * 73732 = 1843300000. Setting the length and writing only two bytes spares the test
    // from building nearly two gigabytes in memory.
    ASSERT_TRUE(f.SetLength(1843300000));
    const uint8_t door = 0x04, zone = 33;
    // The last user has the only data, so the conversion must get through the whole file to find
    // it. 0x04 is door 2 of area 3, and the zone written below is that same door's.
    ASSERT_TRUE(f.WriteAt(24999ull * 73732 + 3 * 32, &door, 1));
    ASSERT_TRUE(f.WriteAt(24999ull * 73732 + 8192 + 3 * 256 + 2, &zone, 1));
  }
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  const std::string file = ReadFileBytes(Data("Default.usrDoorMap"));
  // One slot for 25,000 old records: users without a door or a zone take no room in the new map.
  ASSERT_EQ(kMapHeader + 4612, file.size());
  EXPECT_EQ(0, IndexEntry(file, 24999));
  EXPECT_EQ(0x04, SlotAt(file, 0).doorBits[3 * 32]);
  EXPECT_EQ(33, SlotAt(file, 0).zone[3 * 256 + 2]);
}

// A door map in an older form whose record reads fail part-way: the conversion stops, the
// original stays byte for byte, no temporary file is left, and the failure is shown.
struct FailingConversion {
  const char* form;
  std::string file;
  uint64_t failFrom;  // first byte whose read fails
};

std::vector<FailingConversion> FailingConversions() {
  std::string older = MapHeader(kOldDoorMapMagic1, 3);
  const int32_t slots[3] = {0, 1, 2};
  std::memcpy(older.data() + 12, slots, sizeof slots);
  older += std::string(3 * 73732, char(0x11));
  std::string oneArea(5840000, '\0');
  // User 3 lies before the first failing byte, 12000 * 292 = 3504000, and user 15,000 after it.
  // Taking the error for the end of the file would give a map that looks whole but lacks user
  // 15,000.
  oneArea[3 * 292] = 0x01;
  oneArea[15000 * 292] = 0x02;
  // The fault starts 100 bytes into the third record, when two records have already been read
  // without error.
  return {{"older header, third record", older, kMapHeader + 2 * 73732 + 100},
          {"one area, user 12,000", oneArea, 12000 * 292}};
}

TEST_F(AccessFiles, DoorMapConversionStopsAtAReadErrorAndKeepsTheOriginal) {
  for (const FailingConversion& c : FailingConversions()) {
    SCOPED_TRACE(c.form);
    m_messages.Clear();
    WriteFileBytes(Data("Default.usrDoorMap"), c.file);
    {
      // The fault lasts only for this block. The save further down is therefore refused because of
      // the failed Init, not because reads still fail.
      ReadFault fault(Data("Default.usrDoorMap"), c.failFrom);
      EXPECT_FALSE(m_store.InitDoorMap(m_store.m_odbc));
      EXPECT_GT(fault.Hits(), 0);
    }
    EXPECT_TRUE(ReadFileBytes(Data("Default.usrDoorMap")) == c.file);
    EXPECT_FALSE(Exists("Default.usrDoorMaptmp"));
    EXPECT_EQ(1u, m_messages.Messages().size());
    // Nothing of the half-read map is used: a save is refused rather than written into
    // the file in its older form.
    m_store.GetUserDoorGroupSet(m_store.m_odbc, 3)->doorBits[0] = 1;
    EXPECT_EQ(0, m_store.SaveUserDoorGroupSet(m_store.m_odbc));
    EXPECT_TRUE(ReadFileBytes(Data("Default.usrDoorMap")) == c.file);
  }
}

TEST_F(AccessFiles, OlderHeaderDoorMapCutShortKeepsItsWholeRecords) {
  // The count names three records; the file ends half-way through the third.
  std::string old = MapHeader(kOldDoorMapMagic1, 3);
  const int32_t slots[3] = {0, 1, 2};
  std::memcpy(old.data() + 12, slots, sizeof slots);
  // Unlike a failed read, a file that simply ends early is converted as far as it goes: two whole
  // records are kept and the 500 bytes of the third are dropped.
  std::string records(2 * 73732 + 500, '\0');
  records[0] = 0x01;
  records[73732] = 0x02;
  old += records;
  WriteFileBytes(Data("Default.usrDoorMap"), old);
  ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
  const std::string file = ReadFileBytes(Data("Default.usrDoorMap"));
  ASSERT_EQ(kMapHeader + 2 * 4612, file.size());
  EXPECT_EQ(0, IndexEntry(file, 0));
  EXPECT_EQ(1, IndexEntry(file, 1));
  // User 2's slot was the cut one. The entry must become -1, or the next new slot, number 2, would
  // belong to user 2 as well.
  EXPECT_EQ(-1, IndexEntry(file, 2));
  EXPECT_EQ(0x02, SlotAt(file, 1).doorBits[0]);
  EXPECT_TRUE(m_messages.Texts().empty());
}

// --- time zones -----------------------------------------------------------------------------

TEST_F(AccessFiles, TimeZoneBytesAndRoundTrip) {
  ASSERT_TRUE(m_store.InitTimeZones());
  EXPECT_EQ(std::string(1920, '\0'), ReadFileBytes(Data("Default.zon")));
  TimeZoneRecord zones[kTimeZoneCount] = {};
  zones[3].linkHoliday = 0x80 | 5;
  zones[3].level = 2;
  // Stored low byte first: 480 is 0x01E0 and gives E0 01, and 1020 is 0x03FC and gives FC 03.
  // These are bytes 2 to 5 of the record, after linkHoliday and level.
  zones[3].day[0][0] = 480;
  zones[3].day[0][1] = 1020;
  const std::string expected = {char(0x85), 0x02, char(0xE0), 0x01, char(0xFC), 0x03};
  EXPECT_EQ(expected, Bytes(zones[3]).substr(0, 6));
  ASSERT_TRUE(m_store.WriteTimeZones(zones));
  // A record takes 30 bytes, so zone 3 starts at byte 90, and the file's 1920 bytes hold 64 zones.
  EXPECT_EQ(expected, ReadFileBytes(Data("Default.zon")).substr(3 * 30, 6));
  TimeZoneRecord back[kTimeZoneCount];
  ASSERT_TRUE(m_store.ReadTimeZones(back));
  EXPECT_EQ(Bytes(zones), Bytes(back));
}

// A longer file is reset to the zones' length, so that the next start finds it whole
// and neither keeps a second copy nor tells it again.
TEST_F(AccessFiles, TimeZoneFileOfOtherLengthIsResetToItsLength) {
  WriteFileBytes(Data("Default.zon"), std::string(2000, 'z'));
  ASSERT_TRUE(m_store.InitTimeZones());
  EXPECT_EQ(std::string(1920, '\0'), ReadFileBytes(Data("Default.zon")));
  EXPECT_EQ(std::string(2000, 'z'), ReadFileBytes(Data("Default.zon.bad")));
  // Drops the message about the reset, so that the check after the second Init sees only what that
  // Init tells.
  m_messages.Clear();
  ASSERT_TRUE(m_store.InitTimeZones());
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_FALSE(Exists("Default.zon.bad2"));
  TimeZoneRecord zones[kTimeZoneCount];
  // Filled with 0x33 first, so that the zeros compared below must come from the read and not from
  // a buffer that was zero already.
  std::memset(zones, 0x33, sizeof zones);
  ASSERT_TRUE(m_store.ReadTimeZones(zones));
  EXPECT_EQ(std::string(1920, '\0'), Bytes(zones));
}

// --- holidays ----------------------------------------------------------------------------------

TEST_F(AccessFiles, ShortAccessHolidayFileGivesItsPairsAndKeepsItsLength) {
  // Five pairs, one of them starting with 0. That pair comes back in its place like the others, so
  // a zero does not end the list.
  const std::string pairs = {1, 1, 2, 28, 4, 4, 0, 5, 12, 25};
  WriteFileBytes(Data("Default.hol"), pairs);
  ASSERT_TRUE(m_store.InitHolidays());
  HolidayList list;
  ASSERT_TRUE(m_store.ReadHolidays(list));
  // The list has 240 bytes: the ten from the file, with the remaining 230 read as zero.
  EXPECT_EQ(pairs + std::string(230, '\0'), Bytes(list));
  // Neither Init nor the read pads the file to 240 bytes or treats its length as one to be reset.
  EXPECT_EQ(pairs, ReadFileBytes(Data("Default.hol")));
}

// The special and the attendance holidays: a missing file is the ordinary case
// (the caller's list, the access holidays), while a file that is there but cannot be
// read is told once and the read fails, never taken for a missing file.
TEST_F(AccessFiles, HolidayFilesThatCannotBeReadAreTold) {
  ASSERT_TRUE(m_store.InitHolidays());
  const HolidayList access = {1, 1, 10, 10};
  ASSERT_TRUE(m_store.WriteHolidays(access));
  const HolidayList callers = {7, 7};
  const struct {
    const char* file;
    std::function<bool(HolidayList&)> read;
    std::string missing;  // what a read gives without the file
  } cases[] = {
      {"SpecialHoliday.hol", [this](HolidayList& list) { return m_store.ReadSpecialHolidays(list); },
       Bytes(callers)},
      {"2030Duty.wth", [this](HolidayList& list) { return m_store.ReadHolidayDuty(list, 2030); }, Bytes(access)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    HolidayList list;
    // The list starts with the caller's own values because the two reads differ without a file:
    // the special holidays leave them as they are, while the yearly ones replace them with the
    // access holidays.
    std::memcpy(list, callers, sizeof list);
    m_messages.Clear();
    EXPECT_TRUE(c.read(list));
    EXPECT_EQ(c.missing, Bytes(list));
    EXPECT_TRUE(m_messages.Texts().empty());

    // The value 3 occurs neither in the caller's list nor in the access holidays, so the last
    // comparison can pass only with the file's bytes.
    WriteFileBytes(Data(c.file), std::string(240, char(3)));
    std::memcpy(list, callers, sizeof list);
    {
      ReadFault fault(Data(c.file), 0);
      EXPECT_FALSE(c.read(list));
      EXPECT_LT(0, fault.Hits());
    }
    EXPECT_EQ(1u, m_messages.Texts().size());
    // The same read succeeds once the fault is gone, so a failure is not remembered against the
    // file.
    ASSERT_TRUE(c.read(list));
    EXPECT_EQ(std::string(240, char(3)), Bytes(list));
  }
}

TEST_F(AccessFiles, AttendanceHolidaysPerYearFallBackToAccessHolidays) {
  ASSERT_TRUE(m_store.InitHolidays());
  ASSERT_TRUE(m_store.InitSpecialHolidays());
  ASSERT_TRUE(m_store.InitHolidayDuty());
  HolidayList access = {1, 1, 10, 10};
  ASSERT_TRUE(m_store.WriteHolidays(access));
  HolidayList duty2030 = {5, 1};
  ASSERT_TRUE(m_store.WriteHolidayDuty(duty2030, 2030));
  HolidayList list;
  ASSERT_TRUE(m_store.ReadHolidayDuty(list, 2030));
  EXPECT_EQ(Bytes(duty2030), Bytes(list));
  // Only 2030 has a list of its own. 2031 gets the access holidays, not the list of the year
  // before.
  ASSERT_TRUE(m_store.ReadHolidayDuty(list, 2031));
  EXPECT_EQ(Bytes(access), Bytes(list));
  EXPECT_EQ(240u, ReadFileBytes(Data("2030Duty.wth")).size());
}

}  // namespace
}  // namespace vigil::test
