#pragma once
// The program's printer set-up: the printer, paper and orientation that the print
// set-up command chose. One copy serves every printout of the program (event and report
// lists, floor plans, QR codes): a print starts from it, and what a print dialog chose
// is kept in it for the next print. It lives until the toolkit shuts down.
#include <wx/cmndata.h>

namespace vigil {

wxPrintData& SharedPrintData();

}  // namespace vigil
