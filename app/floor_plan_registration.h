#pragma once
// Puts the floor-plan windows into the client program: the plan template that the
// application registers at start-up (with the plans' link to the server and the
// pop-up picture table loaded), the File-menu commands that make and open plans, and
// the pop-up picture table's editor. The table is written at the program's end when it
// changed.
class wxDocManager;
class wxDocTemplate;

namespace vigil {

class CMainFrame;

void RegisterFloorPlanWindows();
// The plan template itself, made on `manager` as the application's start makes it.
wxDocTemplate* MakeFloorPlanTemplate(wxDocManager& manager);
void BindFloorPlanCommands(CMainFrame& frame);

}  // namespace vigil
