#pragma once
// The attendance of one user on one day, as kept in the day's attendance file
// "%04d%02d%02d.dut" (one record per user address, no header). Times are minutes after
// midnight, 0 meaning none. The server writes the punch times; the client computes the
// other fields and writes the record back in place.
#include <cstddef>
#include <cstdint>

namespace vigil {

#pragma pack(push, 1)
struct DutyDayRecord {
  float leaveHours1;        // 0
  uint8_t leaveType2;       // 4
  uint8_t reserved5[3];     // 5
  float leaveHours2;        // 8
  uint16_t reserved12;      // 12: 0xFFFF when created
  uint16_t reserved14;      // 14: 0xFFFF when created
  uint16_t reserved16;      // 16
  int16_t late;             // 18
  int16_t earlyLeave;       // 20
  int16_t overtime;         // 22
  uint8_t leaveType1;       // 24
  uint8_t flags;            // 25
  int16_t work;             // 26
  int16_t clockIn;          // 28
  int16_t punch[6];         // 30: with server duty type 1, [2] out, [3] return,
                            //     [4] break out, [5] break back
  int16_t clockOut;         // 42
  int16_t overtimeIn;       // 44
  int16_t overtimeOut;      // 46
};
#pragma pack(pop)
static_assert(sizeof(DutyDayRecord) == 48);
static_assert(offsetof(DutyDayRecord, reserved12) == 12);
static_assert(offsetof(DutyDayRecord, late) == 18);
static_assert(offsetof(DutyDayRecord, leaveType1) == 24);
static_assert(offsetof(DutyDayRecord, work) == 26);
static_assert(offsetof(DutyDayRecord, punch) == 30);
static_assert(offsetof(DutyDayRecord, clockOut) == 42);
static_assert(offsetof(DutyDayRecord, overtimeOut) == 46);

// Flags byte.
constexpr uint8_t kDutyComputed = 0x01;
constexpr uint8_t kDutyLocked = 0x02;
constexpr uint8_t kDutyEdited = 0x20;
constexpr uint8_t kDutyLeaveEntered = 0x80;

// Leave types.
constexpr uint8_t kLeaveNone = 0;
constexpr uint8_t kLeaveLate = 1;
constexpr uint8_t kLeaveEarly = 2;
constexpr uint8_t kLeaveOvertime = 3;
constexpr uint8_t kLeaveAbsent = 9;
constexpr uint8_t kLeaveOther = 12;

// The older record of 28 bytes, 5000 of them in a file of 140000 bytes.
constexpr size_t kOldDutyDayRecordBytes = 28;
constexpr int kOldDutyDayRecords = 5000;
constexpr uint64_t kOldDutyDayFileBytes = kOldDutyDayRecordBytes * kOldDutyDayRecords;

// A record of a user without any punch yet: absent (leave type 9) with the leave flag,
// the two reserved words 0xFFFF.
DutyDayRecord NewDutyDayRecord();
// The 48-byte record of an older 28-byte one.
DutyDayRecord ConvertOldDutyDayRecord(const uint8_t (&old)[kOldDutyDayRecordBytes]);

}  // namespace vigil
