/*
 * Turns one user's day record into the column texts and the image of the daily attendance report.
 * A new row is formatted in full once the user and attendance filters have passed, while a refresh
 * returns only column and text pairs for a row that already exists. Both paths use the same column
 * numbers, so a moved column has to be changed in both.
 */
#include "eventlog/report/daily_row.h"

#include "eventlog/report/attendance_text.h"
#include "platform/text_cut.h"
#include "platform/utf16_field.h"

namespace vigil {

// The tests run by rank: locked hides every other flag, then leave, then edited. Leave with edited
// but no lock gives image 4, and adding the lock turns it into 5.
int DailyRowImage(uint8_t flags) {
  if (flags & kDutyLocked) return kDailyImageLocked;
  if (flags & kDutyLeaveEntered) return (flags & kDutyEdited) ? kDailyImageLeaveEdited : kDailyImageLeave;
  return (flags & kDutyEdited) ? kDailyImageEdited : kDailyImagePlain;
}

std::optional<ReportRow> FormatDailyRow(int user, const UserRecord& record, uint16_t searchMark,
                                        const DutyDayRecord& rec, const ReportOptions& options,
                                        const LeaveSettings& leave, int serverDutyType) {
  if (!PassesUserFilters(record, options, searchMark)) return std::nullopt;
  // With none of the three options set every record passes. With several set one match is enough:
  // late 0 and earlyLeave 5 stays in under DelayOnly plus EarlyOnly.
  if (options.DelayOnly || options.EarlyOnly || options.NeglOnly) {
    const bool wanted = (options.DelayOnly && rec.late != 0) ||
                        (options.EarlyOnly && rec.earlyLeave != 0) ||
                        (options.NeglOnly && rec.leaveType1 == kLeaveAbsent);
    if (!wanted) return std::nullopt;
  }
  ReportRow row;
  row.columns.resize(kDailyColumns);
  row.image = DailyRowImage(rec.flags);
  row.Set(0, wxString::Format("%04d", user));
  row.Set(1, LoadU16Field(record.name));
  row.Set(2, LoadU16Field(record.employId));
  row.Set(3, MinutesText(rec.late));
  row.Set(4, MinutesText(rec.earlyLeave));
  row.Set(5, MinutesText(rec.overtime));
  row.Set(6, LeaveTypeName(leave, rec.leaveType1));
  row.Set(7, HoursText(rec.leaveHours1));
  row.Set(8, LeaveTypeName(leave, rec.leaveType2));
  row.Set(9, HoursText(rec.leaveHours2));
  row.Set(10, MinutesText(rec.clockIn));
  // A zero clockOut stands for no clock-out, and columns 11 and 12 are then not set. A work value
  // of 485 minutes reads "08:05".
  if (rec.clockOut != 0) {
    row.Set(11, MinutesText(rec.clockOut));
    // Shown even when zero once the user has clocked out.
    row.Set(12, wxString::Format("%02d:%02d", rec.work / 60, rec.work % 60));
  }
  // Duty type 1 shows the same record in another order: the overtime pair first, then punches 4
  // and 5, then 2 and 3, in columns 13 to 18.
  const int16_t typeOne[6] = {rec.overtimeIn, rec.overtimeOut, rec.punch[4],
                              rec.punch[5],   rec.punch[2],    rec.punch[3]};
  const int16_t* punches = serverDutyType == 1 ? typeOne : rec.punch;
  for (size_t i = 0; i < 6; ++i) row.Set(13 + i, MinutesText(punches[i]));
  return row;
}

DailyRowUpdate RefreshDailyRowTexts(const wxString& item, const wxString& name,
                                    const wxString& employId, const DutyDayRecord& rec,
                                    const LeaveSettings& leave, int serverDutyType) {
  DailyRowUpdate update;
  auto set = [&update](size_t column, const wxString& text) { update.columns.emplace_back(column, text); };
  set(0, CutToUtf16Units(item, 8));
  set(1, CutToUtf16Units(name, 37));
  set(2, CutToUtf16Units(employId, 37));
  set(10, MinutesText(rec.clockIn));
  set(11, MinutesText(rec.clockOut));
  set(12, rec.clockOut != 0 ? MinutesText(rec.work) : wxString());
  set(3, MinutesText(rec.late));
  set(4, MinutesText(rec.earlyLeave));
  set(5, MinutesText(rec.overtime));
  // Only duty type 1 adds entries for columns 13 to 16. Columns 17 and 18 get none here.
  if (serverDutyType == 1) {
    // The overtime minutes decide, not the two times: with overtime 0 both columns are emptied
    // even if overtimeIn is set.
    const bool overtime = rec.overtime != 0;
    set(13, overtime ? MinutesText(rec.overtimeIn) : wxString());
    set(14, overtime ? MinutesText(rec.overtimeOut) : wxString());
    // Equal punches count as no break, so 720 and 720 empties both columns, while 720 and 780
    // fills them.
    const bool breakTaken = rec.punch[4] != rec.punch[5];
    set(15, breakTaken ? MinutesText(rec.punch[4]) : wxString());
    set(16, breakTaken ? MinutesText(rec.punch[5]) : wxString());
  }
  set(6, LeaveTypeName(leave, rec.leaveType1));
  set(8, LeaveTypeName(leave, rec.leaveType2));
  set(7, HoursText(rec.leaveHours1));
  set(9, HoursText(rec.leaveHours2));
  return update;
}

}  // namespace vigil
