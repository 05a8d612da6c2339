#pragma once
// The layout of the user and card text file, kept in the profile section "Settings":
// the field letter of each column, the column titles, the separator, the folder and
// file name, the range of user addresses, and the automatic import and export times
// (minutes after midnight).
#include <wx/string.h>

namespace vigil {

class Profile;

constexpr int kCardTextFields = 23;     // letters "A" to "W"
constexpr int kCardTextPositions = 22;  // "CARD_TEXT_ORDER1" to "CARD_TEXT_ORDER22"
constexpr int kCardTextSkipField = 12;  // "M": a skipped column, without a title
constexpr int kCardExportTimes = 6;
constexpr int kMaxCardAddress = 49999;
constexpr size_t kMaxCardFileNameChars = 30;
constexpr size_t kMaxCardFolderChars = 99;

struct CardTextFormat {
  int order[kCardTextPositions] = {};
  int separator = 1;                  // 0 blank, 1 comma, 2 semicolon, 3 Tab
  wxString titles[kCardTextFields];   // by field letter; none for "M"
  wxString folder;                    // ends with the separator
  wxString fileName;
  int importStart = 100;
  int importEnd = 200;
  bool importDownload = false;
  bool autoImport = false;
  int importTimes[2] = {450, 780};
  bool autoExport = false;
  int exportTimes[kCardExportTimes] = {};
};

// The field letter that column `position` (0 to 21) holds while "CARD_TEXT_ORDER<n>"
// is unset: the letters in order, but "W" (access mode) in position 14, so "N" (alias)
// is not among them. The text file's export and import read the same defaults.
int DefaultCardTextField(int position);

// The title key of field `field` ("CARD_TEXT_TITLE1" ...), empty for "M".
wxString CardTextTitleKey(int field);

// The stored layout, each unset key with its default; an empty folder is the data
// folder ("Files"/"Path") and an empty file name "UserCard.TXT".
CardTextFormat LoadCardTextFormat(const Profile& profile);

// A value that cannot be stored: which one, and the message that says why.
struct CardTextProblem {
  enum Field { kNone, kRange, kFileName, kFolder };
  Field field = kNone;
  wxString text;
};

// The first value of `format` that cannot be stored; field kNone when every one can.
CardTextProblem CardTextFormatProblem(const CardTextFormat& format);

// Writes every key; false when a write failed (the profile reports it).
bool SaveCardTextFormat(Profile& profile, const CardTextFormat& format);

}  // namespace vigil
