#pragma once
// The main window's menu bar and tool bar (resource 128) and the tray menu (1708), with
// their texts from the string table.
class wxMenu;
class wxMenuBar;
class wxString;
class wxToolBar;
class wxWindow;

namespace vigil {

wxMenuBar* BuildMainMenuBar();
// Text of the menu item in `slot` of the menu texts (string IDS_MENU_ITEM_BASE + slot).
wxString MenuItemText(int slot);
// The menu bar of a document window (menus 129 and 130): the main window's menus with
// the window's close command (and, with `saves`, save and save as) after the open
// command, print and print preview before the print set-up, the work-time command by
// its attendance name, an edit menu (undo, cut, copy, paste) after the file menu and a
// window menu (new window, cascade, tile, arrange icons) before the help menu.
wxMenuBar* BuildDocumentMenuBar(bool saves);
// Hands the close, save and save-as commands of a document window's menu bar (on
// `frame`) to the document framework, which knows them by its own ids.
void RouteDocumentFileCommands(wxWindow& frame);
void FillMainToolBar(wxToolBar* toolBar);
wxMenu* BuildTrayMenu();

}  // namespace vigil
