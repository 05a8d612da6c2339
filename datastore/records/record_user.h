#pragma once
// The user record: one 576-byte record per user address, the same bytes in the user
// file, in memory and in every call. Little-endian numbers, UTF-16LE texts terminated
// by a zero character. Also the older 328-byte form and the helpers around the record.
#include <wx/string.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vigil {

static_assert(std::endian::native == std::endian::little,
              "stored records are little-endian and are copied as they are");

struct UserRecord {
  uint16_t pinLow;            // 0: PIN, low 16 bits (the master copy)
  uint16_t tag0;              // 2: card number bits 0-15
  uint8_t reserved4;          // 4
  uint8_t accMode;            // 5: bits 7-6 access mode, bits 5-0 first access-flag byte
  uint8_t doorGroup;          // 6
  uint8_t reserved7;          // 7
  uint8_t endMonth;           // 8
  uint8_t endDay;             // 9
  uint8_t timeZone;           // 10
  uint8_t accLevel;           // 11
  uint16_t tag1;              // 12: card number bits 16-31
  uint16_t endYear;           // 14
  char16_t employId[20];      // 16
  char16_t name[32];          // 56
  uint8_t reserved120;        // 120
  uint8_t dep2;               // 121: second-level department
  uint16_t reserved122;       // 122
  uint16_t tag2;              // 124: card number bits 32-47
  uint16_t tag3;              // 126: card number bits 48-63
  uint8_t accFlags2;          // 128: second access-flag byte
  uint8_t dep1;               // 129: first-level department
  uint8_t dutyGroup;          // 130
  uint8_t gender;             // 131
  uint32_t reserved132;       // 132
  uint32_t reserved136;       // 136
  uint16_t beginYear;         // 140
  uint8_t beginMonth;         // 142
  uint8_t beginDay;           // 143
  uint16_t birthYear;         // 144
  uint8_t birthMonth;         // 146
  uint8_t birthDay;           // 147
  uint8_t reserved148[16];    // 148
  char16_t citizenId[20];     // 164
  char16_t alias[20];         // 204
  char16_t tel1[20];          // 244
  char16_t tel2[20];          // 284
  char16_t email[40];         // 324
  char16_t postAddress[60];   // 404
  uint32_t pinCode;           // 524
  uint8_t reserved528[16];    // 528
  char16_t carPlate[16];      // 544
};
static_assert(sizeof(UserRecord) == 576);
static_assert(offsetof(UserRecord, employId) == 16);
static_assert(offsetof(UserRecord, name) == 56);
static_assert(offsetof(UserRecord, tag2) == 124);
static_assert(offsetof(UserRecord, beginYear) == 140);
static_assert(offsetof(UserRecord, citizenId) == 164);
static_assert(offsetof(UserRecord, postAddress) == 404);
static_assert(offsetof(UserRecord, pinCode) == 524);
static_assert(offsetof(UserRecord, carPlate) == 544);

constexpr size_t kUserRecordSize = sizeof(UserRecord);
constexpr size_t kOldUserRecordSize = 328;
constexpr int kUserFileRecords = 50000;
constexpr int kLauncherAddress = 0xFFFD;

// The all-zero record with the default dates (end 2079-12-31, begin 2020-02-05,
// birthday 2000-01-01).
void FillBlankUserRecord(UserRecord& rec);

// Copies the PIN's low 16 bits from offset 0 into the 32-bit PIN when they differ.
void ApplyPinRule(UserRecord& rec);

// The 64-bit card number spread over the four card words.
uint64_t GetUserCardNumber(const UserRecord& rec);
void SetUserCardNumber(UserRecord& rec, uint64_t card);
// The user has no card for duplicate searches: every card word 0, or a 0xFFFF marker
// in the words at offsets 2 or 12.
bool UserHasNoCard(const UserRecord& rec);

// Puts a stored date into a form every SQL engine accepts: a year outside 1900-2100
// becomes 2000, a month outside 1-12 becomes 1, a day of 0 or above 31 becomes 1, and a
// day past the end of its month (30 February) becomes the month's last day.
void CorrectStoredDate(uint16_t& year, uint8_t& month, uint8_t& day);
// The three dates of a record (begin, end, birthday), corrected in place.
void CorrectUserDates(UserRecord& rec);

// The older 328-byte record (narrow texts in the legacy code page) in the current form.
void ConvertOldUserRecord(const uint8_t* old, UserRecord& rec);
// Whether a user file of `length` bytes is in the older form: 5,000, 10,000, 15,000,
// 20,000, 25,000 or 50,000 records of 328 bytes. No such length is a whole number of
// current records, so a file's form is told by its length alone.
bool IsOldUserFileLength(int64_t length);

// The text of a user's QR code: form flag non-zero "QRCo10A%010lu." with the low 32 bits
// of the card number, else "QRCo55W%05u%05u." with bits 16-31 and then bits 0-15.
void FormatUserQrText(uint64_t card, wxString& text, int form);

// Whether `text` contains `pattern`, letters compared upper-cased.
bool ContainsNoCase(const wxString& pattern, const wxString& text);

}  // namespace vigil
