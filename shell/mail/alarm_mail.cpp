/*
 * Turns a live event into text and into mails ready for sending, without sending them. The text
 * builders work from the date and the columns of the row; the mail builders take a finished text
 * and look up the recipients in the account record and the profile. An address that is not set
 * yields no mail.
 */
#include "shell/mail/alarm_mail.h"

#include "platform/utf16_field.h"

namespace vigil {

namespace {

// The trailing space separates the date from what follows: 24, 3, 7 gives "2024-03-07 ".
wxString DatePrefix(int yearOfCentury, int month, int day) {
  return wxString::Format("%04d-%02d-%02d ", yearOfCentury + 2000, month, day);
}

// A row with too few columns reads as if the rest were empty. The empty string is static because a
// reference to it is returned.
const wxString& Column(std::span<const wxString> columns, size_t index) {
  static const wxString empty;
  return index < columns.size() ? columns[index] : empty;
}

}  // namespace

wxString EventMailText(int yearOfCentury, int month, int day, std::span<const wxString> columns) {
  wxString text = DatePrefix(yearOfCentury, month, day);
  // Empty columns keep their comma, so each value stays at its position: with only columns 1 and 4
  // set to A and B, the part after the date is "A,,B,,".
  const size_t picked[] = {1, 2, 4, 8, 9};
  for (size_t i = 0; i < std::size(picked); ++i) {
    if (i) text += ",";
    text += Column(columns, picked[i]);
  }
  return text;
}

wxString EventNoticeText(int yearOfCentury, int month, int day, int area,
                         std::span<const wxString> columns) {
  wxString text = DatePrefix(yearOfCentury, month, day) + Column(columns, 1) +
                  wxString::Format(" Area:%d,", area);
  // Here empty columns drop out together with their comma. Column 1 "Door", area 3, column 2 "In"
  // and column 9 "x" give "Door Area:3,In,x" and a line end after the date.
  for (size_t index = 2; index <= 8; ++index)
    if (!Column(columns, index).empty()) text += Column(columns, index) + ",";
  if (!Column(columns, 9).empty()) text += Column(columns, 9) + "\r\n";
  return text;
}

std::vector<MailMessage> AlarmMails(const MailAccountRecord& account, const Profile& profile,
                                    const wxString& text) {
  std::vector<MailMessage> mails;
  const wxString sendTo = LoadU16Field(account.Mailto);
  const wxString copyTo = LoadU16Field(account.Ccto);
  if (!sendTo.empty())
    mails.push_back({kAlarmMailSubject, text, sendTo, copyTo, wxString()});
  else if (!copyTo.empty())
    mails.push_back({kAlarmMailSubject, text, copyTo, wxString(), wxString()});
  // The keys need not be filled without gaps: with CcExt00 and CcExt05 set, two mails are added.
  for (int k = 0; k < kExtraMailRecipients; ++k) {
    const wxString address = profile.GetProfileString("Email", wxString::Format("CcExt%02d", k));
    if (!address.empty())
      mails.push_back({kAlarmMailSubject, text, address, wxString(), wxString()});
  }
  return mails;
}

std::optional<MailMessage> MailboxMail(const Profile& profile, int node, int reader,
                                       const wxString& text) {
  // Node 7 and reader 2 look up the key "00702".
  const wxString address =
      profile.GetProfileString("Mailbox email Address", wxString::Format("%03d%02d", node, reader));
  if (address.empty()) return std::nullopt;
  return MailMessage{kMailboxMailSubject, text, address, wxString(), wxString()};
}

}  // namespace vigil
