// The client program's entry point: the subsystems' windows and commands are put into
// the application object before it starts; the application object does the rest.
#include "app/event_log_registration.h"
#include "app/floor_plan_registration.h"
#include "app/server_link.h"
#include "app/tool_commands.h"
#include "shell/client_app.h"
#include "widgets/classic_scroll_bars.h"

namespace {
// The server link registers its hooks, the event-log windows their template and day
// roll-over, and the tools their main-window commands, before the start; the windows
// scroll with classic scroll bars.
const bool g_subsystemsRegistered = (vigil::widgets::UseClassicScrollBars(),
                                     vigil::RegisterServerLink(),
                                     vigil::RegisterEventLogWindows(),
                                     vigil::RegisterFloorPlanWindows(),
                                     vigil::CClientApp::SetMainFrameCommandBinder(&vigil::BindToolCommands),
                                     true);
}  // namespace

wxIMPLEMENT_APP(vigil::CClientApp);
