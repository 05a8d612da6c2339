#pragma once
// Printing an event or report window: its list, font, column titles and widths and the
// document's title as a printout, on the default printer or one the caller gives.
#include "eventlog/report/ui/event_list_printout.h"

namespace vigil {

class CMsgView;

// What the printout of `view` shows, with the header settings of the profile.
EventListPrintSource PrintSourceOf(const CMsgView& view);

// Prints `view` on `printer` (with the print dialog when `prompt`); false when nothing
// was printed (an empty list, a cancelled dialog, a failure, which is reported).
bool PrintView(const CMsgView& view, wxPrinterBase& printer, bool prompt);

}  // namespace vigil
