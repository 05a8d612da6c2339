#pragma once
// Binds the main window's commands of the tools that live beside the shell: controller
// control and monitoring, the door-name and door-group editors, and the download to the
// controllers. The program registers it with the application object; tests that drive
// a main window call it the same way.
namespace vigil {

class CMainFrame;

void BindToolCommands(CMainFrame& frame);

}  // namespace vigil
