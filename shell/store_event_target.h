#pragma once
// Operator events go through the record store's "Eventlog" insert in SQL mode and into
// the day files of the event folder in file mode. While they cannot be written (the
// database cannot be reached, the event folder's disk is full) they are kept in a queue
// file (pending_operator_events.h), the operator is told so, and they are written,
// oldest first, once they can be.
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
  // Writes the kept events first, then appends this one to its day file in `eventFolder`.
  // True also when the event was kept (the file could not take it, or kept events are
  // still waiting); false when it could not be kept either (reported here).
  bool AppendOperatorEvent(const wxString& eventFolder, const EventRecord& record) override;

  // The queue file; events already kept in it are written by the next write.
  void SetPendingFile(const wxString& path) { m_pending.SetPath(path); }
  // The event folder whose day files take the kept events in file mode.
  void SetEventFolder(const wxString& folder) { m_eventFolder = folder; }
  size_t PendingCount() const { return m_pending.Count(); }
  // Writes the kept events, oldest first, until one fails.
  void WritePendingEvents();
  // The same for a periodic caller: nothing when none are kept, or when the last write
  // failed for another reason than an unreachable database (that error was reported;
  // the next event or an explicit write tries again). In file mode every call tries.
  void RetryPendingEvents();

 private:
  bool Insert(const EventRecord& record);
  // Appends the record to its day's file; errno in `*error` when it could not.
  bool Append(const EventRecord& record, int* error) const;
  // Keeps the record and tells the operator why it could not go to `target` and where
  // it is kept.
  bool Keep(const EventRecord& record, const wxString& target, const wxString& reason);

  CClientRecordStore& m_store;
  PendingOperatorEvents m_pending;
  wxString m_eventFolder;
  bool m_bStalled = false;
};

}  // namespace vigil
