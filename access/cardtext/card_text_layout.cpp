/*
 * Builds the layout that card text import and export share from one section of the profile. Each
 * setting falls back to a default when its key is missing, so an empty profile still gives a
 * usable layout. The loaded column order then decides, through a lookup by code, whether the
 * export reads and writes door-group sets.
 */
#include "access/cardtext/card_text_layout.h"

#include "platform/profile.h"

namespace vigil {

namespace {

constexpr char kSection[] = "Settings";

const char* const kDefaultTitles[kCardTextCodes] = {
    "Serial #", "Card #",  "Name",     "PIN",      "Dep.",     "Group",      "Zone",   "UserID",
    "Car #",    "Level",   "Begin",    "Expiry",   "",         "Alias",      "VISA_ID", "Address",
    "TEL#1",    "TEL#2",   "Birthday", "Dep. (2)", "Duty Group", "APB",      "Mode"};

wxString Numbered(const char* stem, int number) { return wxString::Format("%s%d", stem, number); }

// The export writes no separator for a code it does not know; the import reads a comma.
wchar_t ExportSeparator(int code) {
  switch (code) {
    case 0: return L' ';
    case 1: return L',';
    case 2: return L';';
    case 3: return L'\t';
    // Zero tells the writers to put nothing between values, so a setting of 7 exports unseparated
    // columns yet imports by comma.
    default: return 0;
  }
}

wchar_t ImportSeparator(int code) {
  switch (code) {
    case 0: return L' ';
    case 2: return L';';
    case 3: return L'\t';
    default: return L',';
  }
}

}  // namespace

bool CardTextLayout::LinesCarry(int code) const {
  // Only the positions written on user lines count; a code found solely in a later header position
  // gives false.
  for (int position = 0; position < kCardTextLinePositions; ++position)
    if (order[position] == code) return true;
  return false;
}

CardTextLayout LoadCardTextLayout(const Profile& profile) {
  CardTextLayout layout;
  // Keys count from 1 but codes from 0: without a profile entry, CARD_TEXT_ORDER1 gives code 0,
  // the identity order.
  for (int position = 0; position < kCardTextOrderKeys; ++position)
    layout.order[position] = profile.GetProfileInt(kSection, Numbered("CARD_TEXT_ORDER", position + 1), position);
  for (int code = 0; code < kCardTextCodes; ++code)
    if (code != kCodeNone)
      layout.titles[code] = profile.GetProfileString(kSection, Numbered("CARD_TEXT_TITLE", code + 1),
                                                     kDefaultTitles[code]);
  const int separator = profile.GetProfileInt(kSection, "CARD_TEXT_SPACE", 1);
  layout.exportSeparator = ExportSeparator(separator);
  layout.importSeparator = ImportSeparator(separator);
  layout.exportFirst = profile.GetProfileInt(kSection, "CARD_IMPORT_START", 100);
  layout.exportLast = profile.GetProfileInt(kSection, "CARD_IMPORT_END", 200);
  // Same key as exportFirst; the two differ only when it is missing, 100 against 1.
  layout.importSearchStart = profile.GetProfileInt(kSection, "CARD_IMPORT_START", 1);
  layout.importDownload = profile.GetProfileInt(kSection, "CARD_IMPORT_DOWNLOAD", 0) != 0;
  // Only exactly 1 turns this filter on, whereas any nonzero value enables importDownload.
  layout.skipUnnamed = profile.GetProfileInt(kSection, "NullCard", 0) == 1;
  layout.skipNoAccess = profile.GetProfileInt(kSection, "InvalidCard", 0) == 1;
  layout.abaNumbers = profile.GetProfileInt(kSection, "ABA_NUM", 0) != 0;
  layout.exportFolder = profile.GetProfileString(kSection, "CARD_TEXT_PathName");
  return layout;
}

}  // namespace vigil
