#include "shell/operator_event.h"

#include "datastore/files/day_file_writer.h"
#include "platform/text_cut.h"

#include <cstring>

namespace vigil {

namespace {

// The name's units that lie before the caller values at byte 30.
constexpr size_t kNameUnitsKept = 9;

}  // namespace

EventRecord BuildOperatorEvent(uint8_t code, const std::u16string& name, uint8_t operatorIndex,
                               const int (&values)[4], const wxDateTime& when) {
  uint8_t bytes[sizeof(EventRecord)] = {};
  bytes[0] = kOperatorEventLength;
  bytes[1] = code;
  bytes[2] = 0;
  if (when.IsValid()) {
    const wxDateTime::Tm tm = when.GetTm();
    bytes[3] = static_cast<uint8_t>(tm.sec);
    bytes[4] = static_cast<uint8_t>(tm.min);
    bytes[5] = static_cast<uint8_t>(tm.hour);
    bytes[6] = static_cast<uint8_t>(when.GetWeekDay() + 1);  // 1 = Sunday
    bytes[7] = static_cast<uint8_t>(tm.mday);
    bytes[8] = static_cast<uint8_t>(tm.mon + 1);
    bytes[9] = static_cast<uint8_t>(tm.year % 100);
  } else {
    std::memset(bytes + 3, 255, 7);
  }
  bytes[10] = code;
  bytes[11] = 0xAA;
  // The name as UTF-16LE with the first byte of its terminator. The caller values below
  // take bytes 30 on: the record keeps the nine units before them, a longer name cut
  // there (never between the halves of a pair) and its terminator then overwritten.
  const std::u16string_view kept = CutToUtf16Units(name, kNameUnitsKept);
  for (size_t i = 0; i < kept.size(); ++i) {
    bytes[12 + 2 * i] = static_cast<uint8_t>(kept[i] & 0xFF);
    bytes[13 + 2 * i] = static_cast<uint8_t>(kept[i] >> 8);
  }
  bytes[12 + 2 * kept.size()] = 0;
  bytes[30] = static_cast<uint8_t>(values[2]);
  bytes[31] = static_cast<uint8_t>(values[3]);
  bytes[32] = static_cast<uint8_t>(values[0]);
  bytes[33] = static_cast<uint8_t>(values[1]);
  bytes[34] = static_cast<uint8_t>(values[2]);
  bytes[35] = static_cast<uint8_t>(values[3]);
  bytes[80] = 0xAA;
  bytes[81] = 0x55;
  bytes[96] = operatorIndex;
  EventRecord record;
  std::memcpy(&record, bytes, sizeof record);
  return record;
}

wxString DayFileName(const wxDateTime& day) {
  return wxString::Format("%04d%02d%02d.msg", day.GetYear(), int(day.GetMonth()) + 1,
                          day.GetDay());
}

bool AppendDayFileRecord(const wxString& path, const EventRecord& record, int* error) {
  // The server appends to the same file: the shared writer discipline completes a
  // fragment a crashed writer left and never touches a record another writer is in the
  // middle of.
  int failure = 0;
  if (AppendRecordToDayFile(path.utf8_string(), record, failure)) return true;
  if (error) *error = failure;
  return false;
}

}  // namespace vigil
