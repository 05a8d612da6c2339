#pragma once
// The attendance record editor: a modal dialog over a copy of one user's record of one
// day. It shows the punch times, the late, early-leave and overtime amounts, two leave
// entries and the lock. OK stores the operator's values; Auto keeps the punch times and
// asks the caller to recompute the rest from the duty schedule, which a locked record
// refuses. The dialog neither reads nor writes files.
#include "datastore/records/record_payroll.h"
#include "eventlog/report/duty_day_record.h"

#include <wx/dialog.h>

#include <map>

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

namespace vigil {

class CEditOnduty : public wxDialog {
 public:
  static constexpr int IDD = 1019;
  static constexpr int IDC_ADDRESS = 1258;
  static constexpr int IDC_LEAVE_TYPE1 = 1171;
  static constexpr int IDC_LEAVE_TYPE2 = 1172;
  static constexpr int IDC_LEAVE_HOURS1 = 1620;
  static constexpr int IDC_LEAVE_HOURS2 = 1621;
  static constexpr int IDC_LOCKED = 2055;
  static constexpr int IDC_AUTO = 1084;
  static constexpr uint32_t IDS_AUTO_TIP = 10311;
  static constexpr uint32_t IDS_OK_TIP = 10312;

  // A time of the record: its offset in the record, its hour and minute lists.
  struct TimeControl {
    size_t offset;
    int hourId, minuteId;
  };
  static const TimeControl kOnDuty, kOffDuty, kGoingOut, kReturning, kOvertimeOn, kOvertimeOff, kLate, kEarlyLeave,
      kOvertime;

  // `leave` names the leave types; `canEditPunches`: the operator's level allows
  // changing the punch times; `serverDutyType` 1 also shows the overtime and break
  // punches.
  CEditOnduty(const LeaveSettings& leave, bool canEditPunches, int serverDutyType);

  // Set by the caller before the dialog runs, read after it ended with wxID_OK.
  int m_bRecalculate = 0;
  int m_nUserAddress = 0;
  DutyDayRecord m_record = NewDutyDayRecord();
  float m_fLeaveHours1 = 0.0f;
  float m_fLeaveHours2 = 0.0f;
  int m_bLocked = 0;

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnAuto(wxCommandEvent& event);
  // Reads the lock and the leave hours; false (after a message) when an hour field
  // does not hold a number.
  bool ExchangeFromForm();
  void ShowTime(const TimeControl& time);
  // Takes a time from its lists; a time whose lists still show what ShowTime selected
  // keeps its stored value (the hour list cannot show 48:00 and later).
  void TakeTime(const TimeControl& time);
  // On and off duty, and with the server's duty type 1 the overtime and break punches.
  void TakePunches();
  int16_t TimeAt(size_t offset) const;
  void SetTimeAt(size_t offset, int16_t value);

  int m_nServerDutyType;
  // The selection ShowTime gave each hour and minute list, by list id.
  std::map<int, int> m_shownSelection;
  wxChoice* m_leaveType1 = nullptr;
  wxChoice* m_leaveType2 = nullptr;
  wxTextCtrl* m_leaveHours1 = nullptr;
  wxTextCtrl* m_leaveHours2 = nullptr;
  wxCheckBox* m_locked = nullptr;
};

}  // namespace vigil
