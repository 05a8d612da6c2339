#pragma once
// The time-zone editor's download of its zone table to one controller: a controller
// that keeps no zones is refused with a message; otherwise the table is stored first (a
// store that fails says so itself, and the zones are sent all the same), then each zone
// the controller keeps is sent once, a failed zone offering Retry (the same frame again)
// and Cancel (the zones after it are not sent). Every download that was not refused
// ends with the message beep, whatever its outcome.
#include "access/timezone/time_zone_text.h"
#include "datastore/client_record_store.h"
#include "link/download/controller_command.h"

#include <cstdint>
#include <functional>

namespace vigil {

enum class ZoneDownloadResult {
  kSent,          // every zone the controller keeps was accepted
  kCancelled,     // a zone failed and the operator cancelled
  kNoZones,       // the controller keeps no zones; nothing was sent
};

struct ZoneDownloadTarget {
  uint8_t area = 0;
  uint8_t node = 1;
  uint8_t family = 0;
};

struct ZoneDownloadProgress {
  std::function<void(int zoneCount)> start;  // before the first zone
  std::function<void()> step;                // once before each zone, not for a retry
};

ZoneDownloadResult DownloadZoneTable(CJsonClient& link, CClientRecordStore& store, const TimeZoneTable& zones,
                                     const ZoneDownloadTarget& target, const ZoneDownloadProgress& progress);

}  // namespace vigil
