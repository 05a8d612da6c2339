#pragma once
// One mail submitted with the stored account through the SMTP library "libmailsend.so",
// loaded by name when the first mail is sent and kept loaded. The connection's security
// comes from the account's option bits: kMailOptionStartTls asks for STARTTLS (a server
// that does not offer it is refused), kMailOptionImplicitTls for TLS from the first
// byte; without them the exchange is in clear. A TLS server's certificate must verify.
#include "shell/mail/mail_account.h"

#include <wx/string.h>

#include <cstdint>

namespace vigil {

// The account option bits that the SMTP library takes as connection options.
constexpr uint32_t kMailOptionStartTls = 0x1000;
constexpr uint32_t kMailOptionImplicitTls = 0x3000;

// Result of SubmitMail (and CClientApp::SendMail) when the mail did not go out.
constexpr int kMailSendFailed = -15;

struct MailMessage {
  wxString subject;
  wxString text;
  wxString recipient;
  wxString copyTo;      // empty: no copy
  wxString attachment;  // a file path; empty: none
};

// 0 when the server accepted the message; kMailSendFailed with the library's error
// text (or why the library could not be loaded) in `errorText`.
int SubmitMail(const MailAccountRecord& account, const MailMessage& message, wxString& errorText);

}  // namespace vigil
