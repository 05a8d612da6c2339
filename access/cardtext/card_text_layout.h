#pragma once
// The layout of the card text file as its export and import read it from the profile
// section "Settings": the column code of each position, the header titles, the
// separator, the address range of an export of all users, where the import looks for
// a free address, whether each imported user is downloaded, and the export's filters.
// Unset keys take the defaults of the export and import (position k holds code k - 1):
// files written before the format was ever set keep their columns.
#include <wx/string.h>

namespace vigil {

class Profile;

constexpr int kCardTextCodes = 23;          // column codes 0 to 22
constexpr int kCardTextOrderKeys = 19;      // "CARD_TEXT_ORDER1" to "CARD_TEXT_ORDER19"
constexpr int kCardTextHeaderPositions = 18;
constexpr int kCardTextLinePositions = 17;  // the columns of a data line

// Column codes that the export and import treat on their own.
enum CardTextCode : int {
  kCodeAddress = 0,
  kCodeCard = 1,
  kCodeName = 2,
  kCodePin = 3,
  kCodeDepartment = 4,
  kCodeDoorGroup = 5,
  kCodeTimeZone = 6,
  kCodeEmployId = 7,
  kCodeCarPlate = 8,
  kCodeLevel = 9,
  kCodeBeginDate = 10,
  kCodeEndDate = 11,
  kCodeNone = 12,
  kCodeAlias = 13,
  kCodeCitizenId = 14,
  kCodePostAddress = 15,
  kCodeTel1 = 16,
  kCodeTel2 = 17,
  kCodeBirthday = 18,
  kCodeSecondDepartment = 19,
  kCodeDutyGroup = 20,
  kCodeAntiPassback = 21,
  kCodeMode = 22,
};

struct CardTextLayout {
  int order[kCardTextOrderKeys] = {};
  wxString titles[kCardTextCodes];  // by code; empty for code 12
  wchar_t exportSeparator = L',';   // 0: the export writes no separator
  wchar_t importSeparator = L',';
  int exportFirst = 100;            // an export of all users: "CARD_IMPORT_START" ..
  int exportLast = 200;             // .. "CARD_IMPORT_END"
  int importSearchStart = 1;        // where the import looks for a card or a free address
  bool importDownload = false;      // download each imported user
  bool skipUnnamed = false;         // "NullCard": leave out users without a name
  bool skipNoAccess = false;        // "InvalidCard": leave out users of access mode 0
  bool abaNumbers = false;          // "ABA_NUM": card numbers as one ten-digit number
  wxString exportFolder;            // "CARD_TEXT_PathName"

  // Whether a data line carries the column of `code`.
  bool LinesCarry(int code) const;
};

CardTextLayout LoadCardTextLayout(const Profile& profile);

}  // namespace vigil
