#pragma once
// The program's context for an access-rule tool: the application's record store, the
// area names of the network table, the operator's level against the tool's entry of the
// operation access table, and the maker's help links.
#include "access/common/access_tool_windows.h"

namespace vigil {

AccessToolContext MakeAccessToolContext(AccessTool tool, wxWindow* mainWindow);

// The per-lift floor editor's links to its manual and FAQ list, wherever it is opened.
ToolHelpLinks LiftFloorsHelpLinks();

}  // namespace vigil
