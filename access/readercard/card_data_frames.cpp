/*
 * Builds the read frames for a controller's own user table and turns the replies into user record
 * fields. The decoders write into a record the caller has filled beforehand, and fields they do
 * not touch keep their values. They index the reply without a length check, so the caller must
 * first have asked for the bytes that UserReadNeed names for the same layout.
 */
#include "access/readercard/card_data_frames.h"

#include "link/download/download_bytes.h"

namespace vigil {

namespace {

uint16_t Word(const uint8_t* r, size_t at) { return static_cast<uint16_t>(r[at] << 8 | r[at + 1]); }
bool ValidMonth(uint8_t m) { return m >= 1 && m <= 12; }
bool ValidDay(uint8_t d) { return d >= 1 && d <= 31; }

}  // namespace

std::vector<uint8_t> SiteTableReadFrame(uint8_t node, uint8_t firstIndex) { return {node, 0x5D, firstIndex, 0x04}; }

uint16_t SiteCodeOfReply(const uint8_t* reply, int k) { return Word(reply, static_cast<size_t>(4 + 10 * k)); }

std::vector<uint8_t> UserReadFrame(uint8_t node, uint32_t address) {
  std::vector<uint8_t> body{node, 0x1D};
  // The address goes out high byte first: user 300 is sent as 0x01 0x2C.
  Put16(body, address);
  body.push_back(0x01);
  return body;
}

std::vector<uint8_t> BeginDateReadFrame(uint8_t node, uint32_t address) {
  return {node, 0x2B, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), 0x00, 0x01};
}

ReplyNeed UserReadNeed(UserReadLayout layout) {
  switch (layout) {
    case UserReadLayout::WithSiteCode: return ReadsThrough(16);
    case UserReadLayout::WithSiteIndex: return ReadsThrough(15);
    case UserReadLayout::Family22: return ReadsThrough(23);
  }
  // Reached only with a value outside the enum; it then asks for the longest reply.
  return ReadsThrough(23);
}

void DecodeUserRead(UserReadLayout layout, const uint8_t* r, const uint16_t (&sites)[kCardDataSites],
                    UserRecord& rec) {
  if (layout == UserReadLayout::Family22) {
    rec.pinLow = Word(r, 14);
    rec.pinCode = static_cast<uint32_t>(Word(r, 12)) << 16 | Word(r, 14);
    rec.tag0 = Word(r, 10);
    rec.tag1 = Word(r, 8);
    rec.accMode = r[16];
    // A date part or time zone outside its range leaves the record's earlier value standing, each
    // field on its own.
    if (r[20] < 99) rec.endYear = static_cast<uint16_t>(2000 + r[20]);
    if (ValidMonth(r[21])) rec.endMonth = r[21];
    if (ValidDay(r[22])) rec.endDay = r[22];
    if (r[17] < 64) rec.timeZone = r[17];
    // The level travels in bits 6-7 of this byte, above the second door's zone.
    rec.accLevel = static_cast<uint8_t>(r[23] >> 6);
    return;
  }
  // Layout 2 has one byte (the site index) where layout 1 has the two of the site code.
  const size_t shift = layout == UserReadLayout::WithSiteIndex ? 1 : 0;
  // With a site index every field after byte 8 sits one byte earlier, so the access mode is read
  // from byte 9 instead of 10.
  rec.pinLow = Word(r, 4);
  rec.pinCode = rec.pinLow;
  rec.tag0 = Word(r, 6);
  if (shift) {
    rec.reserved4 = r[8];
    rec.tag1 = r[8] < kCardDataSites ? sites[r[8]] : 0;
  } else {
    rec.tag1 = Word(r, 8);
  }
  rec.accMode = r[10 - shift];
  rec.doorGroup = r[11 - shift];
  rec.endYear = static_cast<uint16_t>(2000 + r[12 - shift]);
  rec.endMonth = r[13 - shift];
  rec.endDay = r[14 - shift];
  rec.timeZone = r[15 - shift];
  rec.accLevel = r[16 - shift];
}

void DecodeBeginDate(const uint8_t* r, UserRecord& rec) {
  // The three parts stand or fall together: 24, 13, 5 fails on the month, so the year 2024 is
  // dropped as well.
  if (r[3] <= 89 && ValidMonth(r[4]) && ValidDay(r[5])) {
    rec.beginYear = static_cast<uint16_t>(2000 + r[3]);
    rec.beginMonth = r[4];
    rec.beginDay = r[5];
  } else {
    rec.beginYear = 2021;
    rec.beginMonth = 1;
    rec.beginDay = 1;
  }
}

}  // namespace vigil
