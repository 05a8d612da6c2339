#pragma once
// Operator events in SQL mode go through the record store's "Eventlog" insert.
#include "shell/login_accounts.h"

namespace vigil {

class CClientRecordStore;

class RecordStoreEventTarget : public OperatorEventStore {
 public:
  explicit RecordStoreEventTarget(CClientRecordStore& store) : m_store(store) {}
  bool StoresEventsInSql() const override;
  bool InsertOperatorEvent(const uint8_t* packet, uint8_t operatorIndex,
                           uint8_t recordLength) override;

 private:
  CClientRecordStore& m_store;
};

}  // namespace vigil
