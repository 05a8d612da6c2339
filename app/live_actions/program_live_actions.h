#pragma once
// The live actions of the program's event lists: the snapshot through the open picture
// window; the card editor, the guests and daily counters, the pop-up floor plan, the
// parking monitor, the mails and notices of the event; then its sound or tray pop-up
// and the confirmations of its alarm and error classes.
#include "app/live_actions/live_actions_context.h"
#include "eventlog/decode/event_live_actions.h"

namespace vigil {

class ProgramLiveActions : public EventLiveActions {
 public:
  explicit ProgramLiveActions(LiveActionsContext context) : m_context(std::move(context)) {}

  uint8_t RequestCapture(const EventRecord& record, uint64_t recIndex,
                         const wxString& caption) override;
  void OnEventDecoded(const LiveEvent& event) override;
  void OnRowFinished(const LiveEvent& event) override;

 private:
  LiveActionsContext m_context;
};

}  // namespace vigil
