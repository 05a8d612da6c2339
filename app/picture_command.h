#pragma once
// The main window's pictures command: the camera window, one at a time (a second
// command brings it to the front), over the cameras of the profile and the program's
// event pictures. After opening it the main window waits a second, drawn, before it
// takes the next command.
namespace vigil {

class CMainFrame;

void BindPictureCommand(CMainFrame& frame);

}  // namespace vigil
