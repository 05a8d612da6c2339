/*
 * Loads, checks and saves the column layout of the card text file together with its import and
 * export options. Loading puts a default in place of a column or separator that is out of range,
 * but keeps addresses, times and texts as stored. The check covers only the address range and the
 * lengths of the two path texts, and it changes nothing. Saving does not run that check, so a
 * caller that wants it must call it first. Load and save build their numbered keys with the same
 * helpers, which keeps them in step.
 */
#include "shell/settings/card_text_format.h"

#include "platform/profile.h"
#include "platform/text_width.h"

namespace vigil {

namespace {

// Indexed by field, not by column, so a title moves with its field when the columns are reordered.
// The empty entry is index 12, the skipped field, and it is never read as a default because the
// load loop passes over that field.
const char* const kDefaultTitles[kCardTextFields] = {
    "Addres", "Card #",  "Name",   "PIN",      "Dep.(1)", "Group",      "Zone",   "UserID",
    "Car #",  "Level",   "Begin",  "Expiry",   "",        "Alias",      "VISA_ID", "Address",
    "TEL#1",  "TEL#2",   "Birthday", "Dep.(2)", "Duty Group", "APB",    "Mode"};

// Values are field indexes counted from 0, while the profile keys count from 1: CARD_TEXT_ORDER14
// is index 13 here and defaults to 22.
constexpr int kDefaultOrder[kCardTextPositions] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                   11, 12, 22, 14, 15, 16, 17, 18, 19, 20, 21};

constexpr char kSection[] = "Settings";

wxString Numbered(const char* stem, int number) { return wxString::Format("%s%d", stem, number); }

bool InRange(int value, int min, int max) { return value >= min && value <= max; }

}  // namespace

// The position is not checked; it must be 0 to kCardTextPositions - 1.
int DefaultCardTextField(int position) { return kDefaultOrder[position]; }

// The skipped field leaves a gap in the numbering: field 11 has CARD_TEXT_TITLE12, field 13 has
// CARD_TEXT_TITLE14, and number 13 is not used.
wxString CardTextTitleKey(int field) {
  return field == kCardTextSkipField ? wxString() : Numbered("CARD_TEXT_TITLE", field + 1);
}

CardTextFormat LoadCardTextFormat(const Profile& profile) {
  CardTextFormat format;
  for (int position = 0; position < kCardTextPositions; ++position) {
    const int field = profile.GetProfileInt(kSection, Numbered("CARD_TEXT_ORDER", position + 1),
                                            DefaultCardTextField(position));
    // A stored -1 or 23 falls back to this column's own default, so after a load each entry is a
    // valid index into the titles. Repeats are allowed: two columns may hold the same field.
    format.order[position] = InRange(field, 0, kCardTextFields - 1) ? field : DefaultCardTextField(position);
  }
  format.separator = profile.GetProfileInt(kSection, "CARD_TEXT_SPACE", 1);
  // Only 0 to 3 name a separator, so a stored 7 becomes the comma, the same as an unset key.
  if (!InRange(format.separator, 0, 3)) format.separator = 1;
  for (int field = 0; field < kCardTextFields; ++field)
    if (field != kCardTextSkipField)
      format.titles[field] =
          profile.GetProfileString(kSection, CardTextTitleKey(field), kDefaultTitles[field]);
  format.folder = profile.GetProfileString(kSection, "CARD_TEXT_PathName");
  // The card folder comes first and the general data folder stands in for it; if both are empty
  // the folder stays empty.
  if (format.folder.empty()) format.folder = profile.GetProfileString("Files", "Path");
  format.fileName = profile.GetProfileString(kSection, "CARD_TEXT_FileName");
  if (format.fileName.empty()) format.fileName = "UserCard.TXT";
  format.importStart = profile.GetProfileInt(kSection, "CARD_IMPORT_START", 100);
  format.importEnd = profile.GetProfileInt(kSection, "CARD_IMPORT_END", 200);
  format.importDownload = profile.GetProfileInt(kSection, "CARD_IMPORT_DOWNLOAD", 0) != 0;
  format.autoImport = profile.GetProfileInt(kSection, "CARD_CHK_AUTOIMPORT", 0) != 0;
  format.importTimes[0] = profile.GetProfileInt(kSection, "CARD_TIME_AUTOIMPORT", 450);
  format.importTimes[1] = profile.GetProfileInt(kSection, "CARD_TIME_AUTOIMPORT2nd", 780);
  format.autoExport = profile.GetProfileInt(kSection, "CARD_CHK_AUTOEXPORT", 0) != 0;
  for (int i = 0; i < kCardExportTimes; ++i)
    format.exportTimes[i] = profile.GetProfileInt(kSection, Numbered("CARD_TIME_AUTOEXPORT", i + 1), 0);
  return format;
}

