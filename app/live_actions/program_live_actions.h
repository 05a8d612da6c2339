#pragma once
// The live actions of the program's event lists: the snapshot through the open picture
// window; the card editor, the guests and daily counters, the pop-up floor plan, the
// parking monitor, the mails and notices of the event; then its sound or tray pop-up
// and the confirmations of its alarm and error classes.
#include "app/live_actions/live_actions_context.h"
#include "eventlog/decode/event_live_actions.h"
#include "link/control/event_confirmation.h"

#include <wx/string.h>

#include <cstdint>

namespace vigil {

class ProgramLiveActions : public EventLiveActions {
 public:
  explicit ProgramLiveActions(LiveActionsContext context) : m_context(std::move(context)) {}

  uint8_t RequestCapture(const EventRecord& record, uint64_t recIndex,
                         const wxString& caption) override;
  void OnEventDecoded(const LiveEvent& event) override;
  void OnRowFinished(const LiveEvent& event) override;

 private:
  // What every finished row reads of the settings: the sound folder and the
  // confirmations. A burst finishes thousands of rows a second, so they are read again
  // only when a profile has changed since they were read.
  struct RowSettings {
    wxString soundFolder;
    ConfirmationSettings confirmations;
  };
  const RowSettings& CurrentRowSettings();

  LiveActionsContext m_context;
  RowSettings m_rowSettings;
  uint64_t m_rowSettingsChanges = UINT64_MAX;
};

}  // namespace vigil
