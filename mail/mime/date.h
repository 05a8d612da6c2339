#pragma once
// Dates of the "Date" header: formatting seconds and a zone bias as RFC 822 text
// and parsing the usual layouts back. A bias is seconds west of UTC (UTC+08:00 is
// -28800).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vigil::mime {

// "Sat, 01 Jan 2000 19:00:00 +0800". nSeconds 0 means now; with it, bias -1 means
// the local bias (daylight saving included). nullopt when the time cannot be broken down.
std::optional<std::string> FormatDate(int32_t seconds, int32_t bias);

// The same text for an instant as it is (no "now" meaning of 0).
std::optional<std::string> FormatInstant(int64_t seconds, int32_t bias);

struct ParsedDate {
  int32_t seconds = 0;  // UTC, low 32 bits
  int32_t bias = 0;
};
// nullopt for text that is not a date within 1970..3000 (or a failed local conversion).
std::optional<ParsedDate> ParseDate(std::string_view text, bool localize);

// Local bias of the system (seconds west), with daylight saving when `withDst`
// and the current local time is in daylight-saving time.
int32_t LocalBias(bool withDst);

// asctime form of the local time of an instant: "Sat Jan  1 12:00:00 2000".
std::string AscTimeLocal(int32_t seconds);

}  // namespace vigil::mime
