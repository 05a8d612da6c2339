/*
 * Runs one correction as read, dialog, optional recompute and write. The work is done on a local
 * copy, so leaving before the write changes nothing on disk, and both file calls get the same
 * path, address and user count.
 */
#include "attendance/onduty/ui/edit_duty_day.h"

#include "eventlog/report/duty_day_entry.h"
#include "attendance/onduty/ui/edit_onduty_dialog.h"
#include "datastore/client_record_store.h"
#include "platform/message_box.h"

namespace vigil {

bool EditDutyDay(const DutyDayEditContext& context, int year, int month, int day, int address) {
  const wxString path = DutyDayFilePath(context.dayFileFolder, year, month, day);
  const int userCount = context.store->m_nMaxUsers;
  wxString error;
  DutyDayRecord rec{};
  if (!ReadDutyDayEntry(path, address, userCount, rec, error)) {
    AfxMessageBox(error, MB_OK | MB_ICONERROR);
    return false;
  }
  // The store reports a leave settings file it cannot read; the lists then show the
  // default names.
  LeaveSettings leave{};
  if (!context.store->LoadLeaveSettings(leave)) FillDefaultLeaveSettings(leave);

  CEditOnduty dialog(leave, context.canEditPunches, context.serverDutyType);
  dialog.m_nUserAddress = address;
  dialog.m_record = rec;
  // The dialog fills its hour fields from these two members, not from m_record, so they must be
  // set before ShowModal.
  dialog.m_fLeaveHours1 = rec.leaveHours1;
  dialog.m_fLeaveHours2 = rec.leaveHours2;
  if (dialog.ShowModal() != wxID_OK) return false;
  rec = dialog.m_record;
  // Must come before the write, which stores rec as it then stands.
  if (dialog.m_bRecalculate) context.recompute(address, rec);
  if (!WriteDutyDayEntry(path, address, userCount, rec, error)) {
    AfxMessageBox(error, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

}  // namespace vigil
