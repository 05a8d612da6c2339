/*
 * Turns a user's card into QR text, writes it as a JPEG file and mails that file if wanted.
 * WriteUserQrCodeFile runs the steps in order, each needing the one before: text, symbol, file,
 * mail. The settings are passed in, so it reads no profile itself; QrCodeSettingsFromProfile fills
 * them.
 */
#include "access/user/photo/user_qr_code.h"

#include "access/user/card_number_text.h"
#include "access/user/photo/qr_code_image.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

namespace vigil {

wxString UserQrText(const UserRecord& user, bool abaNumber) {
  wxString text;
  FormatUserQrText(GetUserCardNumber(user), text, abaNumber ? 1 : 0);
  return text;
}

wxString QrMailCardText(const UserRecord& user, bool abaNumber) {
  wxString site;
  wxString code;
  FormatCardNumber(site, code, user, abaNumber);
  return site + code;
}

UserQrCodeSettings QrCodeSettingsFromProfile(bool abaNumber, SendMailFn sendMail) {
  UserQrCodeSettings settings;
  settings.pictureFolder = AppProfile().GetProfileString("Files", "PopGra");
  settings.abaNumber = abaNumber;
  // Only the value 1 turns mailing on; any other number counts as off.
  settings.mailQrCode = AppProfile().GetProfileInt("Settings", "SEND_QRCODE_EMAIL", 0) == 1;
  settings.sendMail = std::move(sendMail);
  return settings;
}

QrCodeFileResult WriteUserQrCodeFile(int address, const UserRecord& user, const UserQrCodeSettings& settings,
                                     wxString& path) {
  // Set before anything can fail, so the caller receives the path even when no file was written.
  path = QrImagePath(settings.pictureFolder, "QRCode", address);
  QrImage image;
  if (!MakeQrImage(UserQrText(user, settings.abaNumber), image)) return QrCodeFileResult::kNotEncodable;
  wxString errorText;
  if (!WriteQrJpeg(image, path, errorText)) {
    AfxMessageBox(errorText, MB_ICONERROR);
    return QrCodeFileResult::kNotWritten;
  }
  const wxString email = LoadU16Field(user.email);
  // A missing condition for mailing is not an error: the file exists by now, and the result is
  // kWritten.
  if (!settings.mailQrCode || email.empty() || !settings.sendMail) return QrCodeFileResult::kWritten;
  // Address 7 gives the subject "QR Code 0007", and the text starts with "0007:".
  const wxString subject = wxString::Format("QR Code %04d", address);
  const wxString text = wxString::Format("%04d:%s  (%s)", address, LoadU16Field(user.name),
                                         QrMailCardText(user, settings.abaNumber));
  return settings.sendMail(subject, text, email, wxString(), path) == 0 ? QrCodeFileResult::kMailed
                                                                         : QrCodeFileResult::kMailFailed;
}

}  // namespace vigil
