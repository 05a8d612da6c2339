#pragma once
// Printing a user's QR code: one page with the code as a square across the page's width
// (25 pixels from the left and top edges) and the user's name under it.
#include "datastore/records/record_user.h"

#include <wx/image.h>
#include <wx/string.h>

class wxPrinterBase;
class wxWindow;

namespace vigil {

// Prints `image` with `caption` as one page named `documentName` on `printer` without
// a dialog. False after showing "No printer found!" when the printer cannot print (with
// no dialog, a print that ends without printing found no printer: nobody cancelled it).
bool PrintQrImage(wxPrinterBase& printer, wxWindow* parent, const wxImage& image, const wxString& caption,
                  const wxString& documentName);

// The QR code of `user`'s card at `address` with his name, on `printer`, as a document
// named with the path of the print picture ("Files"/"PopGra" followed by
// "QRPrn_%04d.jpg"). An unencodable card number shows "Error loading bitmap!" and
// prints nothing.
bool PrintUserQrCode(wxPrinterBase& printer, wxWindow* parent, int address, const UserRecord& user, bool abaNumber);

// The same on the system's printer named `printerName` (the default printer, looked up
// before: widgets/default_printer.h) with its default paper (not the program's print
// set-up), without a dialog. No name (no printer found): "No printer found!", nothing
// printed.
bool PrintUserQrCodeOnPrinter(const wxString& printerName, wxWindow* parent, int address, const UserRecord& user,
                              bool abaNumber);

}  // namespace vigil
