#pragma once
// One user line of a card text file as the import reads it: the columns of positions
// 1 to 17 parsed at a cursor that moves from separator to separator, each column that
// parsed remembered as present (a text column also when it is empty), and the present
// columns applied to a user record.
#include "access/cardtext/card_name_tables.h"
#include "access/cardtext/card_text_layout.h"
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <cstdint>
#include <optional>

namespace vigil {

struct CardTextDate {
  int year = 0;
  int month = 0;
  int day = 0;
  wchar_t letter = 0;  // the character after the digits (the expiry check), 0 when none
};

struct CardTextLine {
  std::optional<long long> address;
  std::optional<uint32_t> card;  // site code << 16 | card code
  // Why the line cannot be stored: a card column whose numbers are wider than their
  // fields (a site or code above 65535, or above 32 bits as one number), or a date that
  // does not exist once its parts are corrected (30 February). Empty otherwise.
  wxString refused;
  std::optional<uint32_t> pin;
  std::optional<long long> doorGroup;
  std::optional<long long> timeZone;
  std::optional<long long> level;
  std::optional<CardTextDate> begin;
  std::optional<CardTextDate> end;
  std::optional<CardTextDate> birthday;
  std::optional<uint8_t> modeBits;  // bits 2-7 of byte 5
  std::optional<wxString> texts[kCardTextCodes];  // the text columns, by code
};

CardTextLine ParseCardTextLine(const wxString& line, const CardTextLayout& layout);

// Puts the present columns into `rec`; the level and the three dates are set in every
// case (a missing column gives its default). New department and duty names enter
// `names`.
void ApplyCardTextLine(const CardTextLine& line, UserRecord& rec, CardNameTables& names);

}  // namespace vigil
