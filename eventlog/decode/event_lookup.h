#pragma once
// What the event decoder reads of the installation's stored data: users, door names,
// door groups, I/O point names, the network table's names and families, and the
// operator accounts. The record store, the network table and the operator accounts
// answer it in the program; tests answer it from data of their own.
#include "datastore/records/record_door_group.h"
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace vigil {

constexpr size_t kAreaDoorGroupSize = 514;

class EventLookup {
 public:
  virtual ~EventLookup() = default;

  // The user's record; false (the caller then uses a zeroed record) when the address is
  // not below the user capacity or the record cannot be read.
  [[nodiscard]] virtual bool ReadUserRecord(int address, UserRecord& rec) = 0;
  // The user's record as ReadUserRecord reads it, handed out where the lookup holds it
  // rather than copied: valid until the next call on the lookup. Null where
  // ReadUserRecord returns false. By default it is read into a record the lookup keeps.
  virtual const UserRecord* FindUserRecord(int address);
  // Hands `visit` every address from 0 to count - 1 in order with its record, for work
  // over the whole user table; the record store walks the table in blocks instead of
  // one read per user. An address whose record cannot be read is skipped. False when
  // the walk stopped on a failed read.
  using UserVisitor = std::function<void(int address, const UserRecord& rec)>;
  virtual bool ForEachUser(int count, const UserVisitor& visit);
  // Many rows are about to be made together (a save, a print, a sorted list or a report
  // filled): until the matching EndUserBatch, ReadUserRecord may answer for addresses
  // `first` to `last` from range reads of the user table, a stretch of it read when the
  // first of its users is asked for. Batches nest; by default every user is read alone.
  virtual void BeginUserBatch(int /*first*/, int /*last*/) {}
  virtual void EndUserBatch() {}
  // Within a batch: the users of `addresses` are about to be asked for (the rows of a
  // block of today's list), read together now, only them, rather than the stretches of
  // the table they lie in. A user it did not read is read as before when asked for. By
  // default nothing is read ahead.
  virtual void HoldUsers(const std::vector<int>& /*addresses*/) {}
  // A round of rows made together (what today's list reads in one go, a report filled,
  // a batch of user reads): the names of doors and I/O points read in it may be kept
  // until the matching EndNameRound, and each round reads them anew. Rounds nest; by
  // default nothing is kept.
  virtual void BeginNameRound() {}
  virtual void EndNameRound() {}
  // The door's name (at most 22 characters) appended to `out`; nothing when unnamed.
  // The rows append the names they show into their own texts, with no string made
  // for each.
  virtual void AppendDoorName(uint8_t area, uint8_t door, wxString& out) = 0;
  wxString GetDoorName(uint8_t area, uint8_t door);
  // The door-group record of `group`; null when there is none.
  virtual const AreaDoorGroupRecord* GetAreaDoorGroup(uint8_t group) = 0;
  // The stored name of I/O point `point` (0 to 1023) of a controller; false when none.
  virtual bool GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name) = 0;
  // From the network table; the area's name is appended as the door's is.
  virtual void AppendAreaName(uint8_t area, wxString& out) = 0;
  wxString GetAreaName(uint8_t area);
  virtual wxString GetNodeName(uint8_t area, uint8_t node) = 0;
  virtual uint8_t GetNodeFamily(uint8_t area, uint8_t node) = 0;
  // The name of operator account `index`; empty when there is no such account.
  virtual wxString GetOperatorName(int index) = 0;

 private:
  UserRecord m_found{};  // the last record FindUserRecord read
};

// A name round (EventLookup::BeginNameRound) for as long as it lives; none without a
// lookup.
class NameRound {
 public:
  explicit NameRound(EventLookup* lookup) : m_lookup(lookup) {
    if (m_lookup) m_lookup->BeginNameRound();
  }
  ~NameRound() {
    if (m_lookup) m_lookup->EndNameRound();
  }
  NameRound(const NameRound&) = delete;
  NameRound& operator=(const NameRound&) = delete;

 private:
  EventLookup* m_lookup;
};

// A batch of user reads (EventLookup::BeginUserBatch) for as long as it lives, which is
// a name round too; none without a lookup.
class UserBatch {
 public:
  explicit UserBatch(EventLookup* lookup, int first = 0, int last = INT_MAX) : m_lookup(lookup) {
    if (m_lookup) {
      m_lookup->BeginNameRound();
      m_lookup->BeginUserBatch(first, last);
    }
  }
  ~UserBatch() {
    if (m_lookup) {
      m_lookup->EndUserBatch();
      m_lookup->EndNameRound();
    }
  }
  UserBatch(const UserBatch&) = delete;
  UserBatch& operator=(const UserBatch&) = delete;

 private:
  EventLookup* m_lookup;
};

}  // namespace vigil
