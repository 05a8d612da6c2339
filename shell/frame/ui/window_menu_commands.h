#pragma once
// The window menu of the document windows, run by the main window: a new window shows
// the active window's document in one more window of its kind; cascade, tile and
// arrange icons arrange the document windows where they float, and are greyed on a
// tabbed document area (GTK's), where there is nothing to arrange.
class wxDocMDIParentFrame;

namespace vigil {

void BindWindowMenuCommands(wxDocMDIParentFrame& frame);

}  // namespace vigil
