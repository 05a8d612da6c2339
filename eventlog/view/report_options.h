#pragma once
// The report options of an event document that decide which events become rows
// (section "Settings" of the profile), and the abnormal-event rules.
#include <wx/string.h>

#include <array>
#include <cstdint>

namespace vigil {

struct ReportOptions {
  int CardStart = 0;
  int CardEnd = 100;
  int HourStr = 0, MinStr = 0, HourEnd = 23, MinEnd = 59;
  int DepSel = 0, DepSel2 = 0;
  int DoorGroupSel = 1, DoorGroupSel2 = 1;
  std::array<int, 8> DoorSel{};
  int CardOnly = 0, CardSort = 0, TimeSort = 0;
  int SimilarCheck = 0;
  wxString SimilarString;  // the search text of SimilarCheck
  int NullCard = 0, InvalidCard = 0;
  // Attendance rows only for late, early-leaving or absent users.
  int DelayOnly = 0, EarlyOnly = 0, NeglOnly = 0;
  // A monthly report refuses a user whose validity ended before the start date.
  int ExpiryUser = 0;
  int TimeLimit = 0;
  int Department = 0, Department2 = 0;
  int DoorName = 0, ChkDoorGroup = 0;
  int SearchErrMsg = 0;
  int InvalidMsgOnly = 0;
  int Msg687Only = 0, Msg687Not = 0;
  int MsgValueOnly = 0;
  std::array<int, 3> ChkDIRange{};
  std::array<int, 3> DIRangeStr{}, DIRangeEnd{};
  // Abnormal-event rules.
  int EventChkInvalidCard = 0, EventChkExpiry = 0, EventChkOpenTooLong = 0;
  int EventChkForceOpen = 0, EventChkOffLine = 0, EventChkFpError = 0, EventChkInterval = 0;
  int EventInterval = 0;
  wxString EventIntervalPrompt;
  std::array<int, 4> EventZoneStr{}, EventZoneEnd{};
  int EventInterStr = 480, EventInterEnd = 1200;
};

}  // namespace vigil
