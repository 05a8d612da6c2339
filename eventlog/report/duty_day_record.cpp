/*
 * Builds attendance records in memory, either for new users or from the older layout, both
 * starting from BlankRecord so that fields without a source have known values.
 */
#include "eventlog/report/duty_day_record.h"

#include <cstring>

namespace vigil {

namespace {

// Low byte first: 0x2C, 0x01 gives 0x012C = 300.
int16_t Word(const uint8_t* bytes) {
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

DutyDayRecord BlankRecord() {
  DutyDayRecord rec;
  std::memset(&rec, 0, sizeof rec);
  rec.reserved12 = 0xFFFF;
  rec.reserved14 = 0xFFFF;
  return rec;
}

}  // namespace

DutyDayRecord NewDutyDayRecord() {
  DutyDayRecord rec = BlankRecord();
  rec.leaveType1 = kLeaveAbsent;
  rec.flags = kDutyLeaveEntered;
  return rec;
}

DutyDayRecord ConvertOldDutyDayRecord(const uint8_t (&old)[kOldDutyDayRecordBytes]) {
  DutyDayRecord rec = BlankRecord();
  rec.late = Word(old + 0);
  rec.earlyLeave = Word(old + 2);
  rec.overtime = Word(old + 4);
  rec.clockIn = Word(old + 6);
  // The words at 8, 10, 12 and 14 become punch[2] to punch[5]; punch[0] and punch[1] stay 0.
  for (int i = 0; i < 4; ++i) rec.punch[2 + i] = Word(old + 8 + 2 * i);
  rec.clockOut = Word(old + 16);
  rec.leaveType1 = old[18];
  rec.flags = old[19];
  rec.work = Word(old + 20);
  return rec;
}

}  // namespace vigil
