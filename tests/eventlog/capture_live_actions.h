#pragma once
// Live actions for tests of the event windows: a snapshot request goes to the capture
// the test registers; nothing else of a live event is raised.
#include "eventlog/decode/event_live_actions.h"

#include <functional>

namespace vigil::test {

// The picture window's capture request: the mark byte, or kNoSnapshot.
using CaptureRequestFn =
    std::function<uint8_t(const EventRecord& record, uint64_t recIndex, const wxString& caption)>;

class CaptureOnlyLiveActions : public EventLiveActions {
 public:
  // An empty function: no picture window is open.
  void SetCaptureRequest(CaptureRequestFn capture) { m_capture = std::move(capture); }

  uint8_t RequestCapture(const EventRecord& record, uint64_t recIndex,
                         const wxString& caption) override;
  void OnEventDecoded(const LiveEvent&) override {}
  void OnRowFinished(const LiveEvent&) override {}

 private:
  CaptureRequestFn m_capture;
};

}  // namespace vigil::test
