/*
 * Fills one AttendanceSettings record from the profile section "Settings", key by key, and writes
 * nothing back. Numbers go straight through the profile's own default. Texts go through a helper
 * that applies its default to the value read. Numbered families of keys are built in loops whose
 * key numbers run one ahead of the array index, except the reader keys, whose first entry has no
 * number. No value is range-checked here, so code that uses a number as an index or a time must
 * check it itself.
 */
#include "shell/settings/attendance_settings.h"

#include "platform/profile.h"

namespace vigil {

namespace {

int Int(const Profile& p, const char* key, int def) {
  return p.GetProfileInt("Settings", key, def);
}

// The default is applied after the read, so a key that is present but empty gets it too. Callers
// that pass no default keep the empty text.
wxString Text(const Profile& p, const wxString& key, const wxString& emptyDefault = wxString()) {
  const wxString value = p.GetProfileString("Settings", key);
  return value.empty() ? emptyDefault : value;
}

// "KEY" for index 0, "KEY1" to "KEY8", then "KEY9" .. "KEY31".
wxString IndexedKey(const char* base, int index) {
  return index == 0 ? wxString(base) : wxString::Format("%s%d", base, index);
}

}  // namespace

void LoadAttendanceSettings(const Profile& p, AttendanceSettings& s) {
  s.yearStr = Int(p, "YearStr", 2000);
  s.yearEnd = Int(p, "YearEnd", 2000);
  s.monthStr = Int(p, "MonthStr", 1);
  s.monthEnd = Int(p, "MonthEnd", 1);
  s.dayStr = Int(p, "DayStr", 1);
  s.dayEnd = Int(p, "DayEnd", 31);
  s.yymmdd = Int(p, "YYMMDD", 0);
  s.hhmm = Int(p, "HHMM", 0);
  s.gregorian = Int(p, "GREGORIAN", 0);
  s.nodeCode = Int(p, "ATT_NODE_CODE", 0);
  s.itemSpace = Int(p, "ATT_ITEM_SPACE", 0);
  s.wgFormat = Int(p, "ATT_WG_FORMAT", 0);
  static const char* const kSymbolKeys[8] = {"ATT_DUTYON",    "ATT_DUTYOFF",  "ATT_OVT_ON",
                                             "ATT_OVT_OFF",   "ATT_BREAK_OUT", "ATT_BREAK_IN",
                                             "ATT_DAY_OUT",   "ATT_DAY_RTN"};
  // An unset symbol becomes its own key number, so ATT_DUTYON gives "1" and ATT_DAY_RTN gives "8".
  for (int i = 0; i < 8; ++i) s.punchSymbols[i] = Text(p, kSymbolKeys[i], wxString::Format("%d", i + 1));
  s.leadingStr = Text(p, "ATT_LEADINGSTR");
  s.fallingStr = Text(p, "ATT_FALLINGSTR");
  for (int i = 0; i < 5; ++i) s.userStr[i] = Text(p, wxString::Format("ATT_USERSTR%d", i + 1));
  s.weekTable = Text(p, "ATT_WEEKTBL", "7123456");
  s.filePath = Text(p, "AttFilePath");
  s.fileName = Text(p, "AttFileName", "ADEF.TXT");
  s.fixFilePath = Int(p, "AttFixFilePath", 0);
  s.fixFileName = Int(p, "AttFixFileName", 0);
  s.checkSymbol = Int(p, "ATT_CHK_SYMBOL", 0);
  s.symbol = Text(p, "ATT_SYMBOL", "\"");
  s.fileHead = Text(p, "ATT_FILEHEAD");
  s.checkRowNum = Int(p, "ATT_CHK_ROWNUM", 0);
  s.checkZoneRange = Int(p, "ATT_CHK_ZONERANGE", 0);
  s.checkSortUser = Int(p, "ATT_CHK_SORTUSER", 0);
  // The first six positions default to their own index, and the last four share the value 6, as in
  // the header's initialiser; the two lists must stay equal.
  static const int kOrder[10] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6};
  for (int i = 0; i < 10; ++i)
    s.recordOrder[i] = p.GetProfileInt("Settings", wxString::Format("ATT_REC_ORDER%d", i + 1), kOrder[i]);
  s.checkImmText = Int(p, "ATT_CHK_IMMTEXT", 0);
  s.checkNoYear = Int(p, "ATT_CHK_NOYEAR", 0);
  s.checkOnlyLatch = Int(p, "ATT_CHK_ONLYLATCH", 0);
  s.checkFileYYYYMM = Int(p, "ATT_CHK_FILEYYYYMM", 0);
  s.checkAutoText = Int(p, "ATT_CHK_AUTOTEXT", 0);
  s.autoTextTime = Int(p, "ATT_AUTOTEXT_TIME", 1);
  s.checkAutoTextRep = Int(p, "ATT_CHK_AUTOTEXT_REP", 0);
  s.autoTextTimeRep = Int(p, "ATT_AUTOTEXT_TIME_REP", 30);
  s.ansiUtf8 = Int(p, "ANSI_UTF8", 0);
  s.checkReader = Int(p, "ATT_CHK_READER", 0);
  for (int i = 0; i < 32; ++i) {
    s.selReader[i] = p.GetProfileInt("Settings", IndexedKey("ATT_SEL_READER", i), 0);
    // Indexes 0 to 8 default to 1, which makes nine entries, and 9 to 31 default to 0.
    s.selHdgCtl[i] = p.GetProfileInt("Settings", IndexedKey("ATT_SEL_HDGCTL", i), i <= 8 ? 1 : 0);
  }
  static const int kLunchStart[6] = {360, 660, 1020, 1260, 1250, 1250};
  static const int kLunchStop[6] = {420, 780, 1080, 1320, 1410, 1410};
  for (int i = 0; i < 6; ++i) {
    s.lunchStart[i] = p.GetProfileInt("Settings", wxString::Format("LUNCHSTART%d", i + 1), kLunchStart[i]);
    s.lunchStop[i] = p.GetProfileInt("Settings", wxString::Format("LUNCHSTOPT%d", i + 1), kLunchStop[i]);
  }
  s.checkDepartment = Int(p, "ATT_CHK_DEPARTMENT", 0);
  s.selDepartment = Int(p, "ATT_SEL_DEPARTMENT", 0);
  // Read as text because the int reader would not hold a 64-bit length. ToLongLong succeeds only
  // when the whole text is a number that fits, so "4096" gives 4096 while "4096 KB" or an empty
  // text gives 0.
  const wxString length = Text(p, "AttFixFileLength64");
  wxLongLong_t value = 0;
  s.fixFileLength64 = !length.empty() && length.ToLongLong(&value) ? int64_t(value) : 0;
}

}  // namespace vigil
