#pragma once
// The menu bar of an event-log or report window (menu 130): a document window's menus
// with the font and view parameters in the view menu, and a tools menu of the event
// view's own commands (save
// as text, convert to text, the time-clock conversion, the card export and import
// format, the users' card use).
class wxMenuBar;

namespace vigil {

wxMenuBar* BuildEventViewMenuBar();

}  // namespace vigil
