// The reader commands as bytes: the forwarders' wrapping and lengths, the user layouts,
// the card memory entry and its decoding, and the site slots.
#include <gtest/gtest.h>

#include "access/readercard/card_data_frames.h"
#include "access/readercard/reader_card_frames.h"
#include "access/readercard/reader_site_table.h"

namespace vigil::test {
namespace {

UserRecord SampleUser() {
  UserRecord rec{};
  rec.tag0 = 0x1234;
  rec.tag1 = 0x0065;
  rec.tag2 = 0x0007;
  rec.tag3 = 0x0001;
  rec.pinLow = 0x0BB8;
  rec.pinCode = 0x0BB8;
  rec.accMode = 0x85;  // mode 2, flags 5
  rec.timeZone = 4;
  rec.accLevel = 3;
  rec.accFlags2 = 1;
  rec.endYear = 2031;
  rec.endMonth = 12;
  rec.endDay = 31;
  return rec;
}

struct LengthCase {
  const char* name;
  uint8_t family;
  bool longLayout;
  size_t length;
};

TEST(ReaderCardFrames, UserWritesHaveTheLengthsOfTheirForwarder) {
  const LengthCase cases[] = {
      {"0x23 long", 13, true, 32}, {"0x23 short", 13, false, 16},
      {"0x30 long", 22, true, 36}, {"0x30 short", 22, false, 20},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ReaderRoute route{9, c.family, 3, false};
    const auto body = RouteToReader(route, ReaderPayload::CardData, ReaderUserWrite(c.longLayout, 7, SampleUser(), 3));
    EXPECT_EQ(c.length, body.size());
    if (c.family == 22) {
      EXPECT_EQ((std::vector<uint8_t>{9, 0x30, 1, 0, 0x20, 0, static_cast<uint8_t>(c.length - 7), 3, 0x83}),
                std::vector<uint8_t>(body.begin(), body.begin() + 9));
    } else {
      EXPECT_EQ((std::vector<uint8_t>{9, 0x23, static_cast<uint8_t>(c.length - 3), 3, 0x83}),
                std::vector<uint8_t>(body.begin(), body.begin() + 5));
    }
  }
  // Reader addresses from 9 on go to the second port; the status query carries 0x30.
  const auto status = RouteToReader({9, 22, 12, false}, ReaderPayload::Status, ReaderStatusCommand());
  EXPECT_EQ((std::vector<uint8_t>{9, 0x30, 2, 0, 0x30, 0, 2, 12, 0x24}), status);
  EXPECT_EQ((std::vector<uint8_t>{9, 0x23, 2, 12, 0x24}),
            RouteToReader({9, 3, 12, false}, ReaderPayload::Status, ReaderStatusCommand()));
}

TEST(ReaderCardFrames, ShortLayoutModeByteFollowsTheDoorMask) {
  const UserRecord rec = SampleUser();
  // Doors allowed: the access mode and the anti-passback mark; none: the mark alone.
  EXPECT_EQ((std::vector<uint8_t>{0x83, 0, 7, 0x00, 0x65, 0x12, 0x34, 0x0B, 0xB8, 0x82, 4, 3}),
            ReaderUserWrite(false, 7, rec, 3));
  EXPECT_EQ(0x80, ReaderUserWrite(false, 7, rec, 0)[9]);
  // A reader node's own layouts: 28 and 12 bytes with the node, mask 0xFF in the long one.
  EXPECT_EQ(28u, RouteToReader({5, 10, 0, true}, ReaderPayload::CardData, ReaderNodeUserWrite(true, 7, rec)).size());
  EXPECT_EQ(12u, RouteToReader({5, 10, 0, true}, ReaderPayload::CardData, ReaderNodeUserWrite(false, 7, rec)).size());
  EXPECT_EQ(0xFF, ReaderNodeUserWrite(true, 7, rec)[19]);
}

TEST(ReaderCardFrames, CardEntriesLieInGroupsOf25) {
  EXPECT_EQ(128, CardEntryAddress(0));
  EXPECT_EQ(248, CardEntryAddress(24));
  EXPECT_EQ(256, CardEntryAddress(25));
  EXPECT_EQ(281, CardEntryAddress(30));
  EXPECT_EQ(128 + 5 * 1000 + 3 * 40, CardEntryAddress(1000));
}

TEST(ReaderCardFrames, CardEntryDecodesSiteSlotAndMode) {
  uint16_t sites[kReaderSiteSlots] = {};
  sites[5] = 777;
  UserRecord rec = SampleUser();
  const uint8_t entry[5] = {0x00, 0x2A, 0x01, 0x02, 0x85};
  DecodeCardEntry(entry, sites, rec);
  EXPECT_EQ(0x2A, rec.tag0);
  EXPECT_EQ(0x0102, rec.pinLow);
  EXPECT_EQ(0x0102u, rec.pinCode);
  EXPECT_EQ(777, rec.tag1);
  EXPECT_EQ(0x85, rec.accMode);  // mode 2 over the kept flags 5
  EXPECT_EQ(0, rec.tag2);
  // A user whose site found no slot (0xFF) reads without a site code.
  const uint8_t noSlot[5] = {0, 1, 0, 2, 0xFF};
  DecodeCardEntry(noSlot, sites, rec);
  EXPECT_EQ(0, rec.tag1);
  EXPECT_EQ((std::vector<uint8_t>{0x12, 0x34, 0x0B, 0xB8, 0xFF}), CardEntry(SampleUser(), -1));
  EXPECT_EQ((std::vector<uint8_t>{0x12, 0x34, 0x0B, 0xB8, 0x80 | 46}), CardEntry(SampleUser(), 46));
}

TEST(ReaderSiteTable, NewSitesTakeTheLastFreeSlot) {
  ReaderSiteTable table;
  EXPECT_EQ(0, table.FindOrAddSlot(0));  // the first slot holding 0; nothing changes
  EXPECT_FALSE(table.Changed());
  EXPECT_EQ(47, table.FindOrAddSlot(100));
  EXPECT_EQ(46, table.FindOrAddSlot(200));
  EXPECT_EQ(47, table.FindOrAddSlot(100));
  EXPECT_TRUE(table.Changed());
  for (uint16_t s = 1; s <= 46; ++s) EXPECT_EQ(46 - s, table.FindOrAddSlot(static_cast<uint16_t>(1000 + s)));
  EXPECT_EQ(-1, table.FindOrAddSlot(5));
  EXPECT_EQ((std::vector<uint8_t>{0x04, 0x16, 0x04, 0x15, 0x04, 0x14, 0x04, 0x13}), table.Bytes(0));
}

TEST(CardDataFrames, LayoutsOfTheUserRead) {
  uint16_t sites[kCardDataSites] = {};
  sites[3] = 123;
  // Layout 2: the site index in byte 8 names the site table's entry.
  const uint8_t layout2[16] = {15, 1, 3, 1, 0x00, 0x11, 0x00, 0x22, 3, 0x85, 6, 0x19, 7, 8, 9, 2};
  UserRecord rec{};
  DecodeUserRead(UserReadLayout::WithSiteIndex, layout2, sites, rec);
  EXPECT_EQ(123, rec.tag1);
  EXPECT_EQ(3, rec.reserved4);
  EXPECT_EQ(0x11, rec.pinLow);
  EXPECT_EQ(0x22, rec.tag0);
  EXPECT_EQ(0x85, rec.accMode);
  EXPECT_EQ(2025, rec.endYear);
  EXPECT_EQ(7, rec.endMonth);
  EXPECT_EQ(8, rec.endDay);
  EXPECT_EQ(9, rec.timeZone);
  EXPECT_EQ(2, rec.accLevel);
  // Family 22: December and day 31 are kept; a month of 13 leaves the stored one.
  uint8_t layout3[24] = {};
  layout3[20] = 30, layout3[21] = 12, layout3[22] = 31, layout3[23] = 2 << 6 | 5;
  rec = {};
  DecodeUserRead(UserReadLayout::Family22, layout3, sites, rec);
  EXPECT_EQ(2030, rec.endYear);
  EXPECT_EQ(12, rec.endMonth);
  EXPECT_EQ(31, rec.endDay);
  EXPECT_EQ(2, rec.accLevel);
  layout3[21] = 13;
  rec.endMonth = 4;
  DecodeUserRead(UserReadLayout::Family22, layout3, sites, rec);
  EXPECT_EQ(4, rec.endMonth);
}

struct BeginCase {
  uint8_t year, month, day;
  uint16_t wantYear;
  uint8_t wantMonth, wantDay;
};

TEST(CardDataFrames, BeginDatesThatAControllerCanHoldAreKept) {
  const BeginCase cases[] = {
      {24, 12, 31, 2024, 12, 31}, {89, 1, 1, 2089, 1, 1}, {90, 5, 5, 2021, 1, 1},
      {23, 0, 5, 2021, 1, 1},     {23, 13, 5, 2021, 1, 1}, {23, 2, 32, 2021, 1, 1},
  };
  for (const BeginCase& c : cases) {
    const uint8_t reply[6] = {5, 7, 3, c.year, c.month, c.day};
    UserRecord rec{};
    DecodeBeginDate(reply, rec);
    EXPECT_EQ(c.wantYear, rec.beginYear);
    EXPECT_EQ(c.wantMonth, rec.beginMonth);
    EXPECT_EQ(c.wantDay, rec.beginDay);
  }
}

}  // namespace
}  // namespace vigil::test
