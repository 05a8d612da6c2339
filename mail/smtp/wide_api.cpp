// The W (UTF-16) forms of the exports: each converts its text to UTF-8, calls the A
// form and converts text results back.
#include "mailsend.h"

#include "frame.h"

#include "mail/mime/text_util.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using vigil::mime::CopyOut;
using vigil::mime::U16Length;
using vigil::mime::Utf16FromUtf8;
using vigil::mime::Utf8FromUtf16;

namespace {

// A UTF-8 copy of a possibly null wide string; c_str() gives null back for null.
class U8 {
 public:
  // The view runs up to the terminating NUL, so `text` must have one. An empty string is converted
  // too and stays distinct from null.
  explicit U8(const char16_t* text) {
    if (text) m_text = Utf8FromUtf16(std::u16string_view(text));
  }
  // The pointer belongs to this object. In a call such as SmtpCommandA(hClient, U8(x).c_str(),
  // ...) the temporary lives until the whole call expression ends, which is long enough for the A
  // function; storing the pointer beyond that would leave it dangling.
  const char* c_str() const { return m_text ? m_text->c_str() : nullptr; }

 private:
  // Empty only for a null argument. The A forms tell null from text, so the difference has to
  // survive the conversion.
  std::optional<std::string> m_text;
};

// What an A function that fills a buffer returns on success.
enum class Result { Length, ReplyCode };

// Calls an A function that fills a narrow buffer and copies the result out as UTF-16.
// A length result becomes the number of UTF-16 units copied; a reply code passes through.
template <typename Fill>
int32_t WideOut(char16_t* buffer, int32_t size, Fill fill, int32_t failure, Result result) {
  // Without a usable buffer there is nothing to convert; the A form gets null and the same size
  // and reports the error in its own way.
  if (!buffer || size <= 0) return fill(nullptr, size);
  // UTF-8 needs at most three bytes per UTF-16 unit (a surrogate pair takes four for two units),
  // so four per unit plus one is ample: a buffer of 10 units gets 41 bytes.
  std::vector<char> narrow(static_cast<size_t>(size) * 4 + 1, '\0');
  const int32_t rc = fill(narrow.data(), static_cast<int32_t>(narrow.size()));
  // Done before the failure test, so a failed call leaves an empty string rather than the caller's
  // old contents.
  buffer[0] = u'\0';
  // `failure` is a parameter because the A forms differ: SmtpGetResultStringA reports failure with
  // 0, the others used here with -1.
  if (rc == failure) return rc;
  const int32_t length = CopyOut(Utf16FromUtf8(narrow.data()), buffer, size);
  return result == Result::ReplyCode ? rc : length;
}

// Holds the converted strings together with the narrow structure that points into them. A copy's
// `narrow` would still point into the original's strings, so build it in place and keep it alive
// for as long as `narrow` is used.
struct WideCredentials {
  U8 host, user, password, store, name, key;
  SECURITYCREDENTIALSA narrow{};
  explicit WideCredentials(const SECURITYCREDENTIALSW& w)
      : host(w.lpszHostName), user(w.lpszUserName), password(w.lpszPassword),
        store(w.lpszCertStore), name(w.lpszCertName), key(w.lpszKeyFile) {
    // Filled by position, so the order must match SECURITYCREDENTIALSA: four numbers, then six
    // strings. The size is the A structure's own, not the one the caller gave.
    narrow = {SECURITYCREDENTIALS_SIZE, w.dwProtocol, w.dwOptions, w.dwReserved,
              host.c_str(), user.c_str(), password.c_str(), store.c_str(), name.c_str(),
              key.c_str()};
  }
};

// Works as WideCredentials does: the U8 members own the text that `narrow` points to, so the
// object must outlive the call that receives it.
struct WideServer {
  U8 host, user, password;
  SMTPSERVERA narrow{};
  explicit WideServer(const SMTPSERVERW& w)
      : host(w.lpszHostName), user(w.lpszUserName), password(w.lpszPassword) {
    // By position again, with the strings first here and the port, timeout, options and reserved
    // value after them.
    narrow = {host.c_str(), user.c_str(), password.c_str(), w.nHostPort, w.nTimeout,
              w.dwOptions, w.dwReserved};
  }
};

// The ten text fields follow the same ownership rule: `narrow` is valid only while this object
// exists.
struct WideMessageEx {
  U8 from, to, cc, bcc, date, subject, headers, text, html, attach;
  SMTPMESSAGEEXA narrow{};
  explicit WideMessageEx(const SMTPMESSAGEEXW& w)
      : from(w.lpszFrom), to(w.lpszTo), cc(w.lpszCc), bcc(w.lpszBcc), date(w.lpszDate),
        subject(w.lpszSubject), headers(w.lpszHeaders), text(w.lpszText), html(w.lpszHTML),
        attach(w.lpszAttach) {
    // Unlike in WideCredentials, dwSize is handed on as the caller set it, so the A form sees the
    // caller's value.
    narrow = {w.dwSize, from.c_str(), to.c_str(), cc.c_str(), bcc.c_str(), date.c_str(),
              subject.c_str(), headers.c_str(), text.c_str(), html.c_str(), attach.c_str(),
              w.nCharSet, w.nEncType, w.dwReserved};
  }
};

// Serves both connect exports. Everything converted here is released on return, so whatever a
// session needs later must have been copied by then, as the std::string members of CredentialsCopy
// do.
HCLIENT ConnectWide(const char16_t* host, int32_t port, int32_t timeout, uint32_t options,
                    const char16_t* localName, const SECURITYCREDENTIALSW* credentials,
                    SMTPEVENTTARGET* target, uint32_t message) {
  std::optional<WideCredentials> narrow;
  if (credentials) {
    // A structure shorter than the known layout is refused before its string fields are read. A
    // longer one is accepted, and its extra fields are ignored.
    if (credentials->dwSize < SECURITYCREDENTIALS_SIZE) {
      vigil::smtp::SetError(QZ_ERROR_INVALID_PARAMETER);
      return INVALID_CLIENT;
    }
    // Constructed directly inside the optional, which keeps the pointers in `narrow` aimed at this
    // object's own strings.
    narrow.emplace(*credentials);
  }
  return SmtpAsyncConnectA(U8(host).c_str(), port, timeout, options, U8(localName).c_str(),
                           narrow ? &narrow->narrow : nullptr, target, message);
}

}  // namespace

