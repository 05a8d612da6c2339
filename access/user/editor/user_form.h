#pragma once
// The editor's form of one user, GUI-free: what the window shows of a `UserRecord` and
// what the operator typed, in the form's own terms (texts of the edits, selections of
// the lists, dates of the pickers). The window copies it to and from its controls.
#include "datastore/records/record_token.h"
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <optional>

namespace vigil {

struct FormDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const FormDate&) const = default;
};

struct UserForm {
  wxString site;          // empty with the 32-bit card number ("ABA_NUM")
  wxString code;
  int accessMode = 0;     // 0 invalid, 1 card, 2 card or PIN, 3 card and PIN
  bool patrol = false;       // byte 5 bit 5
  bool fingerOnly = false;   // byte 5 bit 4
  bool cardOnly = false;     // byte 5 bit 3
  bool validity = false;     // byte 5 bit 2: the validity period applies
  bool ownPin = false;       // byte 5 bit 0: the user may change his PIN
  bool oneInOneOut = false;  // byte 128
  int timeZone = 0;
  int doorGroup = 0;      // 255: the user's own door set
  int level = 0;
  int depIndex = 0;       // first-level department (10 bits)
  int dep2Index = 0;      // second-level department (10 bits)
  int dutyIndex = 0;      // 0 to 49
  int gender = 0;         // 0 male, 1 female; -1 no entry (the record's bits are kept)
  // A name typed into a department or duty list: it renames the entry at the index.
  std::optional<wxString> typedDep, typedDep2, typedDuty;
  wxString pin;           // "%04d", or "****" when the operator may not see it
  wxString name, alias, employId, citizenId, carPlate, tel1, tel2, email, postAddress;
  FormDate end, begin, birthday;
  wxString token, packageId, stickerId;  // SQL mode only
};

constexpr uint32_t kMaxPin = 99999999;
constexpr int kLastDuty = 49;
constexpr int kMaxCarPlateChars = 11;

// The form of `user`. Invalid dates are shown as their replacements (2099-01-01 for the
// end and begin, 1980-01-01 for the birthday), which are also written into `user`, and a
// duty above 49 as 49, also written into `user`.
UserForm ShowUserOnForm(UserRecord& user, const LineTokenRecord& token, bool abaNumber, bool showPin);

// The PIN the form shows of `user`: the 32-bit PIN, or its low word when the 32-bit
// value is out of range or disagrees with the low word.
uint32_t ShownPin(const UserRecord& user);

// A decimal text of digits only, without overflow of 64 bits.
bool ParseUnsignedText(const wxString& text, uint64_t& value);

// The text of a number field without the blanks and tabs around it: a number typed or
// pasted with a blank before or after is still that number.
wxString NumberFieldText(const wxString& text);

}  // namespace vigil
