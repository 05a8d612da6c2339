#pragma once
// The live actions of the event windows as far as they exist: a snapshot request goes
// to the picture window when one has registered its capture; the sounds, pop-ups,
// mails and confirmations of a live event are not raised here.
#include "eventlog/decode/event_live_actions.h"

#include <functional>

namespace vigil {

// The picture window's capture request: the mark byte, or kNoSnapshot.
using CaptureRequestFn =
    std::function<uint8_t(const EventRecord& record, uint64_t recIndex, const wxString& caption)>;

class ViewLiveActions : public EventLiveActions {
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

}  // namespace vigil
