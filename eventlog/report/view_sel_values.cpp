/*
 * Moves the report options between the profile and a ViewSelValues, one key per value. Loading
 * starts from the defaults and takes stored numbers as they are, without checking their order or
 * range. Neither loading nor saving calls NormaliseViewSelValues, so the caller has to run it
 * before saving. Load and save spell out most keys separately, so a renamed key must be changed in
 * both.
 */
#include "eventlog/report/view_sel_values.h"

#include "platform/profile.h"

#include <tuple>

namespace vigil {

namespace {

constexpr const char* kSection = "Settings";

wxString DoorKey(int k) { return wxString::Format("DoorSel%d", k); }
// Point ranges count from 1 in their keys (DIRangeStr1 to DIRangeStr3), while the door keys above
// count from 0 (DoorSel0 to DoorSel7).
wxString PointKey(const char* name, int range) { return wxString::Format("%s%d", name, range + 1); }

}  // namespace

int LeaveTypeMask(const std::array<bool, kViewSelLeaveTypes>& flags) {
  int mask = 0;
  // Types 0 and 2 give 1 + 4 = 5. The last type uses bit 29, which stays clear of the sign bit of
  // a 32-bit int.
  for (int n = 0; n < kViewSelLeaveTypes; ++n)
    if (flags[size_t(n)]) mask |= 1 << n;
  return mask;
}

std::array<bool, kViewSelLeaveTypes> LeaveTypeFlags(int mask) {
  std::array<bool, kViewSelLeaveTypes> flags{};
  // Bits above 29 are not looked at, so they do not survive a load and a save.
  for (int n = 0; n < kViewSelLeaveTypes; ++n) flags[size_t(n)] = (mask >> n & 1) != 0;
  return flags;
}

ViewSelValues LoadViewSelValues(const Profile& p) {
  ViewSelValues v;
  auto get = [&p](const wxString& key, int def) { return p.GetProfileInt(kSection, key, def); };
  v.cardStart = get("CardStart", v.cardStart);
  v.cardEnd = get("CardEnd", v.cardEnd);
  v.start = {get("YearStr", v.start.year), get("MonthStr", v.start.month), get("DayStr", v.start.day)};
  v.end = {get("YearEnd", v.end.year), get("MonthEnd", v.end.month), get("DayEnd", v.end.day)};
  v.hourStr = get("HourStr", v.hourStr);
  v.minStr = get("MinStr", v.minStr);
  v.hourEnd = get("HourEnd", v.hourEnd);
  v.minEnd = get("MinEnd", v.minEnd);
  v.depSel = get("DepSel", 0);
  v.depSel2 = get("DepSel2", 0);
  v.doorGroupSel = get("DoorGroupSel", v.doorGroupSel);
  v.doorGroupSel2 = get("DoorGroupSel2", v.doorGroupSel2);
  for (int k = 0; k < kViewSelDoors; ++k) v.doorSel[size_t(k)] = get(DoorKey(k), 0);
  for (size_t i = 0; i < kViewSelSwitches.size(); ++i) v.switches[i] = get(kViewSelSwitches[i].key, 0);
  v.searchDir = get("SearchDir", 0);
  v.similarString = p.GetProfileString(kSection, "SimilarString");
  for (int r = 0; r < kViewSelPointRanges; ++r) {
    v.pointStart[size_t(r)] = get(PointKey("DIRangeStr", r), 0);
    v.pointEnd[size_t(r)] = get(PointKey("DIRangeEnd", r), 0);
  }
  // Without a stored mask the default report categories apply, not the struct's all-false flags.
  v.leaveTypes = LeaveTypeFlags(get("dwSumRep", int(kDefaultReportedCategories)));
  return v;
}

void NormaliseViewSelValues(ViewSelValues& v) {
  if (v.cardEnd < v.cardStart) v.cardEnd = v.cardStart;
  // A start date after the end is pulled back to the end date; the end is never pushed
  // forward.
  const auto key = [](const ViewSelDate& d) { return std::tie(d.year, d.month, d.day); };
  // Year decides before month and month before day: a start of 5 March with an end of 20 February
  // of the same year becomes 20 February.
  if (key(v.end) < key(v.start)) v.start = v.end;
  for (int r = 0; r < kViewSelPointRanges; ++r)
    if (v.pointEnd[size_t(r)] < v.pointStart[size_t(r)]) v.pointStart[size_t(r)] = v.pointEnd[size_t(r)] = 0;
}

bool SaveViewSelValues(Profile& p, const ViewSelValues& v) {
  bool ok = true;
  // The write stands before `&& ok`, so one failed write does not keep the later ones from being
  // tried.
  auto put = [&p, &ok](const wxString& key, int value) { ok = p.WriteProfileInt(kSection, key, value) && ok; };
  put("CardStart", v.cardStart);
  put("CardEnd", v.cardEnd);
  put("YearStr", v.start.year);
  put("YearEnd", v.end.year);
  put("MonthStr", v.start.month);
  put("MonthEnd", v.end.month);
  put("DayStr", v.start.day);
  put("DayEnd", v.end.day);
  put("HourStr", v.hourStr);
  put("HourEnd", v.hourEnd);
  put("MinStr", v.minStr);
  put("MinEnd", v.minEnd);
  put("DepSel", v.depSel);
  put("DepSel2", v.depSel2);
  put("DoorGroupSel", v.doorGroupSel);
  put("DoorGroupSel2", v.doorGroupSel2);
  for (int k = 0; k < kViewSelDoors; ++k) put(DoorKey(k), v.doorSel[size_t(k)]);
  for (size_t i = 0; i < kViewSelSwitches.size(); ++i) {
    // Reached at index 6, between SimilarCheck and ExpiryUser. A switch added before this point
    // shifts it, and the SearchDir one at index 16, unless the constants follow.
    if (i == kSwitchesBeforeSimilarString)
      ok = p.WriteProfileString(kSection, "SimilarString", v.similarString) && ok;
    if (i == kSwitchesBeforeSearchDir) put("SearchDir", v.searchDir);
    put(kViewSelSwitches[i].key, v.switches[i]);
  }
  for (int r = 0; r < kViewSelPointRanges; ++r) {
    put(PointKey("DIRangeStr", r), v.pointStart[size_t(r)]);
    put(PointKey("DIRangeEnd", r), v.pointEnd[size_t(r)]);
  }
  put("dwSumRep", LeaveTypeMask(v.leaveTypes));
  // The marker is tried even after a failed value, but the result is still false then.
  return p.WriteProfileString(kSection, "ViewPara", "OK") && ok;
}

}  // namespace vigil
