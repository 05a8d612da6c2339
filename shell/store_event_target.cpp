#include "shell/store_event_target.h"

#include "datastore/client_record_store.h"
#include "datastore/records/record_event.h"
#include "platform/message_box.h"
#include "platform/system_error.h"
#include "shell/operator_event.h"

#include <cstring>

namespace vigil {

namespace {

// The packet of the "Eventlog" insert: '~' and bytes 0 to 98 of the record.
void PacketOf(const EventRecord& record, uint8_t (&packet)[kEventPacketSize]) {
  packet[0] = '~';
  std::memcpy(packet + 1, &record, kEventPacketSize - 1);
}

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

}  // namespace

bool RecordStoreEventTarget::StoresEventsInSql() const { return m_store.m_bDbMode == 1; }

bool RecordStoreEventTarget::Insert(const EventRecord& record) {
  uint8_t packet[kEventPacketSize];
  PacketOf(record, packet);
  return m_store.InsertEventLog(packet, record.node, kOperatorEventLength);
}

bool RecordStoreEventTarget::InsertOperatorEvent(const uint8_t* packet, uint8_t operatorIndex,
                                                 uint8_t recordLength) {
  // Events kept earlier go first, so that "Eventlog" has them in the order they happened.
  WritePendingEvents();
  if (m_pending.Count() == 0) {
    if (m_store.InsertEventLog(packet, operatorIndex, recordLength)) return true;
    if (!m_store.m_odbc.IsLinkDown()) return false;
    return Keep(RecordOf(packet), "the database cannot be reached");
  }
  // Kept events are still waiting; this one goes behind them.
  return Keep(RecordOf(packet), m_store.m_odbc.IsLinkDown()
                                    ? "the database cannot be reached"
                                    : "events kept earlier could not be written either");
}

bool RecordStoreEventTarget::Keep(const EventRecord& record, const wxString& reason) {
  int error = 0;
  if (!m_pending.Keep(record, &error)) {
    ShowSystemErrorMessage(error, m_pending.Path());
    return false;
  }
  AfxMessageBox(wxString::Format("The operator event (%s, %02u:%02u:%02u) could not be written "
                                 "to \"Eventlog\": %s.\n"
                                 "It is kept in %s and written to \"Eventlog\" once the "
                                 "database takes it.",
                                 EventName(record.LOG_CODE), unsigned(record.hour),
                                 unsigned(record.minute), unsigned(record.second), reason,
                                 m_pending.Path()),
                MB_OK | MB_ICONWARNING);
  return true;
}

void RecordStoreEventTarget::WritePendingEvents() {
  if (m_pending.Count() == 0) return;
  int error = 0;
  m_pending.WriteOut([this](const EventRecord& record) { return Insert(record); }, &error);
  if (error) ShowSystemErrorMessage(error, m_pending.Path());
  m_bStalled = m_pending.Count() > 0 && !m_store.m_odbc.IsLinkDown();
}

void RecordStoreEventTarget::RetryPendingEvents() {
  if (!m_bStalled) WritePendingEvents();
}

}  // namespace vigil
