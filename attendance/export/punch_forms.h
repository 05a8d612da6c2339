#pragma once
// The text forms of the time-clock export file: dates, times, card numbers, separators,
// the function-code field and the file names with their date tokens. Pure functions of
// their arguments; a form number outside its table gives an empty text.
#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vigil {

constexpr int kDateFormCount = 21;     // "YYMMDD" 0..20
constexpr int kTimeFormCount = 5;      // "HHMM" 0..4
constexpr int kCardFormCount = 5;      // "ATT_WG_FORMAT" 0..4
constexpr int kSeparatorCount = 13;    // "ATT_ITEM_SPACE" 0..12
constexpr int kFieldKindCount = 29;    // "ATT_REC_ORDER1".."ATT_REC_ORDER10": 0..28
constexpr int kTimeFieldKind = 1;     // the punch time, or an in/out pair
constexpr int kSkipFieldKind = 6;

struct PunchDate {
  int year = 2000, month = 1, day = 1;  // Gregorian
  int hour = 0, minute = 0;
};

// Date form `form`; `rocYear` prints the Republic-of-China year (year - 1911) in the forms
// that honour it; `noYear` leaves the year out and wins over `rocYear`.
wxString FormatPunchDate(int form, const PunchDate& date, bool rocYear, bool noYear);

// Time form `form` of one time, or of a pair (the second time when `pairedWith` is set).
struct PunchTime {
  int hour = 0, minute = 0, second = 0;
};
wxString FormatPunchTime(int form, const PunchTime& time,
                         const std::optional<PunchTime>& pairedWith = std::nullopt);

// Card form `form` of the 32-bit card value.
wxString FormatPunchCard(int form, uint32_t card);

// The same texts appended to `out` as bytes (all three are ASCII), without a string of
// their own: the exporter builds its lines so.
void AppendPunchDate(std::string& out, int form, const PunchDate& date, bool rocYear, bool noYear);
void AppendPunchTime(std::string& out, int form, const PunchTime& time,
                     const std::optional<PunchTime>& pairedWith = std::nullopt);
void AppendPunchCard(std::string& out, int form, uint32_t card);

// Appends `value` in decimal, zero-padded to `width` characters as printf's "%0*lld"
// does (a minus sign counts in the width).
void AppendPaddedDecimal(std::string& out, long long value, int width);

// The separator of code `code`: 0 for none (code 3); nullopt for a code outside 0..12,
// which leaves the separator as it was.
std::optional<wchar_t> PunchSeparator(int code);

// The dialog's text of separator code `code` (0..12).
wxString PunchSeparatorLabel(int code);
// The names of the date and time forms, as the dialog lists them.
wxString PunchDateFormName(int form);
wxString PunchTimeFormName(int form);

// The file name of a fixed name `fixedName` (folder, base name and extension) for the
// date: the first date token that ends, or else begins, the base name is replaced by the
// date. Without a token the name comes back unchanged.
wxString ExpandPunchFileName(const wxString& fixedName, int year, int month, int day);

// The event codes that are punches.
bool IsAttendanceEventCode(uint8_t code);

}  // namespace vigil
