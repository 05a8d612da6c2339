#pragma once
// Where a list's rows can read their events again when their texts are made: the day
// file they were read from. A list keeps a row as its place in the source instead of a
// copy of the record, so a day of a million events costs a few bytes a row.
#include "datastore/records/event_record.h"

#include <cstdint>
#include <memory>

namespace vigil {

class EventRecordSource {
 public:
  virtual ~EventRecordSource() = default;
  // Reads record `position` as the reader handed it out, from the file as it is now;
  // false when the file no longer holds it (cut short under the list). Rows made
  // together in one pass (`pass` a number from NewReadPass) may share what one read of
  // the file gave; pass 0 shares nothing. What stands at a place can be another record
  // than the one listed there (the file rewritten since): the caller knows its record.
  virtual bool ReadRecord(uint64_t position, uint64_t pass, EventRecord& record) const = 0;
};

// A number for a pass over many rows, never 0 and never given out before.
uint64_t NewReadPass();

// A record's place: its source and its position there; no source when it has none.
struct EventRecordPlace {
  std::shared_ptr<const EventRecordSource> source;
  uint64_t position = 0;
};

}  // namespace vigil
