#pragma once
// Operator events in SQL mode go through the record store's "Eventlog" insert. While the
// database cannot be reached they are kept in a queue file (pending_operator_events.h),
// the operator is told so, and they are written, oldest first, once it is back.
#include "shell/login/login_accounts.h"
#include "shell/pending_operator_events.h"

#include <wx/string.h>

#include <cstddef>

namespace vigil {

class CClientRecordStore;

class RecordStoreEventTarget : public OperatorEventStore {
 public:
  explicit RecordStoreEventTarget(CClientRecordStore& store) : m_store(store) {}
  bool StoresEventsInSql() const override;
  // Writes the kept events first, then this one. True also when the event was kept
  // (the database cannot be reached, or kept events are still waiting, so that the
  // order stays); false when the insert failed otherwise (the store has reported it)
  // or the event could not be kept (reported here).
  bool InsertOperatorEvent(const uint8_t* packet, uint8_t operatorIndex,
                           uint8_t recordLength) override;

  // The queue file; events already kept in it are written by the next write.
  void SetPendingFile(const wxString& path) { m_pending.SetPath(path); }
  size_t PendingCount() const { return m_pending.Count(); }
  // Writes the kept events, oldest first, until one fails.
  void WritePendingEvents();
  // The same for a periodic caller: nothing when none are kept, or when the last write
  // failed for another reason than an unreachable database (that error was reported;
  // the next event or an explicit write tries again).
  void RetryPendingEvents();

 private:
  bool Insert(const EventRecord& record);
  // Keeps the record and tells the operator why and where.
  bool Keep(const EventRecord& record, const wxString& reason);

  CClientRecordStore& m_store;
  PendingOperatorEvents m_pending;
  bool m_bStalled = false;
};

}  // namespace vigil
