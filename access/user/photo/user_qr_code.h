#pragma once
// A user's QR code: its text from the card number, the kept file "QRCode%04d.jpg" in
// the picture folder, and the mail that sends that file to the user.
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <functional>

namespace vigil {

// The QR text of the user's card (bits 0-31): "QRCo10A%010u." of the 32-bit number
// with `abaNumber`, else "QRCo55W%05u%05u." of site and code.
wxString UserQrText(const UserRecord& user, bool abaNumber);

// The card as the QR mail names it: the 32-bit number with `abaNumber`, else the site
// text followed directly by the code text.
wxString QrMailCardText(const UserRecord& user, bool abaNumber);

// Sends one mail with the stored account and shows why when it fails: 0 when the
// server accepted it (the application's SendMail).
using SendMailFn = std::function<int(const wxString& subject, const wxString& text, const wxString& recipient,
                                     const wxString& copyTo, const wxString& attachment)>;

struct UserQrCodeSettings {
  wxString pictureFolder;   // "Files"/"PopGra", ending in its separator
  bool abaNumber = false;   // "Settings"/"ABA_NUM"
  bool mailQrCode = false;  // "Settings"/"SEND_QRCODE_EMAIL"
  SendMailFn sendMail;
};

// The settings as the profile holds them: "Files"/"PopGra" and "Settings"/
// "SEND_QRCODE_EMAIL" (default 0).
UserQrCodeSettings QrCodeSettingsFromProfile(bool abaNumber, SendMailFn sendMail);

enum class QrCodeFileResult {
  kWritten,        // the file is written; no mail was due
  kMailed,         // the file is written and the mail went out
  kMailFailed,     // the file is written; the mail failed (the sender showed why)
  kNotEncodable,   // the text does not fit a QR symbol: no file
  kNotWritten,     // the file could not be written (shown)
};

// Writes the user's QR code file "QRCode%04d.jpg" into the picture folder (`path`
// receives its path) and, when the settings ask for it and the user has an e-mail
// address, mails it: subject "QR Code %04d", text "%04d:%s  (%s)" (address, name, card).
QrCodeFileResult WriteUserQrCodeFile(int address, const UserRecord& user, const UserQrCodeSettings& settings,
                                     wxString& path);

}  // namespace vigil
