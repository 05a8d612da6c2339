#pragma once
// The print set-up command: the toolkit's page set-up dialog (printer, paper and
// orientation) over the program's printer set-up, which keeps the choice after OK for
// every later print.
class wxWindow;

namespace vigil {

// Shows the dialog modally; true when the operator confirmed a new set-up.
bool RunPrintSetup(wxWindow* parent);

}  // namespace vigil
