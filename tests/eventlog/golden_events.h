#pragma once
// The events of the golden day: one or more records of every code group and of the
// message path, in time order, as the server would write them on 2026-03-07.
#include "datastore/records/event_record.h"

#include <vector>

namespace vigil::test {

struct GoldenEvent {
  EventRecord record;
  bool storableInSql;  // false for records "Eventlog" cannot hold (index 0, no valid time)
};

std::vector<GoldenEvent> GoldenEvents();

}  // namespace vigil::test
