/*
 * Turns a stored user record into what the editor shows, and checks the number texts that come
 * back. ShowUserOnForm unpacks the record's packed bits into separate selections and passes its
 * three dates through ShownDate, so the record it is given can change while it is being shown. The
 * number helpers work in sequence: NumberFieldText strips the blanks that ParseUnsignedText would
 * refuse.
 */
#include "access/user/editor/user_form.h"

#include "access/user/card_number_text.h"
#include "platform/utf16_field.h"

#include <wx/datetime.h>

namespace vigil {

namespace {

// A stored date the form cannot show is replaced, in the record too, by `fallback`.
FormDate ShownDate(uint16_t& year, uint8_t& month, uint8_t& day, int lastYear, const FormDate& fallback) {
  // The month test must precede the day test, since GetNumberOfDays needs a real month; wxDateTime
  // counts months from 0. 2023-02-29 fails here, as that month has 28 days.
  const bool valid = year >= 1900 && year <= lastYear && month >= 1 && month <= 12 && day >= 1 &&
                     day <= wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year);
  if (!valid) {
    year = uint16_t(fallback.year);
    month = uint8_t(fallback.month);
    day = uint8_t(fallback.day);
  }
  return {year, month, day};
}

}  // namespace

uint32_t ShownPin(const UserRecord& user) {
  // With pinCode 70000 the low word is 4464: a pinLow of 4464 shows 70000, while a pinLow of 1234
  // shows 1234.
  if (user.pinCode > kMaxPin || (user.pinCode & 0xFFFF) != user.pinLow) return user.pinLow;
  return user.pinCode;
}

bool ParseUnsignedText(const wxString& text, uint64_t& value) {
  if (text.empty()) return false;
  uint64_t result = 0;
  for (const wxUniChar c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = uint64_t(c.GetValue() - '0');
    // Tested before multiplying, because unsigned arithmetic would wrap silently.
    // 18446744073709551615 still passes, and a last digit of 6 is refused. On failure `value`
    // stays untouched.
    if (result > (UINT64_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  value = result;
  return true;
}

wxString NumberFieldText(const wxString& text) {
  wxString trimmed = text;
  while (!trimmed.empty() && (trimmed[0] == ' ' || trimmed[0] == '\t')) trimmed.erase(0, 1);
  while (!trimmed.empty() && (trimmed.Last() == ' ' || trimmed.Last() == '\t')) trimmed.RemoveLast();
  return trimmed;
}

UserForm ShowUserOnForm(UserRecord& user, const LineTokenRecord& token, bool abaNumber, bool showPin) {
  UserForm form;
  FormatCardNumber(form.site, form.code, user, abaNumber);
  form.accessMode = user.accMode >> 6;
  form.patrol = user.accMode & 0x20;
  form.fingerOnly = user.accMode & 0x10;
  form.cardOnly = user.accMode & 0x08;
  form.validity = user.accMode & 0x04;
  form.ownPin = user.accMode & 0x01;
  form.oneInOneOut = user.accFlags2 != 0;
  form.timeZone = user.timeZone;
  form.doorGroup = user.doorGroup;
  form.level = user.accLevel;
  // Gender bits 7-6 become index bits 9-8: dep1 5 with bit 6 set gives 5 + 64 * 4 = 261. The
  // second level takes bits 5-4 the same way, times 16.
  form.depIndex = user.dep1 + (user.gender & 0xC0) * 4;
  form.dep2Index = user.dep2 + (user.gender & 0x30) * 16;
  if (user.dutyGroup > kLastDuty) user.dutyGroup = kLastDuty;
  form.dutyIndex = user.dutyGroup;
  const int gender = user.gender & 0x03;
  form.gender = gender <= 1 ? gender : -1;
  form.pin = showPin ? wxString::Format("%04u", ShownPin(user)) : wxString("****");
  form.name = LoadU16Field(user.name);
  form.alias = LoadU16Field(user.alias);
  form.employId = LoadU16Field(user.employId);
  form.citizenId = LoadU16Field(user.citizenId);
  form.carPlate = LoadU16Field(user.carPlate);
  form.tel1 = LoadU16Field(user.tel1);
  form.tel2 = LoadU16Field(user.tel2);
  form.email = LoadU16Field(user.email);
  form.postAddress = LoadU16Field(user.postAddress);
  // An end year past 2079 counts as invalid, so 2085-06-01 becomes 2099-01-01; that replacement
  // maps to itself when shown again.
  form.end = ShownDate(user.endYear, user.endMonth, user.endDay, 2079, {2099, 1, 1});
  form.begin = ShownDate(user.beginYear, user.beginMonth, user.beginDay, 2099, {2099, 1, 1});
  form.birthday = ShownDate(user.birthYear, user.birthMonth, user.birthDay, 2099, {1980, 1, 1});
  form.token = LoadU16Field(token.token);
  form.packageId = wxString::Format("%d", token.packageId);
  form.stickerId = wxString::Format("%d", token.stickerId);
  return form;
}

}  // namespace vigil
