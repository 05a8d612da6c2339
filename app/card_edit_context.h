#pragma once
// The program's context for the user and card editor: the application's record store,
// the card-number form, the operator's level and rights, the operator log, the area
// names of the network table and the maker's help links.
#include "access/user/editor/ui/card_edit.h"

namespace vigil {

CardEditContext MakeCardEditContext(wxWindow* mainWindow);

}  // namespace vigil
