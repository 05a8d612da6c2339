#pragma once
// Puts the floor-plan windows into the client program: the plan template that the
// application registers at start-up (with the plans' link to the server and the
// pop-up picture table loaded), the File-menu commands that make and open plans, and
// the pop-up picture table's editor. The table is written at the program's end when it
// changed.
namespace vigil {

class CMainFrame;

void RegisterFloorPlanWindows();
void BindFloorPlanCommands(CMainFrame& frame);

}  // namespace vigil
