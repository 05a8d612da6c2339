// The attendance side of the event document: the day's attendance file and the
// computation of each user's record against the document's copies of the tables.
#include "datastore/client_record_store.h"
#include "eventlog/decode/event_lookup.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/report/attendance_compute.h"
#include "eventlog/report/duty_day_file.h"
#include "eventlog/report/salary_rounding.h"
#include "platform/message_box.h"

#include <wx/filename.h>

#include <algorithm>

namespace vigil {

bool CMsgDoc::LoadAttendanceTables() {
  const EventViewContext& context = GetEventViewContext();
  if (!context.store || !context.lookup) return false;
  return vigil::LoadAttendanceTables(*context.store, *context.lookup, m_nYear, m_nMonth,
                                     m_state.options.CardStart, m_attendance);
}

bool CMsgDoc::ProcessDutyDayFile(const wxString& path, bool recomputeAll) {
  int year = 0, month = 0, day = 0;
  if (!ParseDayFileTitle(wxFileName(path).GetName(), year, month, day)) {
    AfxMessageBox(wxString::Format("%s is not named by a day", path), MB_ICONERROR);
    return false;
  }
  const EventViewContext& context = GetEventViewContext();
  // A report over several months computes each day with its month's shifts and its
  // year's holidays.
  if (!PrepareAttendance(year, month)) return false;
  m_attendanceDay = MakeAttendanceDay(m_attendance, year, month, day);
  const int userCount = context.store ? context.store->m_nMaxUsers : 0;
  wxString error;
  // The users whose records are computed are read as one range of the user table (in
  // SQL mode one query, not one per user), read once the first of them is asked for.
  const UserBatch users(context.lookup, 0, userCount - 1);
  const bool done = vigil::ProcessDutyDayFile(
      path, userCount, recomputeAll,
      [&](int user, DutyDayRecord& rec) {
        m_dutyDay = rec;
        ComputeAttendance(user, ServerDutyType(context));
        rec = m_dutyDay;
      },
      error);
  if (!done) AfxMessageBox(error, MB_ICONERROR);
  return done;
}

bool CMsgDoc::PrepareAttendance(int year, int month) {
  vigil::RefreshAttendanceRules(m_attendance);
  const EventViewContext& context = GetEventViewContext();
  return !context.store || LoadDutiesOfMonth(*context.store, year, month, m_attendance);
}

bool CMsgDoc::ConvertDutyDayFile(const wxString& path, int userCount) {
  wxString error;
  if (vigil::ConvertDutyDayFile(path, userCount, error)) return true;
  AfxMessageBox(error, MB_ICONERROR);
  return false;
}

void CMsgDoc::ComputeAttendance(int user, int serverDutyType) {
  if (m_dutyDay.flags & kDutyLocked) return;
  const EventViewContext& context = GetEventViewContext();
  UserRecord rec{};
  if (!context.lookup || !context.lookup->ReadUserRecord(user, rec)) return;
  const std::optional<DaySchedule> schedule =
      ScheduleFor(m_attendance, rec.dutyGroup, m_attendanceDay, serverDutyType);
  if (schedule) ComputeDutyDay(m_dutyDay, *schedule, m_attendance.rules, serverDutyType);
}

std::optional<int> CMsgDoc::IsDutyHoliday(int month, int day) const {
  return FindHoliday(m_attendance.dutyHolidays, month, day);
}

int CMsgDoc::IsSpecialHoliday(int month, int day) const {
  if (m_attendance.specialHolidayCount == 0) return 0;
  return FindHoliday(m_attendance.specialHolidays, month, day) ? 1 : 0;
}

void CMsgDoc::ResetIntervalMarks() {
  std::fill(m_state.lastEntry.begin(), m_state.lastEntry.end(), kNoLastEntry);
}

void CMsgDoc::RoundSalary(float& value) const {
  RoundSalaryValue(value, m_attendance.leave.decimals);
}

}  // namespace vigil