extern "C" {

int32_t SmtpInitializeW(const char16_t* lpszLicenseKey, INITDATAW* lpData) try {
  // A size of 0 is taken as no structure at all: initialization goes ahead and nothing is written
  // back.
  if (lpData && lpData->dwSize == 0) lpData = nullptr;
  // Only an exact match passes, unlike the minimum size asked of credentials, because the fields
  // are written back below.
  if (lpData && lpData->dwSize != sizeof(INITDATAW)) {
    vigil::smtp::SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  INITDATAA narrow{};
  if (lpData) {
    // The A form needs the size of its own structure; the caller's dwSize describes the wide one.
    narrow.dwSize = sizeof narrow;
    narrow.dwOptions = lpData->dwOptions;
  }
  const int32_t rc = SmtpInitializeA(U8(lpszLicenseKey).c_str(), lpData ? &narrow : nullptr);
  // Copied back whatever `rc` is. `narrow` started zeroed, so fields the A form left alone come
  // back as 0, except dwOptions, which went in with the caller's value.
  if (lpData) {
    lpData->dwVersionMajor = narrow.dwVersionMajor;
    lpData->dwVersionMinor = narrow.dwVersionMinor;
    lpData->dwVersionBuild = narrow.dwVersionBuild;
    lpData->dwOptions = narrow.dwOptions;
    lpData->dwReserved1 = narrow.dwReserved1;
    lpData->dwReserved2 = narrow.dwReserved2;
    // The limit counts UTF-16 units, not bytes, and must agree with the length of szDescription in
    // INITDATAW.
    CopyOut(Utf16FromUtf8(narrow.szDescription), lpData->szDescription, 128);
  }
  return rc;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpEnableTraceW(const char16_t* lpszTraceFile, uint32_t dwTraceFlags) try {
  return SmtpEnableTraceA(U8(lpszTraceFile).c_str(), dwTraceFlags);
} SMTP_EXPORT_CATCH(0)

HCLIENT SmtpConnectW(const char16_t* lpszHostName, int32_t nRemotePort, int32_t nTimeout,
                     uint32_t dwOptions, const char16_t* lpszLocalName,
                     const SECURITYCREDENTIALSW* lpCredentials) try {
  // A plain connect takes the same path as the asynchronous one, with no event target and message
  // number 0.
  return ConnectWide(lpszHostName, nRemotePort, nTimeout, dwOptions, lpszLocalName,
                     lpCredentials, nullptr, 0);
} SMTP_EXPORT_CATCH(-1)

HCLIENT SmtpAsyncConnectW(const char16_t* lpszHostName, int32_t nRemotePort, int32_t nTimeout,
                          uint32_t dwOptions, const char16_t* lpszLocalName,
                          const SECURITYCREDENTIALSW* lpCredentials, SMTPEVENTTARGET* hEventWnd,
                          uint32_t uEventMsg) try {
  return ConnectWide(lpszHostName, nRemotePort, nTimeout, dwOptions, lpszLocalName,
                     lpCredentials, hEventWnd, uEventMsg);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpCommandW(HCLIENT hClient, const char16_t* lpszCommand, const char16_t* lpszParam) try {
  // A null lpszParam arrives as null rather than as an empty string, the form the session code
  // itself uses for a command without parameters.
  return SmtpCommandA(hClient, U8(lpszCommand).c_str(), U8(lpszParam).c_str());
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpGetResultStringW(HCLIENT hClient, char16_t* lpszMessage, int32_t cbMessage) try {
  // Returns the number of UTF-16 units copied, which for non-ASCII text differs from the byte
  // count of the A form.
  return WideOut(lpszMessage, cbMessage,
                 [&](char* out, int32_t size) { return SmtpGetResultStringA(hClient, out, size); },
                 0, Result::Length);
} SMTP_EXPORT_CATCH(0)

int32_t SmtpExpandAddressW(HCLIENT hClient, const char16_t* lpszAddress, char16_t* lpszBuffer,
                           int32_t cbBuffer) try {
  // Converted once into a named object, because the lambda uses it by reference while WideOut
  // runs.
  const U8 address(lpszAddress);
  return WideOut(lpszBuffer, cbBuffer,
                 [&](char* out, int32_t size) {
                   return SmtpExpandAddressA(hClient, address.c_str(), out, size);
                 },
                 SMTP_ERROR, Result::ReplyCode);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpVerifyAddressW(HCLIENT hClient, const char16_t* lpszAddress, char16_t* lpszBuffer,
                           int32_t cbBuffer) try {
  const U8 address(lpszAddress);
  return WideOut(lpszBuffer, cbBuffer,
                 [&](char* out, int32_t size) {
                   return SmtpVerifyAddressA(hClient, address.c_str(), out, size);
                 },
                 SMTP_ERROR, Result::ReplyCode);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpGetCurrentDateW(char16_t* lpszDate, int32_t cbMaxDate) try {
  return WideOut(lpszDate, cbMaxDate,
                 [&](char* out, int32_t size) { return SmtpGetCurrentDateA(out, size); }, -1,
                 Result::Length);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpAuthenticateW(HCLIENT hClient, int32_t nAuthType, const char16_t* lpszUserName,
                          const char16_t* lpszPassword) try {
  return SmtpAuthenticateA(hClient, nAuthType, U8(lpszUserName).c_str(),
                           U8(lpszPassword).c_str());
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpCreateMessageW(HCLIENT hClient, const char16_t* lpszSender, uint32_t dwMessageSize,
                           uint32_t dwReserved) try {
  // A null sender stays null, and SmtpCreateMessageA turns it into the empty return path "<>".
  return SmtpCreateMessageA(hClient, U8(lpszSender).c_str(), dwMessageSize, dwReserved);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpAddRecipientW(HCLIENT hClient, const char16_t* lpszAddress) try {
  return SmtpAddRecipientA(hClient, U8(lpszAddress).c_str());
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpAppendMessageW(HCLIENT hClient, const void* lpvMessage, uint32_t dwMessageSize,
                           uint32_t dwOptions) try {
  const uint32_t source = dwOptions & 0xFFFF;
  if (source == SMTP_MESSAGE_FILE) {
    // For a file, lpvMessage is a wide file name and only the name is converted; the file's bytes
    // are sent as they are. The size is passed as 0 because file sources do not use it.
    return SmtpAppendMessageA(hClient, U8(static_cast<const char16_t*>(lpvMessage)).c_str(), 0,
                              dwOptions);
  }
  if (source == SMTP_MESSAGE_DEFAULT || source == SMTP_MESSAGE_MEMORY ||
      source == SMTP_MESSAGE_HGLOBAL) {
    if (!lpvMessage) {
      vigil::smtp::SetError(QZ_ERROR_INVALID_PARAMETER);
      return SMTP_ERROR;
    }
    const char16_t* wide = static_cast<const char16_t*>(lpvMessage);
    // dwMessageSize counts UTF-16 units here, and 0 means text up to the NUL. One unit holding "é"
    // becomes two UTF-8 bytes, so the A form must be given text.size() and not the caller's
    // number.
    const size_t length = dwMessageSize ? dwMessageSize : U16Length(wide);
    const std::string text = Utf8FromUtf16(std::u16string_view(wide, length));
    // Refused here because SmtpAppendMessageA would accept empty memory text and return 0 without
    // sending anything.
    if (text.empty()) {
      vigil::smtp::SetError(QZ_ERROR_NO_MESSAGE_TEXT);
      return SMTP_ERROR;
    }
    // The converted text is now a plain byte buffer, so the source is restated as memory whichever
    // of the three the caller named.
    return SmtpAppendMessageA(hClient, text.data(), static_cast<uint32_t>(text.size()),
                              SMTP_MESSAGE_MEMORY);
  }
  // Reached for the clipboard, where the pointer is not used, and for unknown sources, which
  // LoadMessageSource rejects.
  return SmtpAppendMessageA(hClient, lpvMessage, dwMessageSize, dwOptions);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpSendMessageW(HCLIENT hClient, const char16_t* lpszSender,
                         const char16_t* lpszRecipient, const void* lpvMessage,
                         uint32_t dwMessageSize, uint32_t dwOptions) try {
  if ((dwOptions & 0xFFFF) == SMTP_MESSAGE_FILE) {
    // The file name is the one form of lpvMessage converted here; the named object keeps it alive
    // during the call.
    const U8 file(static_cast<const char16_t*>(lpvMessage));
    return SmtpSendMessageA(hClient, U8(lpszSender).c_str(), U8(lpszRecipient).c_str(),
                            file.c_str(), dwMessageSize, dwOptions);
  }
  return SmtpSendMessageA(hClient, U8(lpszSender).c_str(), U8(lpszRecipient).c_str(),
                          lpvMessage, dwMessageSize, dwOptions);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpSubmitMessageExW(const SMTPSERVERW* lpServer, const SMTPMESSAGEEXW* lpMessageEx,
                             uint32_t dwReserved, SMTPEVENTPROC lpEventProc, uintptr_t dwParam) try {
  // Checked first because both wrappers below read through these pointers while they are built.
  if (!lpServer || !lpMessageEx) {
    vigil::smtp::SetError(QZ_ERROR_INVALID_PARAMETER);
    return SMTP_ERROR;
  }
  const WideServer server(*lpServer);
  const WideMessageEx message(*lpMessageEx);
  return SmtpSubmitMessageExA(&server.narrow, &message.narrow, dwReserved, lpEventProc, dwParam);
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpSubmitMessageW(const SMTPSERVERW* lpServer, const SMTPMESSAGEW* lpMessage,
                           SMTPEVENTPROC lpEventProc, uintptr_t dwParam) try {
  if (!lpServer || !lpMessage) {
    vigil::smtp::SetError(QZ_ERROR_INVALID_PARAMETER);
    return SMTP_ERROR;
  }
  // Recasts the plain message as the extended one, so both submit calls share one conversion path.
  // The two nullptr entries are the date and the extra headers, which SMTPMESSAGEW lacks. `ex`
  // only borrows the caller's strings; SmtpSubmitMessageExW makes the UTF-8 copies.
  const SMTPMESSAGEEXW ex{SMTPMESSAGEEX_SIZE, lpMessage->lpszFrom, lpMessage->lpszTo,
                          lpMessage->lpszCc, lpMessage->lpszBcc, nullptr, lpMessage->lpszSubject,
                          nullptr, lpMessage->lpszText, lpMessage->lpszHTML,
                          lpMessage->lpszAttach, lpMessage->nCharSet, lpMessage->nEncType, 0};
  return SmtpSubmitMessageExW(lpServer, &ex, 0, lpEventProc, dwParam);
} SMTP_EXPORT_CATCH(-1)

}  // extern "C"
