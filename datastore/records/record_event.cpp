/*
 * Turns the raw bytes of an event packet into an Eventlog row and then into the text of its INSERT
 * statement. MakeEventLogRow uses the record length, controller type and log type to decide which
 * bytes hold the card number, user address, pay part and log number; FormatEventLogInsert then
 * works from the row alone. One helper repairs date parts in place, and both date builders fall
 * back to the current local time when it reports failure. Nothing here keeps state between calls.
 */
#include "datastore/records/record_event.h"

#include <cstring>

namespace vigil {

namespace {

// Joins four bytes from any offsets, `a` being the most significant, because the bytes of a card
// number are not contiguous. The casts come before the shifts so that a first byte of 0x80 or more
// is not shifted into the sign bit of an int.
uint32_t Be32(const uint8_t* p, int a, int b, int c, int d) {
  return uint32_t(p[a]) << 24 | uint32_t(p[b]) << 16 | uint32_t(p[c]) << 8 | uint32_t(p[d]);
}

int Be16(const uint8_t* p, int at) { return int(p[at]) << 8 | int(p[at + 1]); }

// Controller types whose 32-byte records carry a 32-bit card number and a pay part.
bool IsShortCardType32(uint8_t type) {
  switch (type) {
    case 7: case 8: case 12: case 13: case 15: case 17: case 19: return true;
    default: return false;
  }
}

// Controller types whose 29-byte records carry a pay part but no event number.
bool IsPayType29(uint8_t type) {
  switch (type) {
    case 9: case 10: case 11: case 16: case 18: case 20: case 21: case 22: return true;
    default: return false;
  }
}

}  // namespace

bool CorrectDateTimeParts(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  if (year < 1900 || year > 2200) year = 2019;
  if (month > 12 || month < 2) month = 1;
  if (day > 31 || day < 1) day = 1;
  if (hour > 23) hour = 0;
  if (minute > 59) minute = 0;
  if (second > 59) second = 0;
  // Negative times pass the upper limits above and are rejected here. Year and month are already
  // in range, so month - 1 is a valid zero-based month; 31 April fails because 31 > 30.
  return hour >= 0 && minute >= 0 && second >= 0 &&
         day <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year);
}

wxDateTime& MakeValidDateTime(wxDateTime& out, int year, int month, int day, int hour,
                              int minute, int second) {
  if (CorrectDateTimeParts(year, month, day, hour, minute, second))
    out.Set(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year,
            static_cast<wxDateTime::wxDateTime_t>(hour),
            static_cast<wxDateTime::wxDateTime_t>(minute),
            static_cast<wxDateTime::wxDateTime_t>(second), 0);
  else
    out = wxDateTime::Now();
  return out;
}

DateTimeParts ValidDateTimeParts(int year, int month, int day, int hour, int minute, int second) {
  if (CorrectDateTimeParts(year, month, day, hour, minute, second)) return {year, month, day, hour, minute, second};
  const wxDateTime::Tm now = wxDateTime::Now().GetTm();
  // wxDateTime counts months from 0, the parts from 1.
  return {now.year, now.mon + 1, now.mday, now.hour, now.min, now.sec};
}

uint64_t GetEventCardUid(const uint8_t* p, uint8_t ctlType) {
  const uint8_t length = p[1];
  if (length < 23) return Be32(p, 18, 19, 12, 13);
  const uint64_t low = Be32(p, 18, 19, 22, 23);
  const bool wide = length == 29 || (length == 32 && !IsShortCardType32(ctlType));
  if (!wide) return low;
  // Bytes 26-27 are the top 16 bits, 24-25 the next. The cast must precede the shift, as a 32-bit
  // value cannot be shifted by 32.
  return uint64_t(Be32(p, 26, 27, 24, 25)) << 32 | low;
}

bool EventCodeHasUser(uint8_t code) {
  switch (code) {
    case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
    case 14: case 15: case 18: case 19: case 21: case 22: case 23: case 28: case 30:
    case 33: case 34: case 39: case 40: case 48: case 49:
      return true;
    default:
      return false;
  }
}

