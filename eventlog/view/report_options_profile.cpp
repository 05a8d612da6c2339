#include "eventlog/view/report_options_profile.h"

#include "platform/profile.h"

#include <algorithm>

namespace vigil {

void LoadReportOptions(const Profile& p, ReportOptions& o) {
  const ReportOptions d;
  auto get = [&p](const char* key, int def) { return p.GetProfileInt("Settings", key, def); };
  o.CardStart = get("CardStart", d.CardStart);
  o.CardEnd = std::max(get("CardEnd", d.CardEnd), o.CardStart);
  o.HourStr = get("HourStr", d.HourStr);
  o.MinStr = get("MinStr", d.MinStr);
  o.HourEnd = get("HourEnd", d.HourEnd);
  o.MinEnd = get("MinEnd", d.MinEnd);
  o.DepSel = get("DepSel", d.DepSel);
  o.DepSel2 = get("DepSel2", d.DepSel2);
  o.DoorGroupSel = get("DoorGroupSel", d.DoorGroupSel);
  o.DoorGroupSel2 = get("DoorGroupSel2", d.DoorGroupSel2);
  for (size_t i = 0; i < o.DoorSel.size(); ++i)
    o.DoorSel[i] = p.GetProfileInt("Settings", wxString::Format("DoorSel%d", int(i)), 0);
  o.CardOnly = get("CardOnly", 0);
  o.CardSort = get("CardSort", 0);
  o.TimeSort = get("TimeSort", 0);
  o.SimilarCheck = get("SimilarCheck", 0);
  o.NullCard = get("NullCard", 0);
  o.InvalidCard = get("InvalidCard", 0);
  o.DelayOnly = get("DelayOnly", 0);
  o.EarlyOnly = get("EarlyOnly", 0);
  o.NeglOnly = get("NeglOnly", 0);
  o.ExpiryUser = get("ExpiryUser", 0);
  o.TimeLimit = get("TimeLimit", 0);
  o.Department = get("Department", 0);
  o.Department2 = get("Department2", 0);
  o.DoorName = get("DoorName", 0);
  o.ChkDoorGroup = get("ChkDoorGroup", 0);
  o.SearchErrMsg = get("SearchErrMsg", 0);
  o.InvalidMsgOnly = get("InvalidMsgOnly", 0);
  o.Msg687Only = get("Msg687Only", 0);
  o.Msg687Not = get("Msg687Not", 0);
  o.MsgValueOnly = get("MsgValueOnly", 0);
  for (int i = 0; i < 3; ++i) {
    o.ChkDIRange[i] = p.GetProfileInt("Settings", wxString::Format("ChkDIRange%d", i + 1), 0);
    o.DIRangeStr[i] = p.GetProfileInt("Settings", wxString::Format("DIRangeStr%d", i + 1), 0);
    o.DIRangeEnd[i] = p.GetProfileInt("Settings", wxString::Format("DIRangeEnd%d", i + 1), 0);
  }
  o.EventChkInvalidCard = get("EventChkInvalidCard", 0);
  o.EventChkExpiry = get("EventChkExpiry", 0);
  o.EventChkOpenTooLong = get("EventChkOpenTooLong", 0);
  o.EventChkForceOpen = get("EventChkForceOpen", 0);
  o.EventChkOffLine = get("EventChkOffLine", 0);
  o.EventChkFpError = get("EventChkFpError", 0);
  o.EventChkInterval = get("EventChkInterval", 0);
  o.EventInterval = get("EventInterval", 0);
  o.EventIntervalPrompt = p.GetProfileString("Settings", "EventIntervalPrompt");
  for (int i = 0; i < 4; ++i) {
    o.EventZoneStr[i] = p.GetProfileInt("Settings", wxString::Format("EventZoneStr%d", i + 1), 0);
    o.EventZoneEnd[i] = p.GetProfileInt("Settings", wxString::Format("EventZoneEnd%d", i + 1), 0);
  }
  o.EventInterStr = get("EventInterStr", d.EventInterStr);
  o.EventInterEnd = get("EventInterEnd", d.EventInterEnd);
}

}  // namespace vigil
