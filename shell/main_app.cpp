// The client program's entry point: the application object does the rest.
#include "eventlog/event_log_app.h"
#include "shell/client_app.h"

namespace {
// The event-log windows register their template and day roll-over before the start.
const bool g_eventLogWindowsRegistered = (vigil::RegisterEventLogWindows(), true);
}  // namespace

wxIMPLEMENT_APP(vigil::CClientApp);
