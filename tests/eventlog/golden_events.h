#pragma once
// The events of the golden day: one or more records of every code group and of the
// message path, in time order, as the server would write them on 2026-03-07.
#include "datastore/records/event_record.h"

#include <string>
#include <vector>

namespace vigil::test {

struct GoldenEvent {
  EventRecord record;
  bool storableInSql;  // false for records "Eventlog" cannot hold (index 0, no valid time)
};

std::vector<GoldenEvent> GoldenEvents();

// Writes every golden event, in order, as the day file "20260307.msg" of `folder`.
void WriteGoldenDayFile(const std::string& folder);

}  // namespace vigil::test
