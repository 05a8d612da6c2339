// The "TimeZone.txt" listing and the zone database file, from zones kept by the record
// store in both storage modes.
#include "access/timezone/time_zone_database_file.h"
#include "access/timezone/time_zone_text.h"
#include "access_store_fixture.h"

#include <sys/stat.h>

#include <cstring>

namespace vigil::test {
namespace {

// Compares the listing and the binary file of one table of time zones with values worked out by
// hand. SetUp fills the table with a pattern that varies from zone to zone, then gives zone 7
// round values whose text and bytes the tests can name. Export writes a listing and hands back the
// bytes of the file, so two tables can be compared by what they print. Where a test reads zones
// back, from the store or from a file, it compares the whole table.
class TimeZoneText : public AccessStoreTest {
 protected:
  void SetUp() override {
    AccessStoreTest::SetUp();
    ASSERT_TRUE(m_store.InitTimeZones());
    std::memset(m_zones, 0, sizeof m_zones);
    for (int z = 0; z < kTimeZoneCount; ++z) {
      // Every third zone gets the holiday bit. Zone 63 has 63 * 5 % 65 = 55, and 55 + 128 gives
      // the Link:183 expected in the listing.
      m_zones[z].linkHoliday = uint8_t((z * 5) % 65 | (z % 3 == 0 ? kTimeZoneHolidayBit : 0));
      m_zones[z].level = uint8_t(z % 64);
      for (int d = 0; d < 7; ++d) {
        // Times are minutes of the day, kept below 24:00 by the remainder; an end may fall before
        // its start, as in zone 30 on Sunday (510 and 30).
        m_zones[z].day[d][0] = uint16_t((z * 17 + d * 61) % 1440);
        m_zones[z].day[d][1] = uint16_t((z * 29 + d * 97 + 600) % 1440);
      }
    }
    // Zone 7: link 3, holidays allowed, level 2, Monday 08:30 to 17:45.
    m_zones[7].linkHoliday = kTimeZoneHolidayBit | 3;
    m_zones[7].level = 2;
    m_zones[7].day[1][0] = 510;
    m_zones[7].day[1][1] = 1065;
  }
  wxString Path(const char* name) { return wxString::FromUTF8(m_tmp.File(name)); }
  std::string Export(const TimeZoneTable& zones, const char* name) {
    TextFormError error;
    // An ASSERT cannot stand in a function that returns a value, so after a failed export the file
    // is still read.
    EXPECT_TRUE(ExportTimeZoneText(zones, Path(name), error)) << error.Describe();
    return ReadFileBytes(m_tmp.File(name));
  }

  TimeZoneTable m_zones;
};

TEST_P(TimeZoneText, ListsZonesOneToSixtyThreeWithHeaderAndWeekdays) {
  const std::vector<std::string> lines = SplitLines(Export(m_zones, "TimeZone.txt"));
  // 63 zones of eight lines each: a heading and seven weekdays.
  ASSERT_EQ(504u, lines.size());
  EXPECT_EQ("TimeZone:01 - Link:05  Level:001", lines[0]);  // zone 0 is not listed
  const size_t zone7 = 6 * 8;
  EXPECT_EQ("TimeZone:07 - Link:131  Level:002", lines[zone7]);
  EXPECT_EQ("08:30 - 17:45", lines[zone7 + 2]);  // Monday, after Sunday
  EXPECT_EQ("TimeZone:63 - Link:183  Level:063", lines[62 * 8]);
}

TEST_P(TimeZoneText, StoredZonesListByteForByteAsTheTable) {
  const std::string before = Export(m_zones, "before.txt");
  ASSERT_TRUE(m_store.WriteTimeZones(m_zones));
  TimeZoneTable stored{};
  ASSERT_TRUE(m_store.ReadTimeZones(stored));
  // Covers zone 0 too, which the listings leave out.
  EXPECT_EQ(0, std::memcmp(m_zones, stored, sizeof stored));
  EXPECT_EQ(before, Export(stored, "after.txt"));
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_P(TimeZoneText, ExportIntoAMissingFolderSaysWhichFile) {
  TextFormError error;
  EXPECT_FALSE(ExportTimeZoneText(m_zones, Path("no-such-folder/TimeZone.txt"), error));
  EXPECT_NE(wxNOT_FOUND, error.Describe().Find("no-such-folder/TimeZone.txt"));
}

TEST_P(TimeZoneText, DatabaseFileRoundTripsTheTable) {
  TextFormError error;
  ASSERT_TRUE(SaveTimeZoneDatabase(m_zones, Path("copy.zon"), error)) << error.Describe();
  const std::string bytes = ReadFileBytes(m_tmp.File("copy.zon"));
  // A zone takes 30 bytes, link and level plus 14 times of two bytes, so zone 7 starts at 7 * 30 =
  // 210.
  ASSERT_EQ(kTimeZoneDatabaseBytes, bytes.size());
  // Zone 7 at byte 210: link byte, level, then Monday's start 510 little-endian.
  EXPECT_EQ(char(0x83), bytes[210]);
  EXPECT_EQ(char(2), bytes[211]);
  // Link, level and Sunday's two times take six bytes, so Monday starts at 216; 510 is 0x01FE, low
  // byte first.
  EXPECT_EQ(char(0xFE), bytes[216]);
  EXPECT_EQ(char(0x01), bytes[217]);
  TimeZoneTable loaded{};
  ASSERT_TRUE(LoadTimeZoneDatabase(Path("copy.zon"), loaded, error)) << error.Describe();
  EXPECT_EQ(0, std::memcmp(m_zones, loaded, sizeof loaded));
}

struct OddZoneFile {
  const char* name;
  std::string content;   // "missing": no file
  bool loads;
  // The file's bytes after the load: a missing or empty file becomes a file of zeros, one of a
  // wrong length stays as it was.
  std::string afterwards;
};

TEST_P(TimeZoneText, DatabaseFilesOfOtherLengthsLoadAsZeroedZones) {
  const std::string zeros(kTimeZoneDatabaseBytes, '\0');
  const std::string shorter(1000, 'x'), longer(2000, 'y');
  const OddZoneFile cases[] = {
      {"missing", "missing", true, zeros},
      {"empty", "", true, zeros},
      {"short", shorter, false, shorter},
      {"long", longer, false, longer},
  };
  for (const OddZoneFile& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = m_tmp.File(std::string(c.name) + ".zon");
    if (c.content != "missing") WriteFileBytes(file, c.content);
    TimeZoneTable loaded;
    // The table starts out filled, so the zeros checked below can only come from the loader.
    std::memcpy(loaded, m_zones, sizeof loaded);
    TextFormError error;
    EXPECT_EQ(c.loads, LoadTimeZoneDatabase(wxString::FromUTF8(file), loaded, error)) << error.Describe();
    if (!c.loads) {
      EXPECT_NE(wxNOT_FOUND, error.Describe().Find("not a zone database file"));
    }
    // Holds for a refused file as well: the zones the caller had before do not survive a failed
    // load.
    const TimeZoneTable none{};
    EXPECT_EQ(0, std::memcmp(none, loaded, sizeof loaded));
    EXPECT_EQ(c.afterwards, ReadFileBytes(file));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, TimeZoneText, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
