#pragma once
// The document template of the event-log windows (130: CMsgDoc, CMsgFrame, CMsgView,
// extension ".msg") and the day roll-over of the one-day windows.
#include <wx/string.h>

#include <functional>

class wxDocManager;
class wxDocTemplate;

namespace vigil {

wxDocTemplate* CreateEventLogTemplate(wxDocManager& manager);

// The walk of the open event-log documents at a new day, once no dialog or other wait is
// under way: every one-day document of another path is closed (once the current event
// has been handled, and a list that is reading today's events once that reading has
// ended); the walk stops at
// the first one-day document that already has `dayPath`. When none has it,
// `beforeOpen` runs (it sets the report mode to one day) and `dayPath` opens.
void RollEventLogsOver(wxDocTemplate& eventLogTemplate, const wxString& dayPath,
                       const std::function<void()>& beforeOpen);

}  // namespace vigil
