#pragma once
// The event helpers of the record store: a date-time built from possibly broken parts,
// the card number of an event, and the "Eventlog" row of an event packet.
//
// An event packet is 100 bytes: byte 0 is not read (operator events put "~" there),
// bytes 1 to 99 are bytes 0 to 98 of the event record (packet offset = record offset
// + 1). The record's last byte, the controller type, travels as its own argument.
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace vigil {

constexpr size_t kEventPacketSize = 100;

// Builds a valid date-time: a year outside 1900-2200 becomes 2019, a month outside 1-12
// becomes 1, a day outside 1-31 becomes 1, an hour above 23, a minute or second above
// 59 becomes 0. Parts that still make no date (31 April, a negative hour) give the
// current local time. Returns `out`.
wxDateTime& MakeValidDateTime(wxDateTime& out, int year, int month, int day, int hour,
                              int minute, int second);
// The corrections of MakeValidDateTime made in place, without a date object (callers
// that need only the parts, many times); false when the parts still make no date.
bool CorrectDateTimeParts(int& year, int& month, int& day, int& hour, int& minute, int& second);

// A date and time as its parts, bound to no time zone: what a controller's clock said.
struct DateTimeParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// The parts corrected as MakeValidDateTime corrects them, kept as they are: a date-time
// object would pass through the local zone, in which an hour is skipped the night the
// clocks go forward. Parts that still make no date give the current local time.
DateTimeParts ValidDateTimeParts(int year, int month, int day, int hour, int minute, int second);

// The 64-bit card number of an event packet, by its record length (packet byte 1) and
// the controller type.
uint64_t GetEventCardUid(const uint8_t* packet, uint8_t ctlType);

// Whether a controller event of `code` carries a user address in packet bytes 12-13.
bool EventCodeHasUser(uint8_t code);

// The values of one "Eventlog" row.
struct EventLogRow {
  DateTimeParts time;
  uint8_t ctlType = 0;
  uint8_t ctlNode = 0;
  uint8_t subNode = 0;
  uint8_t doorNo = 0;
  uint8_t logCode = 0;
  uint8_t subCode = 0;
  uint8_t subFunc = 0;
  uint8_t extCode = 0;
  uint8_t level = 0;
  uint32_t logNumber = 0;
  int userAddr = 0;
  uint64_t tagUid = 0;
  int pay = 0;
  int balance = 0;
  uint8_t logLen = 0;
  uint8_t buffer[24] = {};
  uint8_t logType = 0;
  uint8_t logImage = 0;
  int areaCode = 0;
};

// The row of a packet; `node` is the controller node argument (the operator index of
// an operator event).
EventLogRow MakeEventLogRow(const uint8_t* packet, uint8_t node, uint8_t ctlType);

// The INSERT statement of a row. Every value is a number of the packet; no text is
// carried. The byte values are written as 0x.. literals for both engines: the server
// may declare these columns as binary or as integer types, and only this form stores
// into both on MariaDB as well as on SQL Server (X'..' is refused by integer columns).
wxString FormatEventLogInsert(const EventLogRow& row);

}  // namespace vigil
