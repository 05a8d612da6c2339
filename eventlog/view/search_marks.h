#pragma once
// The search marks of an event document: for the report option "SimilarCheck", one
// 16-bit word per user address telling in which of the user's fields the search text
// ("SimilarString") occurs, case-insensitive.
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vigil {

class EventLookup;

// Bits: 0x0001 the text read as a number equals the card's lower or upper 16-bit part;
// 0x0002 name, 0x0004 alias, 0x0008 employee number, 0x0010 citizen number, 0x0020 car
// plate, 0x0040 department name (number = byte 129 + 256 x the top two bits of byte
// 131; a number without a name in `depNames` matches nothing), 0x0080 first and 0x0100
// second telephone, 0x0200 e-mail, 0x0400 postal address, 0x0800 end date, 0x1000 begin
// date, 0x2000 birthday (dates as "%04d/%02d/%02d"). 0 for an empty text.
uint16_t MatchSearchText(const UserRecord& rec, const wxString& text,
                         const std::vector<wxString>& depNames);

// Fills the word of every user address below `userCount` (bounded by the words and the
// user file), reading each user once; the other words become 0. False when the user
// table could not be read to the end (the words of the users read stay marked).
bool MarkSearchMatches(EventLookup& lookup, int userCount, const wxString& text,
                       const std::vector<wxString>& depNames, std::vector<uint16_t>& marks);

}  // namespace vigil
