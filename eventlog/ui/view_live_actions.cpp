/*
 * Passes a live event's snapshot request to the registered capture function, or answers
 * kNoSnapshot when none is set.
 */
#include "eventlog/ui/view_live_actions.h"

namespace vigil {

uint8_t ViewLiveActions::RequestCapture(const EventRecord& record, uint64_t recIndex,
                                        const wxString& caption) {
  return m_capture ? m_capture(record, recIndex, caption) : kNoSnapshot;
}

}  // namespace vigil
