#pragma once
// The print spooler's default-printer look-up: the desktop's default printer, or its
// first printer when none is marked the default (the one its print dialog would offer).
// The desktop's print system lists the printers of its print services as they answer; a
// service that never answers (no print server running) would hold a print without a
// dialog for ever, so the look-up answers within a time limit with what it has found.
// On the main thread.
#include <wx/string.h>

#include <chrono>
#include <functional>

namespace vigil::widgets {

// Receives the printer's name; empty when no printer was found.
using PrinterFound = std::function<void(const wxString& printer)>;
using PrinterLookup = std::function<void(std::chrono::milliseconds limit, PrinterFound found)>;

// How long a look-up waits for the print services.
constexpr std::chrono::seconds kPrinterLookupLimit{5};

// Looks for the printer; `found` is called once, from the main loop (never from inside
// this call), at the latest once `limit` has passed.
void FindDefaultPrinter(std::chrono::milliseconds limit, PrinterFound found);

// Replaces the look-up (a printing system of the tests' own); an empty one restores the
// desktop's.
void SetPrinterLookup(PrinterLookup lookup);

}  // namespace vigil::widgets
