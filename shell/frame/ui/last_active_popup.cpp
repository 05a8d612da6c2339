#include "shell/frame/ui/last_active_popup.h"

namespace vigil {

LastActivePopup::LastActivePopup(const wxTopLevelWindow& owner) : m_owner(owner) {
  wxEvtHandler::AddFilter(this);
}

LastActivePopup::~LastActivePopup() { wxEvtHandler::RemoveFilter(this); }

wxTopLevelWindow* LastActivePopup::Find() const {
  wxTopLevelWindow* window = m_last.get();
  return window && window->IsShown() && !window->IsBeingDeleted() ? window : nullptr;
}

int LastActivePopup::FilterEvent(wxEvent& event) {
  if (event.GetEventType() == wxEVT_ACTIVATE && static_cast<wxActivateEvent&>(event).GetActive()) {
    // The documents' child frames are tabs of the main window, not windows of their own.
    auto* window = wxDynamicCast(event.GetEventObject(), wxTopLevelWindow);
    if (window && window->IsTopLevel() && window != &m_owner) m_last = window;
  }
  return Event_Skip;
}

}  // namespace vigil
