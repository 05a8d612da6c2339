#pragma once
// What the operator does in the reader card data dialog, for tests that drive it.
#include <wx/dialog.h>

namespace vigil::test {

// Chooses controller kind `kind` (0 to 9), as a click on its radio button does.
void ChooseCardDataKind(wxDialog& dialog, int kind);

}  // namespace vigil::test
