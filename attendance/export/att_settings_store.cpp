/*
 * Reads the punch-export parameters from the profile, puts them in order and writes them back key
 * by key. Loading starts with the general attendance settings and then reads some keys again with
 * this dialog's defaults. Saving first applies the rules to the caller's parameters, so the
 * profile and the caller end up with the same values. The period rule works on separate year,
 * month and day numbers, and these need not form a real date.
 */
#include "attendance/export/att_settings_store.h"

#include "platform/profile.h"

#include <wx/datetime.h>

namespace vigil {

namespace {

constexpr const char* kSection = "Settings";

// "KEY" for index 0, then "KEY1" .. "KEY8".
wxString IndexedKey(const char* base, int index) {
  return index == 0 ? wxString(base) : wxString::Format("%s%d", base, index);
}

// The function-key texts in the order of the settings block, with the dialog's defaults.
constexpr const char* kKeyTextKeys[8] = {"ATT_DUTYON",    "ATT_DUTYOFF",  "ATT_OVT_ON",  "ATT_OVT_OFF",
                                         "ATT_BREAK_OUT", "ATT_BREAK_IN", "ATT_DAY_OUT", "ATT_DAY_RTN"};
// Matched with kKeyTextKeys by index: ATT_BREAK_OUT, at index 4, defaults to "3".
constexpr const char* kKeyTextDefaults[8] = {"1", "2", "5", "6", "3", "4", "7", "8"};

// Raises the end to the start, field by field.
void RaiseEndToStart(AttendanceSettings& s) {
  // Compares from year to day, and the first end field above its start ends the work. With the
  // start at 2024-05-20, an end of 2023-08-10 becomes 2024-08-10, as August is already later than
  // May; an end of 2024-03-25 becomes 2024-05-25.
  if (s.yearStr > s.yearEnd) s.yearEnd = s.yearStr;
  else if (s.yearStr < s.yearEnd) return;
  if (s.monthStr > s.monthEnd) s.monthEnd = s.monthStr;
  else if (s.monthStr < s.monthEnd) return;
  if (s.dayStr > s.dayEnd) s.dayEnd = s.dayStr;
}

// Keeps the end not before the start; an end whose year or month was raised keeps its
// day, cut to the last day of its new month (never a date that does not exist).
void KeepEndAfterStart(AttendanceSettings& s) {
  // Remembered to tell afterwards whether the year or month was raised; only then is the day cut.
  const int year = s.yearEnd, month = s.monthEnd;
  RaiseEndToStart(s);
  // A month outside 1 to 12 or a year below 1 has no month length to look up, so such an end is
  // left as it is.
  if ((s.yearEnd == year && s.monthEnd == month) || s.monthEnd < 1 || s.monthEnd > 12 || s.yearEnd < 1) return;
  const int last = wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(s.monthEnd - 1), s.yearEnd);
  // For a start of 2024-02-10 and an end of 2024-01-31 the raised end would be 2024-02-31; it is
  // cut to 2024-02-29.
  if (s.dayEnd > last) s.dayEnd = last;
}

}  // namespace

AttParameters LoadAttParameters(const Profile& profile) {
  AttParameters params;
  AttendanceSettings& s = params.settings;
  LoadAttendanceSettings(profile, s);
  // This and the reads below come after LoadAttendanceSettings, so for these fields the defaults
  // given here are the ones that count.
  s.itemSpace = profile.GetProfileInt(kSection, "ATT_ITEM_SPACE", 1);
  // A text takes its default only when its key is absent: a stored empty text is shown
  // empty.
  for (int i = 0; i < 8; ++i) s.punchSymbols[i] = profile.GetProfileString(kSection, kKeyTextKeys[i], kKeyTextDefaults[i]);
  s.weekTable = profile.GetProfileString(kSection, "ATT_WEEKTBL", "7123456");
  s.symbol = profile.GetProfileString(kSection, "ATT_SYMBOL", "\"");
  s.fileName = profile.GetProfileString(kSection, "AttFileName", "ADEF.TXT");
  for (int i = 0; i < 9; ++i)
    params.doorIndex[i] = profile.GetProfileInt(kSection, IndexedKey("ATT_SEL_DOORIDX", i), 0);
  return params;
}

