/*
 * Turns a search text into flag words, one per user address. MarkSearchMatches clears the words
 * and walks the user table through the lookup, and MatchSearchText tests each visited record field
 * by field, so a word can carry several bits at once.
 */
#include "eventlog/view/search_marks.h"

#include "eventlog/decode/event_lookup.h"
#include "platform/utf16_field.h"

#include <algorithm>

namespace vigil {

namespace {

wxString Date(int year, int month, int day) {
  return wxString::Format("%04d/%02d/%02d", year, month, day);
}

}  // namespace

uint16_t MatchSearchText(const UserRecord& rec, const wxString& text,
                         const std::vector<wxString>& depNames) {
  if (text.empty()) return 0;
  const wxString needle = text.Lower();
  auto has = [&needle](const wxString& field) { return field.Lower().Find(needle) != wxNOT_FOUND; };
  uint16_t marks = 0;
  long number = 0;
  // ToLong succeeds only when the whole text is a number, so "12a" never sets this bit.
  if (text.ToLong(&number) && (number == rec.tag0 || number == rec.tag1)) marks |= 0x0001;
  if (has(LoadU16Field(rec.name))) marks |= 0x0002;
  if (has(LoadU16Field(rec.alias))) marks |= 0x0004;
  if (has(LoadU16Field(rec.employId))) marks |= 0x0008;
  if (has(LoadU16Field(rec.citizenId))) marks |= 0x0010;
  if (has(LoadU16Field(rec.carPlate))) marks |= 0x0020;
  // A department number wider than a byte: dep1 = 5 with gender = 0x41 gives 5 + 256 x 1 = 261.
  const size_t department = rec.dep1 + 256u * (rec.gender >> 6);
  if (department < depNames.size() && !depNames[department].empty() && has(depNames[department]))
    marks |= 0x0040;
  if (has(LoadU16Field(rec.tel1))) marks |= 0x0080;
  if (has(LoadU16Field(rec.tel2))) marks |= 0x0100;
  if (has(LoadU16Field(rec.email))) marks |= 0x0200;
  if (has(LoadU16Field(rec.postAddress))) marks |= 0x0400;
  // Dates match as zero-padded text: "2024/03" finds 2024/03/05, "2024/3" does not.
  if (has(Date(rec.endYear, rec.endMonth, rec.endDay))) marks |= 0x0800;
  if (has(Date(rec.beginYear, rec.beginMonth, rec.beginDay))) marks |= 0x1000;
  if (has(Date(rec.birthYear, rec.birthMonth, rec.birthDay))) marks |= 0x2000;
  return marks;
}

bool MarkSearchMatches(EventLookup& lookup, int userCount, const wxString& text,
                       const std::vector<wxString>& depNames, std::vector<uint16_t>& marks) {
  std::fill(marks.begin(), marks.end(), 0);
  // The smallest of the three limits keeps the visitor's index inside `marks`.
  const int count = std::min({userCount, static_cast<int>(marks.size()), kUserFileRecords});
  return lookup.ForEachUser(count, [&](int address, const UserRecord& rec) {
    marks[static_cast<size_t>(address)] = MatchSearchText(rec, text, depNames);
  });
}

}  // namespace vigil
