#pragma once
// Printing an event or report window: its list, font, column titles and widths and the
// document's title as a printout, on the program's printer set-up or a printer the
// caller gives, and the print preview of the list.
#include "eventlog/report/ui/event_list_printout.h"

class wxFrame;

namespace vigil {

class CMsgView;

// What the printout of `view` shows, with the header settings of the profile.
EventListPrintSource PrintSourceOf(const CMsgView& view);

// Prints `view` on `printer` (with the print dialog when `prompt`).
PrintOutcome PrintView(const CMsgView& view, wxPrinterBase& printer, bool prompt);

// Prints `view` on the printer of the program's printer set-up (with the print dialog
// when `prompt`); the printer and paper a print dialog chose are kept for the next print.
PrintOutcome PrintViewOnSetUpPrinter(const CMsgView& view, bool prompt);

// The toolkit's print preview of `view` in a window of its own, on the paper of the
// program's printer set-up (its print button prints the list); null for an empty list,
// which has no page, and after a message when no preview could be made. The preview
// reads the view's rows while it is open: the view closes it when it closes.
wxFrame* PreviewView(const CMsgView& view);

}  // namespace vigil
