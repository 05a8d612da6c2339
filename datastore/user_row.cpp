/*
 * Builds the user query and decodes one row of its result block into a UserRecord. The caller's
 * tail goes straight after the fixed column list and join, and rows are then read by index.
 * Decoding lays the columns over a blank record, so a NULL column ends as either the blank value
 * or a default set here.
 */
#include "datastore/user_row.h"

#include "platform/utf16_field.h"

namespace vigil {

namespace {

// Result columns, in the order of the select list below.
enum UserColumn {
  // A column inserted in the select list alone would shift every later value into the wrong field.
  kAlias, kName, kEmployId, kCitizenId, kCarPlate, kTel1, kTel2, kEmail, kPostAddress,
  kAccFlags, kAccMode, kAccLevel, kPinCode, kTimeZone, kDoorGroup, kDep1, kDep2, kDutyGroup,
  kGender, kBeginDate, kEndDate, kBirthday, kAddress, kTagRow, kTag64,
};

constexpr const char* kSelectUsers =
    "SELECT u.ALIAS, u.NAME_FIRST, u.EMPLOY_ID, u.CITIZEN_ID, u.CAR_PLATE, u.TEL_1, u.TEL_2, "
    "u.EMAIL, u.POST_ADDRESS, u.ACC_FLAGS, u.ACC_MODE, u.ACC_LEVEL, u.PIN_CODE, u.TIME_ZONE, "
    "u.DOOR_GRP, u.DEP_ID1, u.DEP_ID2, u.DUTYGRP_ID, u.GENDER_ID, u.BEGIN_DATE, u.END_DATE, "
    "u.BIRTHDAY, u.ADDR_of_CTL, t.fid, t.TAG64 "
    // A user without a first tag (NULL) looks for tag row 0, as a stored 0 does.
    "FROM Tbl_users_profile u LEFT JOIN Tbl_Tags_UID t ON t.fid = COALESCE(u.TAG1_IDX, 0) ";

}  // namespace

wxString UserRowQuery(const char* tail) { return wxString(kSelectUsers) + tail; }

bool UserRowAddress(const BlockCells& cells, int row, int64_t& address) {
  return cells.IntAt(row, kAddress, address);
}

void LoadUserRow(const BlockCells& cells, int row, UserRecord& rec) {
  // The caller may pass a record that still holds another user; columns skipped below would
  // otherwise keep that user's values.
  FillBlankUserRecord(rec);
  wxString text;
  auto loadText = [&](int column, auto& field) {
    if (cells.TextAt(row, column, text)) StoreU16Field(field, text);
  };
  loadText(kAlias, rec.alias);
  loadText(kName, rec.name);
  loadText(kEmployId, rec.employId);
  loadText(kCitizenId, rec.citizenId);
  loadText(kCarPlate, rec.carPlate);
  loadText(kTel1, rec.tel1);
  loadText(kTel2, rec.tel2);
  loadText(kEmail, rec.email);
  loadText(kPostAddress, rec.postAddress);

  int64_t v = 0;
  uint8_t flags[2] = {0, 0};
  cells.BytesAt(row, kAccFlags, flags, 2);
  const int64_t mode = cells.IntAt(row, kAccMode, v) ? v : 0;
  // The mode goes into bits 6 and 7, over the first flag byte: mode 2 with flags 0x05 gives 0x85.
  rec.accMode = static_cast<uint8_t>((mode << 6) | flags[0]);
  rec.accFlags2 = flags[1];
  rec.accLevel = static_cast<uint8_t>(cells.IntAt(row, kAccLevel, v) ? v : 0);
  rec.pinCode = static_cast<uint32_t>(cells.IntAt(row, kPinCode, v) ? v : 0);
  // The low 16 bits of the PIN: 123456 (0x1E240) gives 57920.
  rec.pinLow = static_cast<uint16_t>(rec.pinCode);
  rec.timeZone = static_cast<uint8_t>(cells.IntAt(row, kTimeZone, v) ? v : 0);
  rec.doorGroup = static_cast<uint8_t>(cells.IntAt(row, kDoorGroup, v) ? v : 0);
  // From here a NULL keeps the blank record's value instead of becoming 0.
  if (cells.IntAt(row, kDep1, v)) rec.dep1 = static_cast<uint8_t>(v);
  if (cells.IntAt(row, kDep2, v)) rec.dep2 = static_cast<uint8_t>(v);
  if (cells.IntAt(row, kDutyGroup, v)) rec.dutyGroup = static_cast<uint8_t>(v);
  if (cells.IntAt(row, kGender, v)) rec.gender = static_cast<uint8_t>(v);

  int y = 2000, m = 1, d = 1;
  // The three dates share y, m and d, so a failed read sets all three again rather than passing on
  // the previous date.
  if (!cells.DateAt(row, kBeginDate, y, m, d)) y = 2000, m = 1, d = 1;
  rec.beginYear = static_cast<uint16_t>(y), rec.beginMonth = static_cast<uint8_t>(m),
  rec.beginDay = static_cast<uint8_t>(d);
  if (!cells.DateAt(row, kEndDate, y, m, d)) y = 2099, m = 12, d = 31;
  rec.endYear = static_cast<uint16_t>(y), rec.endMonth = static_cast<uint8_t>(m),
  rec.endDay = static_cast<uint8_t>(d);
  if (!cells.DateAt(row, kBirthday, y, m, d)) y = 2000, m = 1, d = 1;
  // Each part is corrected alone: 1890-05-12 becomes 2000-05-12.
  if (y > 2100 || y < 1900) y = 2000;
  if (m < 1 || m > 12) m = 1;
  if (d < 1 || d > 31) d = 1;
  rec.birthYear = static_cast<uint16_t>(y), rec.birthMonth = static_cast<uint8_t>(m),
  rec.birthDay = static_cast<uint8_t>(d);

  uint64_t card = 0;
  int64_t tagRow = 0;
  // A NULL fid means the join matched no tag row. A matched row without a TAG64 value leaves the
  // blank record's card number.
  if (!cells.IntAt(row, kTagRow, tagRow))
    SetUserCardNumber(rec, ~uint64_t(0));
  else if (cells.UIntAt(row, kTag64, card))
    SetUserCardNumber(rec, card);
}

}  // namespace vigil
