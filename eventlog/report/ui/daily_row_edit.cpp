#include "eventlog/report/ui/daily_row_edit.h"

#include "datastore/client_record_store.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "shell/login/login_accounts.h"

#include <wx/filename.h>

namespace vigil {

namespace {

// The bytes of the operation access table that the double click on a list row needs,
// and that changing the punch times of the record needs.
constexpr size_t kRowDoubleClickAccessByte = 37;
constexpr size_t kPunchTimesAccessByte = 38;

}  // namespace

bool EditDailyRow(CMsgView& view, long row) {
  CMsgDoc* doc = view.Document();
  const EventViewContext& context = GetEventViewContext();
  if (!doc || !context.store || !context.editDutyDay || row < 0 || size_t(row) >= view.Rows().Count()) return false;
  const int level = g_login.Level(g_login.m_nCurUser);
  if (level < context.store->m_accessLevels[kRowDoubleClickAccessByte]) return false;
  long address = 0;
  if (!view.Rows().Text(size_t(row), 0).ToLong(&address)) return false;
  DutyDayEditContext edit;
  edit.store = context.store;
  edit.dayFileFolder = wxFileName(doc->GetFilename()).GetPathWithSep();
  edit.canEditPunches = level >= context.store->m_accessLevels[kPunchTimesAccessByte];
  edit.serverDutyType = ServerDutyType(context);
  edit.recompute = [doc, &context](int user, DutyDayRecord& rec) {
    // Shifts that cannot be read (the store has told why) leave the record as it is.
    if (!doc->PrepareAttendance(doc->m_attendanceDay.year, doc->m_attendanceDay.month)) return;
    doc->m_dutyDay = rec;
    doc->ComputeAttendance(user, ServerDutyType(context));
    rec = doc->m_dutyDay;
  };
  return context.editDutyDay(edit, doc->m_nYear, doc->m_nMonth, doc->m_nDay, int(address));
}

}  // namespace vigil
