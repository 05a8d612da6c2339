#pragma once
// Opening an address (a web page, a file) with the desktop's own handler for it, through
// xdg-open, without waiting for the program that then shows it.
#include <wx/string.h>

#include <functional>

namespace vigil {

// Hands `address` to xdg-open. `done` runs later on the UI thread with an empty text
// when the handler took the address, or with the reason it did not.
void OpenWithDesktop(const wxString& address, std::function<void(const wxString& error)> done);

}  // namespace vigil