// The tests run in a fixed order and the first failure is returned, so a format with a bad range
// and a long file name reports the range. Each address is tested by itself against 0 to
// kMaxCardAddress, both ends included.
CardTextProblem CardTextFormatProblem(const CardTextFormat& format) {
  if (!InRange(format.importStart, 0, kMaxCardAddress) ||
      !InRange(format.importEnd, 0, kMaxCardAddress))
    return {CardTextProblem::kRange,
            wxString::Format("Please enter an integer between 0 and %d.", kMaxCardAddress)};
  // Lengths are counted in UTF-16 units, so a character outside the basic plane takes two of the
  // 30.
  if (Utf16Length(format.fileName) > kMaxCardFileNameChars)
    return {CardTextProblem::kFileName, wxString::Format("Please enter no more than %u characters.",
                                                         unsigned(kMaxCardFileNameChars))};
  // The folder is chosen, not typed: the message names it.
  if (Utf16Length(format.folder) > kMaxCardFolderChars)
    return {CardTextProblem::kFolder,
            wxString::Format("The folder %s is longer than %u characters: please choose another.",
                             format.folder, unsigned(kMaxCardFolderChars))};
  return {};
}

bool SaveCardTextFormat(Profile& profile, const CardTextFormat& format) {
  // The results are joined with &=, which does not short-circuit: after one failed write the
  // remaining keys are still written, and the result stays false.
  bool ok = true;
  for (int position = 0; position < kCardTextPositions; ++position)
    ok &= profile.WriteProfileInt(kSection, Numbered("CARD_TEXT_ORDER", position + 1),
                                  format.order[position]);
  ok &= profile.WriteProfileInt(kSection, "CARD_TEXT_SPACE", format.separator);
  for (int field = 0; field < kCardTextFields; ++field)
    if (field != kCardTextSkipField)
      ok &= profile.WriteProfileString(kSection, CardTextTitleKey(field), format.titles[field]);
  // The flags are stored as 1 or 0; loading treats any nonzero number as true.
  ok &= profile.WriteProfileInt(kSection, "CARD_CHK_AUTOIMPORT", format.autoImport);
  ok &= profile.WriteProfileInt(kSection, "CARD_TIME_AUTOIMPORT", format.importTimes[0]);
  ok &= profile.WriteProfileInt(kSection, "CARD_TIME_AUTOIMPORT2nd", format.importTimes[1]);
  ok &= profile.WriteProfileInt(kSection, "CARD_CHK_AUTOEXPORT", format.autoExport);
  for (int i = 0; i < kCardExportTimes; ++i)
    ok &= profile.WriteProfileInt(kSection, Numbered("CARD_TIME_AUTOEXPORT", i + 1),
                                  format.exportTimes[i]);
  ok &= profile.WriteProfileString(kSection, "CARD_TEXT_PathName", format.folder);
  ok &= profile.WriteProfileString(kSection, "CARD_TEXT_FileName", format.fileName);
  ok &= profile.WriteProfileInt(kSection, "CARD_IMPORT_START", format.importStart);
  ok &= profile.WriteProfileInt(kSection, "CARD_IMPORT_END", format.importEnd);
  ok &= profile.WriteProfileInt(kSection, "CARD_IMPORT_DOWNLOAD", format.importDownload);
  return ok;
}

}  // namespace vigil
