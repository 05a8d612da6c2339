/*
 * Turns an instant into Date header text and reads such text back, with the bias counted in
 * seconds west of UTC. Formatting shifts the instant by the bias and breaks the result down as if
 * it were UTC. Parsing gathers letters and digits into tokens, lets each fill a fitting slot of
 * time, month, day or year, and looks for a zone once an hour is known. The slots are then
 * range-checked and turned into seconds by counting days from 1970.
 */
#include "mail/mime/date.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "mail/mime/text_util.h"

namespace vigil::mime {
namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// An offset east of UTC. The sign sits in hours, and minutes is a plain amount added to its size,
// so 9 and 30 mean nine and a half hours east.
struct Zone {
  const char* name;
  int hours;
  int minutes;
};

// Searched in this order.
constexpr Zone kZones[] = {
    {"UTC", 0, 0},   {"GMT", 0, 0},   {"ADT", -3, 0},   {"AST", -4, 0},   {"EDT", -4, 0},  {"EST", -5, 0},
    {"CDT", -5, 0},  {"CST", -6, 0},  {"MDT", -6, 0},   {"MST", -7, 0},   {"PDT", -7, 0},  {"PST", -8, 0},
    {"AKDT", -8, 0}, {"AKST", -9, 0}, {"HDT", -9, 0},   {"HST", -10, 0},  {"BST", 1, 0},   {"BDT", 1, 0},
    {"BDST", 1, 0},  {"CET", 1, 0},   {"CEST", 2, 0},   {"EET", 2, 0},    {"EEST", 3, 0},  {"FET", 3, 0},
    {"HAEC", 2, 0},  {"MET", 1, 0},   {"MEST", 2, 0},   {"WET", 0, 0},    {"WEST", 1, 0},  {"AEST", 10, 0},
    {"AEDT", 11, 0}, {"ACST", 9, 30}, {"ACDT", 10, 30}, {"AWST", 8, 0},   {"NZST", 12, 0}, {"NZDT", 13, 0},
    {"NFT", 11, 0},  {"FJT", 12, 0},  {"FJST", 13, 0},  {"GST", 4, 0},    {"HKT", 8, 0},   {"IST", 5, 30},
    {"JST", 9, 0},   {"KST", 9, 0},   {"PHT", 8, 0},    {"EAT", 3, 0},    {"CAT", 2, 0},   {"WAT", 1, 0},
    {"WAST", 2, 0},  {"SAST", 2, 0},  {"CVT", -1, 0},   {"SCT", 4, 0},
};
static_assert(sizeof(kZones) / sizeof(kZones[0]) == 52, "the zone table has 52 rows");

// Flips the sign, as a bias counts west: IST (5, 30) gives (5 * 60 + 30) * 60 = 19800 and returns
// -19800, while EST (-5, 0) returns 18000.
int32_t ZoneBias(const Zone& z) {
  const int32_t magnitude = ((z.hours < 0 ? -z.hours : z.hours) * 60 + z.minutes) * 60;
  return z.hours >= 1 ? -magnitude : magnitude;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsLetter(c) || IsDigit(c); }

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Needs a month of 1 to 12, as it indexes the table, and a year from 1970 on. 1 March 2000 gives
// 10957 days for the years, 59 for the months and 1 for the leap day, so 11017.
int64_t DaysFromEpoch(int year, int month, int day) {
  static constexpr int kCumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int64_t days = 0;
  for (int y = 1970; y < year; ++y) days += IsLeap(y) ? 366 : 365;
  days += kCumulative[month - 1];
  if (month > 2 && IsLeap(year)) ++days;
  return days + day - 1;
}

}  // namespace

int32_t LocalBias(bool withDst) {
  tzset();
  int32_t bias = static_cast<int32_t>(timezone);
  if (withDst) {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // Summer time moves the clock an hour east, which lowers a westward bias.
    if (local.tm_isdst > 0) bias -= 3600;
  }
  return bias;
}

std::optional<std::string> FormatDate(int32_t seconds, int32_t bias) {
  // Beside any other instant, -1 is an ordinary bias of one second.
  if (seconds == 0 && bias == -1) bias = LocalBias(true);
  return FormatInstant(seconds == 0 ? static_cast<int64_t>(time(nullptr)) : seconds, bias);
}

std::optional<std::string> FormatInstant(int64_t when, int32_t bias) {
  // gmtime_r on the shifted value yields the wall clock of the wanted zone without touching the
  // process time zone. A bias of -28800 adds eight hours.
  const time_t local = static_cast<time_t>(when - bias);
  tm t{};
  if (!gmtime_r(&local, &t)) return std::nullopt;
  // Widened first, so that negating the lowest 32-bit value cannot overflow.
  const int64_t magnitude = bias < 0 ? -static_cast<int64_t>(bias) : bias;
  char text[96];
  std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d %c%02d%02d", kDays[t.tm_wday], t.tm_mday,
                kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, bias <= 0 ? '+' : '-',
                static_cast<int>(magnitude / 3600), static_cast<int>((magnitude % 3600) / 60));
  return std::string(text);
}

