/*
 * Fills, repairs and converts user records, and derives the card number and QR text from them. The
 * card number is split over four 16-bit words, which the get and set functions join and split.
 * Conversion from the older form only moves and widens data: it neither corrects dates nor applies
 * the PIN rule, which are separate calls.
 */
#include "datastore/records/record_user.h"

#include "platform/calendar_date.h"
#include "platform/codepage.h"
#include "platform/utf16_field.h"

#include <cstring>
#include <string_view>

namespace vigil {

void FillBlankUserRecord(UserRecord& rec) {
  std::memset(&rec, 0, sizeof rec);
  rec.endYear = 2079;
  rec.endMonth = 12;
  rec.endDay = 31;
  rec.beginYear = 2020;
  rec.beginMonth = 2;
  rec.beginDay = 5;
  rec.birthYear = 2000;
  rec.birthMonth = 1;
  rec.birthDay = 1;
}

void ApplyPinRule(UserRecord& rec) {
  // Equal low halves leave the high bits alone: with pinLow 1234, a pinCode of 66770 (65536 +
  // 1234) stays, while 5678 becomes 1234.
  if (static_cast<uint16_t>(rec.pinCode & 0xFFFF) != rec.pinLow) rec.pinCode = rec.pinLow;
}

uint64_t GetUserCardNumber(const UserRecord& rec) {
  // Each word is widened to 64 bits before its shift, since shifting a promoted int by 32 or 48 is
  // undefined.
  return uint64_t(rec.tag3) << 48 | uint64_t(rec.tag2) << 32 | uint64_t(rec.tag1) << 16 |
         uint64_t(rec.tag0);
}

void SetUserCardNumber(UserRecord& rec, uint64_t card) {
  rec.tag0 = static_cast<uint16_t>(card);
  rec.tag1 = static_cast<uint16_t>(card >> 16);
  rec.tag2 = static_cast<uint16_t>(card >> 32);
  rec.tag3 = static_cast<uint16_t>(card >> 48);
}

bool UserHasNoCard(const UserRecord& rec) {
  if (rec.tag0 == 0xFFFF || rec.tag1 == 0xFFFF) return true;
  return GetUserCardNumber(rec) == 0;
}

namespace {

// Narrow text of a fixed field, up to its first zero byte, into a wide field.
void WidenField(const uint8_t* narrow, size_t narrowSize, char16_t* wide, size_t wideCapacity) {
  // A field filled to its last byte has no zero, so the search also stops at the field size.
  size_t length = 0;
  while (length < narrowSize && narrow[length] != 0) ++length;
  const std::string_view bytes(reinterpret_cast<const char*>(narrow), length);
  StoreU16Field(wide, wideCapacity, FromAnsi(bytes));
}

}  // namespace

void CorrectStoredDate(uint16_t& year, uint8_t& month, uint8_t& day) {
  if (year > 2100 || year < 1900) year = 2000;
  if (month > 12 || month == 0) month = 1;
  if (day > 31 || day == 0) day = 1;
  // The month length needs the corrected year and month: 1800-02-29 first becomes 2000-02-29 and
  // stays, while 2023-02-30 becomes 2023-02-28.
  const int last = MonthDays(year, month);
  if (day > last) day = static_cast<uint8_t>(last);
}

void CorrectUserDates(UserRecord& rec) {
  CorrectStoredDate(rec.beginYear, rec.beginMonth, rec.beginDay);
  CorrectStoredDate(rec.endYear, rec.endMonth, rec.endDay);
  CorrectStoredDate(rec.birthYear, rec.birthMonth, rec.birthDay);
}

bool IsOldUserFileLength(int64_t length) {
  for (int64_t count : {5000, 10000, 15000, 20000, 25000, 50000})
    if (length == count * int64_t(kOldUserRecordSize)) return true;
  return false;
}

void ConvertOldUserRecord(const uint8_t* old, UserRecord& rec) {
  std::memset(&rec, 0, sizeof rec);
  auto* out = reinterpret_cast<uint8_t*>(&rec);
  // Byte blocks that keep their meaning: old offset, new offset, size.
  static const struct { size_t from, to, size; } kBlocks[] = {
      {0, 0, 16},     {68, 120, 1},   {69, 121, 1},   {70, 122, 2},  {72, 124, 2},
      {74, 126, 2},   {76, 128, 4},   {80, 132, 4},   {84, 136, 4},  {88, 140, 4},
      {92, 144, 4},   {96, 148, 16},  {292, 524, 4},  {296, 528, 16},
  };
  // Offsets grow by 52 after the first two texts (68 to 120) and by 232 after the next six (292 to
  // 524), one extra byte for each widened character.
  for (const auto& b : kBlocks) std::memcpy(out + b.to, old + b.from, b.size);
  WidenField(old + 16, 20, rec.employId, 20);
  WidenField(old + 36, 32, rec.name, 32);
  WidenField(old + 112, 20, rec.citizenId, 20);
  WidenField(old + 132, 20, rec.alias, 20);
  WidenField(old + 152, 20, rec.tel1, 20);
  WidenField(old + 172, 20, rec.tel2, 20);
  WidenField(old + 192, 40, rec.email, 40);
  WidenField(old + 232, 60, rec.postAddress, 60);
  WidenField(old + 312, 16, rec.carPlate, 16);
}

void FormatUserQrText(uint64_t card, wxString& text, int form) {
  const auto low = static_cast<uint32_t>(card);
  // Zero padding keeps both forms at 18 characters. A low half of 65538 gives "QRCo10A0000065538."
  // or, split into 1 and 2, "QRCo55W0000100002.".
  if (form != 0)
    text = wxString::Format("QRCo10A%010u.", low);
  else
    text = wxString::Format("QRCo55W%05u%05u.", low >> 16, low & 0xFFFF);
}

bool ContainsNoCase(const wxString& pattern, const wxString& text) {
  // An empty pattern is found at position 0, so it matches every text.
  return text.Upper().Find(pattern.Upper()) != wxNOT_FOUND;
}

}  // namespace vigil
