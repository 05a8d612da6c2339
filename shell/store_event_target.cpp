#include "shell/store_event_target.h"

#include "datastore/client_record_store.h"

namespace vigil {

bool RecordStoreEventTarget::StoresEventsInSql() const { return m_store.m_bDbMode == 1; }

bool RecordStoreEventTarget::InsertOperatorEvent(const uint8_t* packet, uint8_t operatorIndex,
                                                 uint8_t recordLength) {
  return m_store.InsertEventLog(packet, operatorIndex, recordLength);
}

}  // namespace vigil
