#include "attendance/export/punch_forms.h"

#include <wx/filename.h>

#include <array>

namespace vigil {

namespace {

// Year, month and day parts of one date form.
enum class Order { YMD, MDY, DMY };
struct DateForm {
  Order order;
  bool fourDigitYear;  // prints the full Gregorian year whatever the calendar
  const char* sep;     // between the parts
  bool honoursRoc;     // prints the Republic-of-China year when asked
  bool withTime;       // appends HHmm
};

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

constexpr std::array<const char*, kDateFormCount> kDateFormNames = {
    "YYMMDD",     "MMDDYY",     "DDMMYY",       "YYYYMMDD",   "MMDDYYYY",   "DDMMYYYY",
    "YY/MM/DD",   "MM/DD/YY",   "DD/MM/YY",     "YYYY/MM/DD", "MM/DD/YYYY", "DD/MM/YYYY",
    "YYYYMMDDHHmm", "YYMMDDHHmm", "YY-MM-DD",   "MM-DD-YY",   "DD-MM-YY",   "YYYY-MM-DD",
    "MM-DD-YYYY", "DD-MM-YYYY", "YYYY,MM,DD"};

constexpr std::array<const char*, kTimeFormCount> kTimeFormNames = {"HHMM", "HHMMSS", "HH:MM",
                                                                    "HH:MM:SS", "HH,MM,SS"};

constexpr std::array<wchar_t, kSeparatorCount> kSeparators = {
    L' ', L',', L';', 0, L'\t', L'!', L'#', L'=', L':', L'>', L'<', L'@', L'*'};
constexpr std::array<const char*, kSeparatorCount> kSeparatorLabels = {
    "Space(0x20)", " ,", " ;", "None", "Tab  (0x09)", " !", " #", " =", " :", " >", " <", " @", " *"};

constexpr std::array<uint8_t, 21> kAttendanceCodes = {9,  10, 11, 18, 19,  21,  22,  23,  28,  39, 49,
                                                      50, 51, 72, 76, 77, 100, 108, 110, 114, 115};

wxString TimeText(int form, const PunchTime& t) {
  switch (form) {
    case 0: return wxString::Format("%02d%02d", t.hour, t.minute);
    case 1: return wxString::Format("%02d%02d%02d", t.hour, t.minute, t.second);
    case 2: return wxString::Format("%02d:%02d", t.hour, t.minute);
    case 3:
    case 4: return wxString::Format("%02d:%02d:%02d", t.hour, t.minute, t.second);
    default: return wxString();
  }
}

}  // namespace

wxString FormatPunchDate(int form, const PunchDate& d, bool rocYear, bool noYear) {
  if (form < 0 || form >= kDateFormCount) return wxString();
  const DateForm& f = kDateForms[static_cast<size_t>(form)];
  wxString year;
  if (f.fourDigitYear) year = wxString::Format("%04d", d.year);
  else if (rocYear && f.honoursRoc) year = wxString::Format("%03d", d.year - 1911);
  else year = wxString::Format("%02d", d.year % 100);
  const wxString month = wxString::Format("%02d", d.month);
  const wxString day = wxString::Format("%02d", d.day);
  const wxString sep = f.sep;
  wxString text;
  switch (f.order) {
    case Order::YMD: text = noYear ? month + sep + day : year + sep + month + sep + day; break;
    case Order::MDY: text = noYear ? month + sep + day : month + sep + day + sep + year; break;
    case Order::DMY: text = noYear ? day + sep + month : day + sep + month + sep + year; break;
  }
  if (f.withTime) text += wxString::Format("%02d%02d", d.hour, d.minute);
  return text;
}

wxString FormatPunchTime(int form, const PunchTime& time, const std::optional<PunchTime>& pairedWith) {
  if (form < 0 || form >= kTimeFormCount) return wxString();
  if (!pairedWith) {
    if (form == 4) return wxString::Format("%02d,%02d,%02d", time.hour, time.minute, time.second);
    return TimeText(form, time);
  }
  // The paired form of "HH,MM,SS" is written with colons, so the comma joins the pair.
  return TimeText(form, time) + "," + TimeText(form, *pairedWith);
}

wxString FormatPunchCard(int form, uint32_t card) {
  switch (form) {
    case 0: return wxString::Format("%05u%05u", card >> 16, card & 0xFFFFu);
    case 1: return wxString::Format("%03u%05u", card >> 16, card & 0xFFFFu);
    case 2: return wxString::Format("%010u", card);
    case 3: return wxString::Format("%08u", card % 99999999u);
    case 4: return wxString::Format("%06u", card % 999999u);
    default: return wxString();
  }
}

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

wxString ExpandPunchFileName(const wxString& fixedName, int year, int month, int day) {
  wxString volume, folder, base, ext;
  wxFileName::SplitPath(fixedName, &volume, &folder, &base, &ext, wxPATH_UNIX);
  const wxString dotExt = ext.empty() ? wxString() : "." + ext;
  struct Token {
    const char* text;
    wxString date;
  };
  const Token tokens[] = {
      {"YYYYMMDD", wxString::Format("%04d%02d%02d", year, month, day)},
      {"DDMMYYYY", wxString::Format("%02d%02d%04d", day, month, year)},
      {"MMDDYYYY", wxString::Format("%02d%02d%04d", month, day, year)},
      {"DDMMYY", wxString::Format("%02d%02d%02d", day, month, year % 100)},
      {"MMDDYY", wxString::Format("%02d%02d%02d", month, day, year % 100)},
      {"YYMMDD", wxString::Format("%02d%02d%02d", year % 100, month, day)},
  };
  for (const Token& token : tokens) {
    const wxString t = token.text;
    if (base.EndsWith(t)) return base.Left(base.length() - t.length()) + token.date + dotExt;
    if (base.StartsWith(t)) return token.date + base.Mid(t.length()) + dotExt;
  }
  if (base.StartsWith("YYDDMM"))
    return wxString::Format("%02d%02d%02d", year % 100, day, month) + dotExt;
  return fixedName;
}

bool IsAttendanceEventCode(uint8_t code) {
  for (uint8_t c : kAttendanceCodes)
    if (c == code) return true;
  return false;
}

}  // namespace vigil
