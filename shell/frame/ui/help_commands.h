#pragma once
// The main window's help commands (the help finder, help, context help and default
// help; F1 gives help and Shift+F1 context help): the system has no help file of its
// own, so each opens the client's manual with the desktop's handler, the Chinese or the
// English edition by the system language, as the dialogs' "PDF" links do.
#include <wx/string.h>

class wxFrame;

namespace vigil {

// The address of the client's manual for the system language.
wxString ClientManualUrl();

// Binds the four commands and their keys on `frame`; an opener that fails is named to
// the operator with the address.
void BindHelpCommands(wxFrame& frame);

}  // namespace vigil