void ApplyAttParameterRules(AttParameters& params) {
  AttendanceSettings& s = params.settings;
  if (s.checkImmText != 0 && s.checkAutoText != 0) s.checkAutoText = 0;
  if (s.checkFileYYYYMM != 0 && s.fixFileName != 0) s.fixFileName = 0;
  KeepEndAfterStart(s);
  // Worked out afresh from the field kinds, whatever value was loaded: one 21 among the ten
  // entries gives 1, none gives 0.
  s.checkZoneRange = 0;
  for (int kind : s.recordOrder)
    if (kind == 21) s.checkZoneRange = 1;
}

bool SaveAttParameters(Profile& p, AttParameters& params) {
  ApplyAttParameterRules(params);
  const AttendanceSettings& s = params.settings;
  bool ok = true;
  // The write stands before "&& ok", so a failed key does not keep the later ones from being
  // written, and ok stays false after the first failure.
  auto put = [&](const wxString& key, int value) { ok = p.WriteProfileInt(kSection, key, value) && ok; };
  auto text = [&](const wxString& key, const wxString& value) {
    ok = p.WriteProfileString(kSection, key, value) && ok;
  };
  put("YearStr", s.yearStr);
  put("MonthStr", s.monthStr);
  put("DayStr", s.dayStr);
  put("YearEnd", s.yearEnd);
  put("MonthEnd", s.monthEnd);
  put("DayEnd", s.dayEnd);
  put("YYMMDD", s.yymmdd);
  put("HHMM", s.hhmm);
  put("GREGORIAN", s.gregorian);
  put("ANSI_UTF8", s.ansiUtf8);
  put("ATT_NODE_CODE", s.nodeCode);
  put("ATT_ITEM_SPACE", s.itemSpace);
  put("ATT_WG_FORMAT", s.wgFormat);
  for (int i = 0; i < 8; ++i) text(kKeyTextKeys[i], s.punchSymbols[i]);
  text("ATT_LEADINGSTR", s.leadingStr);
  text("ATT_FALLINGSTR", s.fallingStr);
  for (int i = 0; i < 5; ++i) text(wxString::Format("ATT_USERSTR%d", i + 1), s.userStr[i]);
  text("ATT_WEEKTBL", s.weekTable);
  text("AttFilePath", s.filePath);
  text("AttFileName", s.fileName);
  put("AttFixFilePath", s.fixFilePath);
  put("AttFixFileName", s.fixFileName);
  put("ATT_CHK_SYMBOL", s.checkSymbol);
  text("ATT_SYMBOL", s.symbol);
  text("ATT_FILEHEAD", s.fileHead);
  put("ATT_CHK_ROWNUM", s.checkRowNum);
  put("ATT_CHK_ZONERANGE", s.checkZoneRange);
  put("ATT_CHK_SORTUSER", s.checkSortUser);
  for (int i = 0; i < 10; ++i) put(wxString::Format("ATT_REC_ORDER%d", i + 1), s.recordOrder[i]);
  put("ATT_CHK_IMMTEXT", s.checkImmText);
  put("ATT_CHK_NOYEAR", s.checkNoYear);
  put("ATT_CHK_ONLYLATCH", s.checkOnlyLatch);
  put("ATT_CHK_FILEYYYYMM", s.checkFileYYYYMM);
  put("ATT_CHK_AUTOTEXT", s.checkAutoText);
  put("ATT_AUTOTEXT_TIME", s.autoTextTime);
  put("ATT_CHK_AUTOTEXT_REP", s.checkAutoTextRep);
  put("ATT_AUTOTEXT_TIME_REP", s.autoTextTimeRep);
  put("ATT_CHK_READER", s.checkReader);
  // These three families leave index 0 without a number and go on with 1 to 8, while the numbered
  // keys above and the lunch keys below count from 1. Changing a number or a spelling would cut
  // off the values already stored in profiles.
  for (int i = 0; i < 9; ++i) {
    put(IndexedKey("ATT_SEL_READER", i), s.selReader[i]);
    put(IndexedKey("ATT_SEL_HDGCTL", i), s.selHdgCtl[i]);
    put(IndexedKey("ATT_SEL_DOORIDX", i), params.doorIndex[i]);
  }
  for (int i = 0; i < 6; ++i) {
    put(wxString::Format("LUNCHSTART%d", i + 1), s.lunchStart[i]);
    put(wxString::Format("LUNCHSTOPT%d", i + 1), s.lunchStop[i]);
  }
  put("ATT_CHK_DEPARTMENT", s.checkDepartment);
  put("ATT_SEL_DEPARTMENT", s.selDepartment);
  return ok;
}

}  // namespace vigil