EventLogRow MakeEventLogRow(const uint8_t* p, uint8_t node, uint8_t ctlType) {
  EventLogRow row;
  row.tagUid = GetEventCardUid(p, ctlType);
  row.logType = p[99];
  // Log type 0 takes the node from the argument and the user address from byte 97; for other types
  // byte 97 is the node.
  if (row.logType == 0) {
    row.ctlNode = node;
    row.userAddr = p[97];
  } else {
    row.ctlNode = p[97];
    row.userAddr = EventCodeHasUser(p[2]) ? Be16(p, 12) : 0;
  }
  const uint8_t length = p[1];
  // A 29- or 32-byte record of a type outside these lists leaves pay, balance and log number at 0,
  // as do lengths up to 23.
  if ((length == 29 && IsPayType29(ctlType)) || (length == 32 && IsShortCardType32(ctlType))) {
    row.pay = Be16(p, 24);
    row.balance = Be16(p, 26);
  } else if (length > 23 && length != 29 && length != 32) {
    row.pay = Be16(p, 24);
    row.balance = Be16(p, 26);
    row.logNumber = Be32(p, 28, 29, 30, 31);
  }
  // The year byte gives 2000 to 2255, so a byte above 200 ends up as 2019.
  row.time = ValidDateTimeParts(p[10] + 2000, p[9], p[8], p[6], p[5], p[4]);
  row.ctlType = ctlType;
  row.subNode = p[11];
  row.doorNo = p[20];
  row.logCode = p[2];
  row.subCode = p[14];
  row.subFunc = p[15];
  row.extCode = p[16];
  row.level = p[17];
  row.logLen = length;
  std::memcpy(row.buffer, p + 11, sizeof row.buffer);
  row.logImage = p[94];
  row.areaCode = p[93];
  return row;
}

wxString FormatEventLogInsert(const EventLogRow& row) {
  auto bin = [](const wxString& hex) { return "0x" + hex; };
  auto byte = [&bin](uint8_t v) { return bin(wxString::Format("%02X", unsigned(v))); };
  wxString buffer;
  for (uint8_t b : row.buffer) buffer += wxString::Format("%02X", unsigned(b));
  wxString sql =
      "INSERT INTO Eventlog ( TM_EVENT, CTL_TYPE, CTL_NODE, SUB_NODE, DOORNO, LOG_CODE, "
      "LOG_SUBCODE, LOG_SUBFUNC, LOG_EXTCODE, LOG_LEVEL, LOG_NUMBER, USER_ADDR, TAG_UID, "
      "TAG_PAY, TAG_BALANCE, LOG_LEN, LOG_BUFFER, LOG_TYPE, LOG_IMAGE, LOG_FLAG, AREA_CODE ) "
      "VALUES ( ";
  const DateTimeParts& t = row.time;
  sql += wxString::Format("'%04d-%02d-%02d %02d:%02d:%02d', ", t.year, t.month, t.day, t.hour, t.minute, t.second);
  // Values are matched to columns by position, so this order must follow CTL_TYPE to LOG_LEVEL in
  // the list above.
  for (uint8_t v : {row.ctlType, row.ctlNode, row.subNode, row.doorNo, row.logCode, row.subCode,
                    row.subFunc, row.extCode, row.level})
    sql += byte(v) + ", ";
  sql += bin(wxString::Format("%08X", row.logNumber)) + ", ";
  // The card number is written as signed: with bit 63 set it comes out negative, all 64 bits set
  // giving -1.
  sql += wxString::Format("%d, %lld, %d, %d, ", row.userAddr,
                          static_cast<long long>(row.tagUid), row.pay, row.balance);
  sql += byte(row.logLen) + ", " + bin(buffer) + ", " + byte(row.logType) + ", " +
         byte(row.logImage) + ", " + bin("0000") + ", ";
  sql += wxString::Format("%d );", row.areaCode);
  return sql;
}

}  // namespace vigil
