#pragma once
// The tip that a tool-bar button shows for the menu command it stands for: the menu
// item's text as the menu shows it, without its keyboard mnemonic or accelerator.
#include <wx/string.h>

namespace vigil {

// `menuText` without what follows a tab (the accelerator), without a mnemonic group
// "(&X)" or "[&X]" (a Chinese label names its key apart from its words), without the
// other "&" marks ("&&" stands for one "&"), and without blanks at either end:
// "統計報表(&S)\tCtrl+S" gives "統計報表", "&Print" gives "Print".
wxString MenuTipText(const wxString& menuText);

}  // namespace vigil
