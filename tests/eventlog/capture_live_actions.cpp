/*
 * Forwards snapshot requests to the test's registered function, or answers kNoSnapshot when none
 * is set.
 */
#include "capture_live_actions.h"

namespace vigil::test {

uint8_t CaptureOnlyLiveActions::RequestCapture(const EventRecord& record, uint64_t recIndex,
                                        const wxString& caption) {
  return m_capture ? m_capture(record, recIndex, caption) : kNoSnapshot;
}

}  // namespace vigil::test
