#pragma once
// The main window's menu bar and tool bar (resource 128) and the tray menu (1708), with
// their texts from the string table.
class wxMenu;
class wxMenuBar;
class wxToolBar;

namespace vigil {

wxMenuBar* BuildMainMenuBar();
void FillMainToolBar(wxToolBar* toolBar);
wxMenu* BuildTrayMenu();

}  // namespace vigil
