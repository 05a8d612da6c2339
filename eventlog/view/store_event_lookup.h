#pragma once
// The program's answers to the event decoder's questions: users, door names, door
// groups and I/O point names from the record store, names and families from the
// network table, operator names from the operator accounts.
#include "eventlog/decode/event_lookup.h"

#include <unordered_map>
#include <vector>

namespace vigil {

class CClientRecordStore;
class CLogin;
class ZOdbcConnection;
struct AreaNodeTable;

// In SQL mode a batch of user reads (BeginUserBatch) reads its range of the user table
// in runs of kBatchRun addresses, each run in one walk the first time a user of it is
// asked for, and answers from those records until the batch ends: a batch over the
// whole table reads only the runs its rows need, and no single read holds the caller
// long. Users held ahead (HoldUsers) are read by their addresses alone and answered
// before the runs. In file mode every user is read from the kept-open file, as fast as
// from memory. I/O point names come from the names the record store keeps of
// each controller, read whole once.
class StoreEventLookup : public EventLookup {
 public:
  static constexpr int kBatchRun = 2048;

  // `network` may be null (no table loaded): names are then empty and families 0.
  StoreEventLookup(CClientRecordStore& store, ZOdbcConnection& conn, const AreaNodeTable* network,
                   const CLogin& accounts);

  bool ReadUserRecord(int address, UserRecord& rec) override;
  const UserRecord* FindUserRecord(int address) override;
  bool ForEachUser(int count, const UserVisitor& visit) override;
  void BeginUserBatch(int first, int last) override;
  void EndUserBatch() override;
  void HoldUsers(const std::vector<int>& addresses) override;
  void BeginNameRound() override;
  void EndNameRound() override;
  void AppendDoorName(uint8_t area, uint8_t door, wxString& out) override;
  const AreaDoorGroupRecord* GetAreaDoorGroup(uint8_t group) override;
  bool GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name) override;
  void AppendAreaName(uint8_t area, wxString& out) override;
  wxString GetNodeName(uint8_t area, uint8_t node) override;
  uint8_t GetNodeFamily(uint8_t area, uint8_t node) override;
  wxString GetOperatorName(int index) override;

 private:
  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  const AreaNodeTable* m_network;
  const CLogin& m_accounts;

  // The highest address + 1 that a user read reaches.
  int UserLimit() const;
  // Reads the addresses of run `run` that lie in the batch's range; false (reported) when
  // the table could not be read, and the batch's users are then read alone.
  bool ReadBatchRun(int run);
  // The user's record in the open batch (read first when needed); null when no batch
  // holds the address, and the user is then read alone.
  const UserRecord* BatchUser(int address);
  // Whether the open batch holds the user, ahead or in a run read.
  bool BatchHolds(int address) const;
  // A read of the batch failed: its users are read alone from now on (said once).
  void FailBatch(const wxString& error);

  struct BatchRun {
    int first = 0;  // the address of users[0]
    std::vector<UserRecord> users;
  };
  int m_batchDepth = 0;
  int m_batchFirst = 0, m_batchLast = -1;  // the ranges of the open batches together
  std::unordered_map<int, BatchRun> m_batchRuns;  // by address / kBatchRun
  std::unordered_map<int, UserRecord> m_heldUsers;  // read ahead, by address
  bool m_batchFailed = false;
};

}  // namespace vigil
