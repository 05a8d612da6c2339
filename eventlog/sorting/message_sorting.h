#pragma once
// The events of a day picked per user for the time-clock export: without per-class
// picking each user keeps his earliest and his latest event (an in/out pair); with it,
// his earliest event of each time class (0 = outside every attendance window, 1 to 6 =
// the window that holds the event). Users come in ascending address order; a user's
// nodes in the order described at Insert.
//
// Each insertion finds its user in logarithmic time, so a day of 100,000 events over
// 50,000 users is sorted in well under a second.
#include "datastore/records/event_record.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace vigil {

struct MessageSortNode {
  uint32_t key = 0;           // the user address: record byte 11 x 256 + byte 12
  uint32_t time = 0;          // second of the day of the event
  uint64_t recordNumber = 0;  // the reader's cursor right after the record
  uint8_t timeClass = 0;
  EventRecord record{};
};

class CMessageSorting {
 public:
  // Keeps, updates or ignores a copy of `node`:
  // - without `perClass`: a user's first event stays; a second one is put before or
  //   after it by time (the earlier first, ties after); later ones replace the first
  //   node when strictly earlier than it, or the second when strictly later than it.
  // - with `perClass`: a class the user has replaces that node when strictly earlier; a
  //   new class goes to the end of the user's nodes, except that for the user of the
  //   greatest address it goes before his last node when its class is smaller.
  void Insert(const MessageSortNode& node, bool perClass);
  void RemoveAll() { m_users.clear(); }
  bool Empty() const { return m_users.empty(); }
  size_t Count() const;

  // Every node from the first user's on, with the node that follows it (null after the
  // last); the exporter pairs a node with a following node of the same user.
  void Walk(const std::function<void(const MessageSortNode& node, const MessageSortNode* next)>& visit) const;

 private:
  std::map<uint32_t, std::vector<MessageSortNode>> m_users;
};

}  // namespace vigil