std::optional<ParsedDate> ParseDate(std::string_view text, bool localize) {
  if (text.empty()) return std::nullopt;
  int month = -1, day = -1, year = -1;
  int hour = 0, minute = 0, second = 0;
  bool hourSet = false, minuteSet = false, secondSet = false;
  bool zoneSet = false;
  int32_t bias = 0;
  bool previousColon = false;
  std::string token;

  // Files the finished token under a slot; separator is the character that ended it. A colon on
  // either side marks a time part, so in "19:00:05" the 05 counts through previousColon.
  auto classify = [&](char separator) {
    // Returning before previousColon changes lets "19: 00" still read 00 as the minute.
    if (token.empty()) return;
    if (separator == ':' || previousColon) {
      if (!(hourSet && minuteSet && secondSet)) {
        int v = 0;
        size_t k = 0;
        bool any = false;
        // The bound stops long digit runs before v can overflow; the range check at the end
        // rejects such values.
        while (k < token.size() && IsDigit(token[k]) && v < 100000) {
          v = v * 10 + (token[k++] - '0');
          any = true;
        }
        if (any && v >= 0) {
          if (!hourSet) {
            hour = v;
            hourSet = true;
          } else if (!minuteSet) {
            minute = v;
            minuteSet = true;
          } else {
            second = v;
            secondSet = true;
          }
        }
      }
      previousColon = separator == ':';
      token.clear();
      return;
    }
    previousColon = false;
    if (EqualsNoCase(token, "AM")) {
      if (hour == 12) hour = 0;
    } else if (EqualsNoCase(token, "PM")) {
      if (hour < 12) hour += 12;
    }
    if ((month < 0 || day < 0) && !(month >= 0 && day >= 0 && year >= 0) && token.size() >= 3) {
      for (int m = 0; m < 12; ++m) {
        if (EqualsNoCase(token.substr(0, 3), kMonths[m])) {
          // A number read before the month name was taken as the month. In "05 Mar 2000" the 5
          // moves to the day and Mar sets month 3.
          if (month >= 0 && day < 0) day = month;
          month = m + 1;
          break;
        }
      }
    }
    bool digits = true;
    for (char c : token) digits = digits && IsDigit(c);
    if (digits) {
      // Any number of digits: leading zeros count for nothing, and a value too large for
      // every slot stays too large (it is held at 100000) instead of wrapping.
      int v = 0;
      for (char c : token) v = std::min(v * 10 + (c - '0'), 100000);
      // Slots fill in the order month, day, year, so "1/2/2000" is 2 January, while the 25 of "25
      // Dec" is too large for a month and becomes the day.
      if (month < 0 && v <= 12 && v >= 1) {
        month = v;
      } else if (day < 0 && v <= 31 && v >= 1) {
        day = v;
      } else if (year < 0) {
        // 0 fits neither month nor day, so a two-digit 00 is the year 2000.
        year = v <= 69 ? 2000 + v : v;
      }
    }
    token.clear();
  };

  size_t i = 0;
  // Runs one step past the end so that the closing '\0' files the last token.
  while (i <= text.size()) {
    // Zone test: at the first character of a token, once the hour is known.
    if (i < text.size() && token.empty() && hourSet && !zoneSet) {
      // The whole remainder is compared, so a zone name counts only as the last thing in the text.
      const std::string_view rest = text.substr(i);
      if (EqualsNoCase(rest, "GMT") || EqualsNoCase(rest, "(GMT)")) {
        zoneSet = true;
        bias = 0;
        i = text.size();
        continue;
      }
      if (IsLetter(text[i])) {
        bool found = false;
        for (const Zone& z : kZones) {
          if (EqualsNoCase(rest, z.name)) {
            zoneSet = true;
            bias = ZoneBias(z);
            found = true;
            break;
          }
        }
        if (found) {
          i = text.size();
          continue;
        }
      } else {
        size_t k = i;
        char sign = '+';
        if (text[k] == '+' || text[k] == '-') sign = text[k++];
        size_t digits = 0;
        while (k + digits < text.size() && IsDigit(text[k + digits])) ++digits;
        const size_t after = k + digits;
        // Exactly four digits, ended by white space or the end of the text, make a numeric zone.
        if (digits == 4 && (after == text.size() || IsSpace(static_cast<unsigned char>(text[after])))) {
          const int hh = (text[k] - '0') * 10 + (text[k + 1] - '0');
          const int mm = (text[k + 2] - '0') * 10 + (text[k + 3] - '0');
          bias = hh * 3600 + mm * 60;
          // "+0800" gives 28800 and is stored as -28800; "-0500" stays 18000.
          if (sign != '-') bias = -bias;
          zoneSet = true;
          i = after;
          continue;
        }
      }
    }
    if (i < text.size() && IsAlnum(text[i])) {
      token += text[i];
    } else {
      classify(i < text.size() ? text[i] : '\0');
    }
    ++i;
  }

  // Years 70 to 99 are still as written, so 95 becomes 1995. A year that was not found is -1,
  // becomes 1899 and fails the next check.
  if (year < 100) year += 1900;
  if (year < 1970 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;

  const int64_t wall = ((DaysFromEpoch(year, month, day) * 24 + hour) * 60 + minute) * 60 + second;
  ParsedDate result;
  // Adding the bias turns wall time into UTC: 19:00 at -28800 is 11:00.
  result.seconds = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wall + (zoneSet ? bias : 0))));
  result.bias = zoneSet ? bias : 0;
  // Replaces just the bias; seconds keeps its value. mktime is called for the tm_isdst it fills
  // in, so daylight saving is judged for the parsed date and not for today.
  if (localize) {
    tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = 0;
    if (mktime(&fields) == static_cast<time_t>(-1)) return std::nullopt;
    result.bias = LocalBias(false) - (fields.tm_isdst > 0 ? 3600 : 0);
  }
  return result;
}

std::string AscTimeLocal(int32_t seconds) {
  const time_t when = seconds;
  tm t{};
  localtime_r(&when, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[t.tm_wday], kMonths[t.tm_mon], t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
  return text;
}

}  // namespace vigil::mime
