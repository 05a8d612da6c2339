/*
 * Sends one mail through an SMTP library whose entries are looked up at run time. SubmitMail gets
 * the shared entry table, which the first call fills, initialises the library for that one
 * submission, turns account and message into UTF-16 strings and hands over pointers to them. Each
 * failing step ends in kMailSendFailed with a text for the caller: the loader's reason or the
 * library's last error.
 */
#include "shell/mail/mail_sender.h"

#include "mail/smtp/mailsend.h"
#include "platform/codepage.h"
#include "platform/utf16_field.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace vigil {

// The account's option bits go to the library unchanged, so these values must equal its header's;
// a mismatch stops the build.
static_assert(kMailOptionStartTls == SMTP_OPTION_SECURE);
static_assert(kMailOptionImplicitTls == (SMTP_OPTION_SECURE | SMTP_OPTION_SECURE_IMPLICIT));

namespace {

constexpr const char* kLibraryName = "libmailsend.so";
constexpr int kErrorTextChars = 128;
// The MIME library's codes shared by the SMTP library: UTF-8 text, 8-bit transfer.
constexpr int32_t kCharsetUtf8 = 10;
constexpr int32_t kEncoding8Bit = 2;

// The library's entries this module uses.
struct MailSendEntries {
  decltype(&SmtpInitializeW) initialize = nullptr;
  decltype(&SmtpUninitialize) uninitialize = nullptr;
  decltype(&SmtpSubmitMessageW) submit = nullptr;
  decltype(&SmtpGetLastError) lastError = nullptr;
  decltype(&SmtpGetErrorStringW) errorString = nullptr;
  wxString loadError;  // set when the library or an entry is missing
};

// Fn is deduced from the table's pointer, so the cast takes the signature that the library's
// header declares. On failure the entry is null and `error` names it.
template <typename Fn>
bool Resolve(void* handle, const char* name, Fn& entry, wxString& error) {
  entry = reinterpret_cast<Fn>(dlsym(handle, name));
  if (!entry) error = wxString::Format("%s: no entry %s", kLibraryName, name);
  return entry != nullptr;
}

// The table is filled once per process, under call_once so that concurrent first mails wait for
// it. A failed load is kept too: later calls return the same loadError without trying again.
const MailSendEntries& Entries() {
  static MailSendEntries entries;
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* reason = dlerror();
      entries.loadError = wxString::FromUTF8(reason ? reason : kLibraryName);
      return;
    }
    wxString& error = entries.loadError;
    // The && chain stops at the first missing entry, the one loadError names. Clearing submit then
    // makes it the single flag to test for a usable table.
    if (!(Resolve(handle, "SmtpInitializeW", entries.initialize, error) &&
          Resolve(handle, "SmtpUninitialize", entries.uninitialize, error) &&
          Resolve(handle, "SmtpSubmitMessageW", entries.submit, error) &&
          Resolve(handle, "SmtpGetLastError", entries.lastError, error) &&
          Resolve(handle, "SmtpGetErrorStringW", entries.errorString, error)))
      entries.submit = nullptr;
  });
  return entries;
}

// One use of the library: initialised for the length of a submission. Only the
// library's success result (1) counts as initialised, so a failed start is never
// balanced by a stop.
class CSmtpClient {
 public:
  explicit CSmtpClient(const MailSendEntries& lib)
      : m_lib(lib), m_bInitialized(lib.initialize(nullptr, nullptr) == 1) {}
  ~CSmtpClient() {
    if (m_bInitialized) m_lib.uninitialize();
  }
  CSmtpClient(const CSmtpClient&) = delete;
  CSmtpClient& operator=(const CSmtpClient&) = delete;

  bool Initialized() const { return m_bInitialized; }

 private:
  const MailSendEntries& m_lib;
  const bool m_bInitialized;
};

wxString LastErrorText(const MailSendEntries& lib) {
  const uint32_t code = lib.lastError();
  char16_t text[kErrorTextChars] = {};
  // Code 0 skips the lookup and gets the general sentence.
  if (code == 0 || lib.errorString(code, text, kErrorTextChars) <= 0)
    return wxString::Format("The mail could not be sent (error %u).", code);
  return LoadU16Field(text);
}

// A null pointer for an empty text (the library's "none").
const char16_t* OrNull(const std::u16string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

int SubmitMail(const MailAccountRecord& account, const MailMessage& message, wxString& errorText) {
  const MailSendEntries& lib = Entries();
  if (!lib.submit) {
    errorText = lib.loadError;
    return kMailSendFailed;
  }
  // Lives until the return, so LastErrorText below reads the error before the destructor stops the
  // library.
  CSmtpClient client(lib);
  if (!client.Initialized()) {
    errorText = LastErrorText(lib);
    return kMailSendFailed;
  }
  // These strings own the text that the structures below only point at, so they must outlive the
  // submit call.
  const std::u16string host = ToU16(LoadU16Field(account.HostName));
  const std::u16string user = ToU16(LoadU16Field(account.UserName));
  const std::u16string password = ToU16(LoadU16Field(account.Password));
  const std::u16string from = ToU16(LoadU16Field(account.MailFrom));
  const std::u16string to = ToU16(message.recipient);
  const std::u16string cc = ToU16(message.copyTo);
  const std::u16string subject = ToU16(message.subject);
  const std::u16string text = ToU16(message.text);
  const std::u16string attachment = ToU16(message.attachment);

  SMTPSERVERW server{};
  server.lpszHostName = host.c_str();
  server.lpszUserName = user.c_str();
  server.lpszPassword = password.c_str();
  server.nHostPort = account.nHostPort;
  server.nTimeout = 0;  // the library's default
  // Only the two security bits pass from the stored options: 0x1001 gives 0x1000, STARTTLS, while
  // 0x3000 stays whole.
  server.dwOptions = SMTP_OPTION_EXTENDED | (account.dwOptions & kMailOptionImplicitTls);
  SMTPMESSAGEW mail{};
  mail.lpszFrom = from.c_str();
  mail.lpszTo = to.c_str();
  mail.lpszCc = OrNull(cc);
  mail.lpszSubject = subject.c_str();
  mail.lpszText = text.c_str();
  mail.lpszAttach = OrNull(attachment);
  mail.nCharSet = kCharsetUtf8;
  mail.nEncType = kEncoding8Bit;
  // 0 is the library's only success result.
  if (lib.submit(&server, &mail, nullptr, 0) == 0) return 0;
  errorText = LastErrorText(lib);
  return kMailSendFailed;
}

}  // namespace vigil
