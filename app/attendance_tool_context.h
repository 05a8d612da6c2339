#pragma once
// The program's context for the work-time tools (weekly and monthly shifts): the
// application's record store, the operator's level against the work-time entry of the
// operation access table, and the maker's help links.
#include "access/common/access_tool_window.h"

namespace vigil {

AccessToolContext MakeWorkTimeToolContext(wxWindow* mainWindow);

}  // namespace vigil
