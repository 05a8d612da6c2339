#pragma once
// The settings of the punch-record export, one field per key of the profile section
// "Settings", loaded at start-up into the application object.
#include <wx/string.h>

#include <cstdint>

namespace vigil {

class Profile;

struct AttendanceSettings {
  int yearStr = 2000, yearEnd = 2000, monthStr = 1, monthEnd = 1, dayStr = 1, dayEnd = 31;
  int yymmdd = 0, hhmm = 0, gregorian = 0;
  int nodeCode = 0, itemSpace = 0, wgFormat = 0;
  wxString punchSymbols[8];  // ATT_DUTYON .. ATT_DAY_RTN
  wxString leadingStr, fallingStr;
  wxString userStr[5];
  wxString weekTable;
  wxString filePath, fileName;
  int fixFilePath = 0, fixFileName = 0, checkSymbol = 0;
  wxString symbol;
  wxString fileHead;
  int checkRowNum = 0, checkZoneRange = 0, checkSortUser = 0;
  int recordOrder[10] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6};
  int checkImmText = 0, checkNoYear = 0, checkOnlyLatch = 0, checkFileYYYYMM = 0;
  int checkAutoText = 0, autoTextTime = 1, checkAutoTextRep = 0, autoTextTimeRep = 30;
  int ansiUtf8 = 0;
  int checkReader = 0;
  int selReader[32] = {};
  int selHdgCtl[32] = {};
  int lunchStart[6] = {360, 660, 1020, 1260, 1250, 1250};
  int lunchStop[6] = {420, 780, 1080, 1320, 1410, 1410};
  int checkDepartment = 0, selDepartment = 0;
  int64_t fixFileLength64 = 0;
};

// Reads every key with its default; texts with a default for an empty value get it.
void LoadAttendanceSettings(const Profile& profile, AttendanceSettings& settings);

}  // namespace vigil
