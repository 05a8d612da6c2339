/*
 * Copies the report options between ReportOptions and the "Settings" section of the profile, one
 * entry for each value. Loading and saving spell the key names separately, so a key renamed in one
 * function must be renamed in the other, or the saved value is no longer found. Both keep the end
 * of the user range from falling below its start.
 */
#include "eventlog/view/report_options_profile.h"

#include "platform/profile.h"

#include <algorithm>

namespace vigil {

void LoadReportOptions(const Profile& p, ReportOptions& o) {
  // A fresh struct supplies the defaults, so a missing entry takes the initial value from the
  // header, such as 100 for CardEnd, and not what `o` held before the call.
  const ReportOptions d;
  auto get = [&p](const char* key, int def) { return p.GetProfileInt("Settings", key, def); };
  o.CardStart = get("CardStart", d.CardStart);
  // Needs CardStart to be loaded already. With 200 stored as CardStart and no CardEnd, the default
  // 100 is raised to 200.
  o.CardEnd = std::max(get("CardEnd", d.CardEnd), o.CardStart);
  o.HourStr = get("HourStr", d.HourStr);
  o.MinStr = get("MinStr", d.MinStr);
  o.HourEnd = get("HourEnd", d.HourEnd);
  o.MinEnd = get("MinEnd", d.MinEnd);
  o.DepSel = get("DepSel", d.DepSel);
  o.DepSel2 = get("DepSel2", d.DepSel2);
  o.DoorGroupSel = get("DoorGroupSel", d.DoorGroupSel);
  o.DoorGroupSel2 = get("DoorGroupSel2", d.DoorGroupSel2);
  // These keys count from 0, "DoorSel0" to "DoorSel7", unlike the numbered keys further down,
  // which count from 1.
  for (size_t i = 0; i < o.DoorSel.size(); ++i)
    o.DoorSel[i] = p.GetProfileInt("Settings", wxString::Format("DoorSel%d", int(i)), 0);
  // From here on most defaults are a literal 0. It equals the initial value in the struct, but
  // changing that initial value would not change what is loaded for a missing entry.
  o.CardOnly = get("CardOnly", 0);
  o.CardSort = get("CardSort", 0);
  o.TimeSort = get("TimeSort", 0);
  o.SimilarCheck = get("SimilarCheck", 0);
  o.SimilarString = p.GetProfileString("Settings", "SimilarString");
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
  // Key numbers are one above the index: "ChkDIRange1" fills element 0.
  for (int i = 0; i < 3; ++i) {
    o.ChkDIRange[i] = p.GetProfileInt("Settings", wxString::Format("ChkDIRange%d", i + 1), 0);
    o.DIRangeStr[i] = p.GetProfileInt("Settings", wxString::Format("DIRangeStr%d", i + 1), 0);
    o.DIRangeEnd[i] = p.GetProfileInt("Settings", wxString::Format("DIRangeEnd%d", i + 1), 0);
  }
  // The abnormal-event rules from here to the end are only loaded; SaveReportOptions does not
  // write them.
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
  // These two have initial values other than 0, so they take their defaults from `d` again: 480
  // and 1200.
  o.EventInterStr = get("EventInterStr", d.EventInterStr);
  o.EventInterEnd = get("EventInterEnd", d.EventInterEnd);
}

// Tries every entry even after one has failed, and returns true only when all were written. After
// a false result the section can therefore hold a mix of new and old values.
bool SaveReportOptions(Profile& p, const ReportOptions& o) {
  bool ok = true;
  // The write must stand before `&& ok`. The other way round, the first failure would skip every
  // later write.
  auto put = [&p, &ok](const wxString& key, int value) { ok = p.WriteProfileInt("Settings", key, value) && ok; };
  // Only the stored end is raised, `o` stays as it is: with CardStart 50 and CardEnd 20 the
  // profile gets 50 for both, while `o` keeps 20.
  put("CardStart", o.CardStart);
  // The last user is never below the first.
  put("CardEnd", std::max(o.CardEnd, o.CardStart));
  put("HourStr", o.HourStr);
  put("MinStr", o.MinStr);
  put("HourEnd", o.HourEnd);
  put("MinEnd", o.MinEnd);
  put("DepSel", o.DepSel);
  put("DepSel2", o.DepSel2);
  put("DoorGroupSel", o.DoorGroupSel);
  put("DoorGroupSel2", o.DoorGroupSel2);
  for (size_t i = 0; i < o.DoorSel.size(); ++i) put(wxString::Format("DoorSel%d", int(i)), o.DoorSel[i]);
  put("CardOnly", o.CardOnly);
  put("CardSort", o.CardSort);
  put("TimeSort", o.TimeSort);
  put("SimilarCheck", o.SimilarCheck);
  // A text cannot go through `put`, which takes integers, so the same write-first order is
  // repeated here.
  ok = p.WriteProfileString("Settings", "SimilarString", o.SimilarString) && ok;
  put("NullCard", o.NullCard);
  put("InvalidCard", o.InvalidCard);
  put("DelayOnly", o.DelayOnly);
  put("EarlyOnly", o.EarlyOnly);
  put("NeglOnly", o.NeglOnly);
  put("ExpiryUser", o.ExpiryUser);
  put("TimeLimit", o.TimeLimit);
  put("Department", o.Department);
  put("Department2", o.Department2);
  put("DoorName", o.DoorName);
  put("ChkDoorGroup", o.ChkDoorGroup);
  put("SearchErrMsg", o.SearchErrMsg);
  put("InvalidMsgOnly", o.InvalidMsgOnly);
  put("Msg687Only", o.Msg687Only);
  put("Msg687Not", o.Msg687Not);
  put("MsgValueOnly", o.MsgValueOnly);
  // The same shift by one as in loading; both loops must keep it, or each range would come back in
  // its neighbour's place.
  for (int i = 0; i < 3; ++i) {
    put(wxString::Format("ChkDIRange%d", i + 1), o.ChkDIRange[size_t(i)]);
    put(wxString::Format("DIRangeStr%d", i + 1), o.DIRangeStr[size_t(i)]);
    put(wxString::Format("DIRangeEnd%d", i + 1), o.DIRangeEnd[size_t(i)]);
  }
  return ok;
}

}  // namespace vigil
