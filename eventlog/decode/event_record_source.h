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
  // Reads record `position` as the reader handed it out; false when it can no longer be
  // read (the file was cut short under the list).
  virtual bool ReadRecord(uint64_t position, EventRecord& record) const = 0;
};

// A record's place: its source and its position there; no source when it has none.
struct EventRecordPlace {
  std::shared_ptr<const EventRecordSource> source;
  uint64_t position = 0;
};

}  // namespace vigil
