#pragma once
// The 100-byte event record: the same bytes stand in a day file "%04d%02d%02d.msg", in
// memory, and in a record mapped back from an "Eventlog" row. Numbers inside the
// controller payload are big-endian; the record index is little-endian.
#include <cstddef>
#include <cstdint>

namespace vigil {

struct EventRecord {
  uint8_t LOG_LEN;           // 0: length as the controller reported it; 22 = operator event
  uint8_t LOG_CODE;          // 1: event code
  uint8_t CTL_NODE;          // 2: reporting node (1 to 254); 0 in operator events
  uint8_t second;            // 3
  uint8_t minute;            // 4
  uint8_t hour;              // 5
  uint8_t weekday;           // 6: 1 = Sunday to 7
  uint8_t day;               // 7
  uint8_t month;             // 8
  uint8_t year;              // 9: year - 2000
  uint8_t LOG_BUFFER[24];    // 10-33: event payload (see the offsets below)
  uint8_t unused34[14];      // 34-47
  uint8_t recordIndex[8];    // 48-55: record number (file) or REC_INDEX (SQL), little-endian
  uint8_t payloadCopy[10];   // 56-65: copy of bytes 21-30 made by the reader
  uint8_t unused66[13];      // 66-78
  uint8_t TM_REC[7];         // 79-85: mapped rows: store time, second first, year - 2000 last
  uint8_t unused86[6];       // 86-91
  uint8_t AREA_CODE;         // 92: area 0 to 15
  uint8_t LOG_IMAGE;         // 93: picture mark
  uint8_t originMark[2];     // 94-95: 'r', 'q' in a record mapped from "Eventlog"
  uint8_t node;              // 96: node again, or the operator's account index
  uint8_t stationPrefix;     // 97
  uint8_t LOG_TYPE;          // 98: 0 message, 1 controller event
  uint8_t CTL_TYPE;          // 99: controller type code
};
static_assert(sizeof(EventRecord) == 100, "EventRecord is 100 bytes on disk");
static_assert(offsetof(EventRecord, LOG_BUFFER) == 10);
static_assert(offsetof(EventRecord, recordIndex) == 48);
static_assert(offsetof(EventRecord, payloadCopy) == 56);
static_assert(offsetof(EventRecord, TM_REC) == 79);
static_assert(offsetof(EventRecord, AREA_CODE) == 92);
static_assert(offsetof(EventRecord, originMark) == 94);
static_assert(offsetof(EventRecord, CTL_TYPE) == 99);

// Byte offsets of the payload fields within the whole record.
namespace event_offset {
constexpr size_t SUB_NODE = 10;
constexpr size_t USER_ADDR = 11;     // 2 bytes, big-endian
constexpr size_t LOG_SUBCODE = 13;
constexpr size_t LOG_SUBFUNC = 14;
constexpr size_t LOG_EXTCODE = 15;
constexpr size_t LOG_LEVEL = 16;
constexpr size_t CARD_HIGH = 17;     // 2 bytes, big-endian
constexpr size_t DOORNO = 19;
constexpr size_t CARD_LOW = 21;      // 2 bytes, big-endian
constexpr size_t TAG_PAY = 23;       // 2 bytes, big-endian
constexpr size_t TAG_BALANCE = 25;   // 2 bytes, big-endian
constexpr size_t LOG_NUMBER = 27;    // 4 bytes, big-endian
}  // namespace event_offset

// Fill of the bytes with which a writer completes a fragment left at the end of a day
// file (see datastore/files/day_file_writer.h). Byte 99 of a completed fragment is always fill, and
// no controller has type code 255, so a day-file record ending in it is a damaged record.
constexpr uint8_t kFragmentFill = 0xFF;

// True for a day-file record completed from a fragment; a record mapped from an
// "Eventlog" row (origin mark 'r', 'q') never is one.
inline bool IsCompletedFragment(const EventRecord& r) {
  const bool mapped = r.originMark[0] == 'r' && r.originMark[1] == 'q';
  return !mapped && r.CTL_TYPE == kFragmentFill;
}

inline uint64_t GetRecordIndex(const EventRecord& r) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | r.recordIndex[i];
  return v;
}

inline void SetRecordIndex(EventRecord& r, uint64_t v) {
  for (int i = 0; i < 8; ++i) r.recordIndex[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace vigil
