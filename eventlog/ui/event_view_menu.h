#pragma once
// The menu bar of an event-log or report window: the main window's menus with the
// window's close, print and print preview commands in the file menu, its font and view
// parameters in the view menu, and a tools menu of the event view's own commands (save
// as text, convert to text, the time-clock conversion, the card export and import
// format, the users' card use).
class wxMenuBar;

namespace vigil {

wxMenuBar* BuildEventViewMenuBar();

}  // namespace vigil
