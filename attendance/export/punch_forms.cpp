/*
 * Turns dates, times, card values and separator codes into the text of an export line, and puts a
 * date into a file name. The Append functions add characters to the caller's byte string, with
 * AppendPaddedDecimal producing the digits, and the Format functions wrap them for callers that
 * want a wxString. What a form number or code means lies in constant tables indexed by that
 * number, so moving an entry changes the meaning of a number a caller already uses. Nothing is
 * remembered between calls.
 */
#include "attendance/export/punch_forms.h"

#include <wx/filename.h>

#include <array>

namespace vigil {

namespace {

// Year, month and day parts of one date form.
enum class Order { YMD, MDY, DMY };
// One row of the date table, interpreted by AppendPunchDate. The row {YMD, false, "/", true,
// false} prints 5 March 2024 as "24/03/05", or as "113/03/05" when the caller asks for the
// Republic-of-China year.
struct DateForm {
  Order order;
  bool fourDigitYear;  // prints the full Gregorian year whatever the calendar
  const char* sep;     // between the parts
  bool honoursRoc;     // prints the Republic-of-China year when asked
  bool withTime;       // appends HHmm
};

// Indexed by form number and kept in step with kDateFormNames: index 12, for example, is the
// four-digit year with time here and "YYYYMMDDHHmm" there. Raising kDateFormCount without adding a
// row would leave a zeroed row whose null `sep` cannot be appended.
constexpr std::array<DateForm, kDateFormCount> kDateForms = {{
    {Order::YMD, false, "", true, false},   {Order::MDY, false, "", true, false},
    {Order::DMY, false, "", true, false},   {Order::YMD, true, "", false, false},
    {Order::MDY, true, "", false, false},   {Order::DMY, true, "", false, false},
    {Order::YMD, false, "/", true, false},  {Order::MDY, false, "/", true, false},
    {Order::DMY, false, "/", true, false},  {Order::YMD, true, "/", false, false},
    {Order::MDY, true, "/", false, false},  {Order::DMY, true, "/", false, false},
    {Order::YMD, true, "", false, true},    {Order::YMD, false, "", true, true},
    {Order::YMD, false, "-", false, false}, {Order::MDY, false, "-", false, false},
    {Order::DMY, false, "-", false, false}, {Order::YMD, true, "-", false, false},
    {Order::MDY, true, "-", false, false},  {Order::DMY, true, "-", false, false},
    {Order::YMD, true, ",", false, false},
}};

// The same index as kDateForms; a missing entry would be a null pointer and not an empty name.
constexpr std::array<const char*, kDateFormCount> kDateFormNames = {
    "YYMMDD",     "MMDDYY",     "DDMMYY",       "YYYYMMDD",   "MMDDYYYY",   "DDMMYYYY",
    "YY/MM/DD",   "MM/DD/YY",   "DD/MM/YY",     "YYYY/MM/DD", "MM/DD/YYYY", "DD/MM/YYYY",
    "YYYYMMDDHHmm", "YYMMDDHHmm", "YY-MM-DD",   "MM-DD-YY",   "DD-MM-YY",   "YYYY-MM-DD",
    "MM-DD-YYYY", "DD-MM-YYYY", "YYYY,MM,DD"};

// AppendTimeText encodes this order in its own tests: forms 1, 3 and 4 carry seconds, and forms
// from 2 on have a separator. A new entry needs those tests changed too.
constexpr std::array<const char*, kTimeFormCount> kTimeFormNames = {"HHMM", "HHMMSS", "HH:MM",
                                                                    "HH:MM:SS", "HH,MM,SS"};

// The 0 at index 3 is the code for no separator, not an end mark, and codes after it are valid.
// kSeparatorLabels uses the same order.
constexpr std::array<wchar_t, kSeparatorCount> kSeparators = {
    L' ', L',', L';', 0, L'\t', L'!', L'#', L'=', L':', L'>', L'<', L'@', L'*'};
constexpr std::array<const char*, kSeparatorCount> kSeparatorLabels = {
    "Space(0x20)", " ,", " ;", "None", "Tab  (0x09)", " !", " #", " =", " :", " >", " <", " @", " *"};

constexpr std::array<uint8_t, 21> kAttendanceCodes = {9,  10, 11, 18, 19,  21,  22,  23,  28,  39, 49,
                                                      50, 51, 72, 76, 77, 100, 108, 110, 114, 115};

// The separator comes from the caller because form 4 uses a comma alone but a colon inside a pair.
// With ':' the time 09:05:07 becomes "090507" in form 1, "09:05" in form 2 and "09:05:07" in form
// 3.
void AppendTimeText(std::string& out, int form, const PunchTime& t, char sep) {
  const bool seconds = form == 1 || form == 3 || form == 4;
  const bool separated = form >= 2;
  AppendPaddedDecimal(out, t.hour, 2);
  if (separated) out.push_back(sep);
  AppendPaddedDecimal(out, t.minute, 2);
  if (!seconds) return;
  if (separated) out.push_back(sep);
  AppendPaddedDecimal(out, t.second, 2);
}

}  // namespace

// Digits are collected lowest first and then copied out backwards; 24 places are enough, as a
// 64-bit number has at most 20 digits. `width` is a minimum: 7 at width 3 gives "007", while 1234
// at width 3 is printed whole.
void AppendPaddedDecimal(std::string& out, long long value, int width) {
  char digits[24];
  int n = 0;
  // The negation is done in unsigned arithmetic because the lowest long long has no positive
  // counterpart, and negating it as signed would overflow.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  // The body runs at least once, so 0 prints a "0" even at width 0.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  // The sign goes out before the zeros and uses up one place: -5 at width 3 gives "-05".
  if (value < 0) {
    out.push_back('-');
    --width;
  }
  for (int pad = width - n; pad > 0; --pad) out.push_back('0');
  while (n > 0) out.push_back(digits[--n]);
}

void AppendPunchDate(std::string& out, int form, const PunchDate& d, bool rocYear, bool noYear) {
  if (form < 0 || form >= kDateFormCount) return;
  const DateForm& f = kDateForms[static_cast<size_t>(form)];
  // The four-digit forms are tested first and so ignore `rocYear`. In a form that honours it, 2024
  // becomes 2024 - 1911 = "113" and 2005 becomes "094"; otherwise 2024 becomes "24".
  auto year = [&] {
    if (f.fourDigitYear) AppendPaddedDecimal(out, d.year, 4);
    else if (rocYear && f.honoursRoc) AppendPaddedDecimal(out, d.year - 1911, 3);
    else AppendPaddedDecimal(out, d.year % 100, 2);
  };
  auto month = [&] { AppendPaddedDecimal(out, d.month, 2); };
  auto day = [&] { AppendPaddedDecimal(out, d.day, 2); };
  auto sep = [&] { out.append(f.sep); };
  // Leaving the year out also drops the separator next to it, so "YY/MM/DD" with `noYear` gives
  // "03/05" without a stray slash at either end.
  switch (f.order) {
    case Order::YMD:
      if (!noYear) year(), sep();
      month(), sep(), day();
      break;
    case Order::MDY:
      month(), sep(), day();
      if (!noYear) sep(), year();
      break;
    case Order::DMY:
      day(), sep(), month();
      if (!noYear) sep(), year();
      break;
  }
  // Hour and minute follow the date directly, without a separator, and are printed even when the
  // year is left out.
  if (f.withTime) {
    AppendPaddedDecimal(out, d.hour, 2);
    AppendPaddedDecimal(out, d.minute, 2);
  }
}

void AppendPunchTime(std::string& out, int form, const PunchTime& time,
                     const std::optional<PunchTime>& pairedWith) {
  if (form < 0 || form >= kTimeFormCount) return;
  // A single time in form 4 is written "08,30,00". A pair in form 2 comes out as "08:30,17:45",
  // and in form 0, which has no inner separator, as "0830,1745".
  if (!pairedWith) {
    AppendTimeText(out, form, time, form == 4 ? ',' : ':');
    return;
  }
  // The paired form of "HH,MM,SS" is written with colons, so the comma joins the pair.
  AppendTimeText(out, form, time, ':');
  out.push_back(',');
  AppendTimeText(out, form, *pairedWith, ':');
}

// Forms 0 and 1 print the upper and lower 16 bits as two decimal numbers, form 2 the whole value.
// The card 0x00123456 has the halves 18 and 13398, giving "0001813398", "01813398" and
// "0001193046". Form 1 stays at eight characters as long as the upper half is below 1000.
void AppendPunchCard(std::string& out, int form, uint32_t card) {
  switch (form) {
    case 0:
      AppendPaddedDecimal(out, card >> 16, 5);
      AppendPaddedDecimal(out, card & 0xFFFFu, 5);
      break;
    case 1:
      AppendPaddedDecimal(out, card >> 16, 3);
      AppendPaddedDecimal(out, card & 0xFFFFu, 5);
      break;
    case 2: AppendPaddedDecimal(out, card, 10); break;
    case 3: AppendPaddedDecimal(out, card % 99999999u, 8); break;
    case 4: AppendPaddedDecimal(out, card % 999999u, 6); break;
    default: break;
  }
}

wxString FormatPunchDate(int form, const PunchDate& date, bool rocYear, bool noYear) {
  std::string text;
  AppendPunchDate(text, form, date, rocYear, noYear);
  return wxString::FromAscii(text.c_str());
}

wxString FormatPunchTime(int form, const PunchTime& time, const std::optional<PunchTime>& pairedWith) {
  std::string text;
  AppendPunchTime(text, form, time, pairedWith);
  return wxString::FromAscii(text.c_str());
}

wxString FormatPunchCard(int form, uint32_t card) {
  std::string text;
  AppendPunchCard(text, form, card);
  return wxString::FromAscii(text.c_str());
}

// Zero and nullopt must stay distinct: CTimeClockExporter::SetSeparator clears its separator for
// the first and keeps the old one for the second.
std::optional<wchar_t> PunchSeparator(int code) {
  if (code < 0 || code >= kSeparatorCount) return std::nullopt;
  return kSeparators[static_cast<size_t>(code)];
}

wxString PunchSeparatorLabel(int code) {
  return code >= 0 && code < kSeparatorCount ? wxString(kSeparatorLabels[static_cast<size_t>(code)])
                                             : wxString();
}

wxString PunchDateFormName(int form) {
  return form >= 0 && form < kDateFormCount ? wxString(kDateFormNames[static_cast<size_t>(form)])
                                            : wxString();
}

wxString PunchTimeFormName(int form) {
  return form >= 0 && form < kTimeFormCount ? wxString(kTimeFormNames[static_cast<size_t>(form)])
                                            : wxString();
}

// With a token found, the result is made of base name, date and extension, without the folder.
// SplitPath gives the extension without its dot, so the dot is put back only when there is an
// extension.
wxString ExpandPunchFileName(const wxString& fixedName, int year, int month, int day) {
  wxString volume, folder, base, ext;
  wxFileName::SplitPath(fixedName, &volume, &folder, &base, &ext, wxPATH_UNIX);
  const wxString dotExt = ext.empty() ? wxString() : "." + ext;
  struct Token {
    const char* text;
    wxString date;
  };
  // The eight-character tokens must come first, since shorter ones are contained in them:
  // "YYYYMMDD" ends with "YYMMDD" and would otherwise keep a leftover "YY". The year is printed as
  // the caller counts it; PrepareOutputFile may pass 113 for 2024, which fills "YYYY" as "0113".
  const Token tokens[] = {
      {"YYYYMMDD", wxString::Format("%04d%02d%02d", year, month, day)},
      {"DDMMYYYY", wxString::Format("%02d%02d%04d", day, month, year)},
      {"MMDDYYYY", wxString::Format("%02d%02d%04d", month, day, year)},
      {"DDMMYY", wxString::Format("%02d%02d%02d", day, month, year % 100)},
      {"MMDDYY", wxString::Format("%02d%02d%02d", month, day, year % 100)},
      {"YYMMDD", wxString::Format("%02d%02d%02d", year % 100, month, day)},
  };
  // Both ends of the base name are tried for one token before the next token is tested.
  // "PunchYYYYMMDD.txt" for 5 March 2024 becomes "Punch20240305.txt".
  for (const Token& token : tokens) {
    const wxString t = token.text;
    if (base.EndsWith(t)) return base.Left(base.length() - t.length()) + token.date + dotExt;
    if (base.StartsWith(t)) return token.date + base.Mid(t.length()) + dotExt;
  }
  if (base.StartsWith("YYDDMM"))
    return wxString::Format("%02d%02d%02d", year % 100, day, month) + dotExt;
  return fixedName;
}

// CTimeClockExporter::Accepts drops events whose code is not in the table, so a code added there
// brings new lines into the exports.
bool IsAttendanceEventCode(uint8_t code) {
  for (uint8_t c : kAttendanceCodes)
    if (c == code) return true;
  return false;
}

}  // namespace vigil
