#pragma once
// The mails and notice texts of a live event: the alarm mail (subject "Archives access
// control system alarm") to the account's recipients and the extra addresses of the
// profile, the mailbox mail to the mailbox's own address, and the notice text of the
// HTTP notification. Texts are built from the event's date and the row's columns.
#include "platform/profile.h"
#include "shell/mail/mail_account.h"
#include "shell/mail/mail_sender.h"

#include <wx/string.h>

#include <optional>
#include <span>
#include <vector>

namespace vigil {

constexpr const char* kAlarmMailSubject = "Archives access control system alarm";
constexpr const char* kMailboxMailSubject = "New Letter in Mailbox !";
// "Email"/"CcExt00" to "CcExt19".
constexpr int kExtraMailRecipients = 20;

// "%04d-%02d-%02d " (year + 2000) and columns 1, 2, 4, 8 and 9 of the row, joined by ",".
wxString EventMailText(int yearOfCentury, int month, int day, std::span<const wxString> columns);

// The notice: the date as above, column 1, " Area:%d,", each of columns 2 to 8 that is
// not empty followed by ",", and column 9 with CR LF when it is not empty.
wxString EventNoticeText(int yearOfCentury, int month, int day, int area,
                         std::span<const wxString> columns);

// The alarm mails of one event with `text`: first to the account's "Send To" with its
// copy address (when only the copy address is set, to that address alone), then one to
// each extra address "Email"/"CcExt%02d" that is set.
std::vector<MailMessage> AlarmMails(const MailAccountRecord& account, const Profile& profile,
                                    const wxString& text);

// The mailbox mail to "Mailbox email Address"/"%03d%02d" (node, reader); none when the
// mailbox has no address.
std::optional<MailMessage> MailboxMail(const Profile& profile, int node, int reader,
                                       const wxString& text);

}  // namespace vigil
