/*
 * Writes operator events to the database or to day files, and queues those that cannot be written
 * for now. Both entry points first try to empty the queue, then write the new event directly only
 * if nothing is left waiting; otherwise it joins the queue, which keeps the order. Keep queues an
 * event and tells the operator, so a true result means written or queued. WritePendingEvents also
 * sets m_bStalled, which decides whether RetryPendingEvents does anything.
 */
#include "shell/store_event_target.h"

#include "datastore/client_record_store.h"
#include "datastore/records/record_event.h"
#include "platform/message_box.h"
#include "platform/system_error.h"
#include "shell/operator_event.h"

#include <wx/datetime.h>

#include <cstring>

namespace vigil {

namespace {

// The packet of the "Eventlog" insert: '~' and bytes 0 to 98 of the record.
void PacketOf(const EventRecord& record, uint8_t (&packet)[kEventPacketSize]) {
  packet[0] = '~';
  std::memcpy(packet + 1, &record, kEventPacketSize - 1);
}

// Reverses PacketOf: skips the '~' and leaves the record's bytes past the packet zero.
EventRecord RecordOf(const uint8_t* packet) {
  EventRecord record{};
  std::memcpy(&record, packet + 1, kEventPacketSize - 1);
  return record;
}

wxString EventName(uint8_t code) {
  switch (code) {
    case kEventLogin:
      return "login";
    case kEventLogout:
      return "logout";
    case kEventDoorOpen:
      return "door open";
    case kEventDoorClose:
      return "door close";
    default:
      return wxString::Format("event code %u", unsigned(code));
  }
}

constexpr char kEventlogTarget[] = "\"Eventlog\"";

// The day of the event's own date; today for a record without a valid date.
wxDateTime EventDay(const EventRecord& record) {
  // The month is tested first because the day count is looked up by it. 29 February passes with
  // year 24 (2024 has 29 days) but with year 23 falls through to today.
  if (record.month >= 1 && record.month <= 12 && record.day >= 1 &&
      record.day <= wxDateTime::GetNumberOfDays(wxDateTime::Month(record.month - 1), 2000 + record.year))
    return wxDateTime(record.day, wxDateTime::Month(record.month - 1), 2000 + record.year);
  return wxDateTime::Today();
}

}  // namespace

bool RecordStoreEventTarget::StoresEventsInSql() const { return m_store.m_bDbMode == 1; }

bool RecordStoreEventTarget::Insert(const EventRecord& record) {
  uint8_t packet[kEventPacketSize];
  PacketOf(record, packet);
  // A queued event is replayed from its record alone, so the operator index comes from node and
  // the length is the fixed one.
  return m_store.InsertEventLog(packet, record.node, kOperatorEventLength);
}

bool RecordStoreEventTarget::Append(const EventRecord& record, int* error) const {
  return AppendDayFileRecord(m_eventFolder + DayFileName(EventDay(record)), record, error);
}

bool RecordStoreEventTarget::AppendOperatorEvent(const wxString& eventFolder, const EventRecord& record) {
  // Set before the queue is written, because Append builds its path from m_eventFolder.
  m_eventFolder = eventFolder;
  // Events kept earlier go first, so that the day file has them in the order they happened.
  WritePendingEvents();
  const wxString dayFile = eventFolder + DayFileName(EventDay(record));
  if (m_pending.Count() > 0) return Keep(record, dayFile, "events kept earlier could not be written either");
  int error = 0;
  if (Append(record, &error)) return true;
  return Keep(record, dayFile, SystemErrorText(error));
}

bool RecordStoreEventTarget::InsertOperatorEvent(const uint8_t* packet, uint8_t operatorIndex,
                                                 uint8_t recordLength) {
  // Events kept earlier go first, so that "Eventlog" has them in the order they happened.
  WritePendingEvents();
  if (m_pending.Count() == 0) {
    if (m_store.InsertEventLog(packet, operatorIndex, recordLength)) return true;
    // Only a lost link queues the event here; an insert that fails with the link up returns false
    // and is not queued.
    if (!m_store.m_odbc.IsLinkDown()) return false;
    return Keep(RecordOf(packet), kEventlogTarget, "the database cannot be reached");
  }
  // Kept events are still waiting; this one goes behind them.
  return Keep(RecordOf(packet), kEventlogTarget, m_store.m_odbc.IsLinkDown()
                                    ? "the database cannot be reached"
                                    : "events kept earlier could not be written either");
}

bool RecordStoreEventTarget::Keep(const EventRecord& record, const wxString& target, const wxString& reason) {
  const wxString event = wxString::Format("The operator event (%s, %02u:%02u:%02u)", EventName(record.LOG_CODE),
                                          unsigned(record.hour), unsigned(record.minute), unsigned(record.second));
  int error = 0;
  if (!m_pending.Keep(record, &error)) {
    AfxMessageBox(wxString::Format("%s could not be written to %s: %s.\nIt could not be kept in %s either: %s.\n"
                                   "The event is lost.",
                                   event, target, reason, m_pending.Path(), SystemErrorText(error)),
                  MB_OK | MB_ICONERROR);
    return false;
  }
  // The queue is written out by the mode in force at that time, so the message names the current
  // mode's destination.
  const bool sql = StoresEventsInSql();
  AfxMessageBox(wxString::Format("%s could not be written to %s: %s.\nIt is kept in %s and written to %s once %s.",
                                 event, target, reason, m_pending.Path(), sql ? kEventlogTarget : "its day file",
                                 sql ? "the database takes it" : "the file can take it"),
                MB_OK | MB_ICONWARNING);
  return true;
}

void RecordStoreEventTarget::WritePendingEvents() {
  if (m_pending.Count() == 0) return;
  int error = 0;
  if (StoresEventsInSql()) {
    m_pending.WriteOut([this](const EventRecord& record) { return Insert(record); }, &error);
  } else {
    // A day file that still cannot take an event keeps it waiting, without a message.
    m_pending.WriteOut([this](const EventRecord& record) {
      // Kept apart from the outer error, which is reported against the queue file's path.
      int appendError = 0;
      return Append(record, &appendError);
    }, &error);
  }
  if (error) ShowSystemErrorMessage(error, m_pending.Path());
  // True when events remain although the link is up: periodic calls then pause instead of
  // repeating the failing insert. With the link down it is false, so they go on trying until the
  // database is back; in file mode it is false too.
  m_bStalled = StoresEventsInSql() && m_pending.Count() > 0 && !m_store.m_odbc.IsLinkDown();
}

// A stall ends only through a direct call of WritePendingEvents, which each new operator event
// makes.
void RecordStoreEventTarget::RetryPendingEvents() {
  if (!m_bStalled) WritePendingEvents();
}

}  // namespace vigil
