// Composition of submitted messages through the MIME build.
#include "compose.h"

#include "mail/mime/mime_api.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace vigil::smtp {
namespace {

bool IsEmpty(const char* text) { return !text || !*text; }

// The unsigned char casts matter: isspace is undefined for negative values other than EOF.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// Must be called straight after the failing MIME call. The fallback keeps a failure without a
// recorded error from being returned as 0, which means success here.
uint32_t MimeError(uint32_t fallback) {
  const uint32_t error = mime::GetLastError();
  return error ? error : fallback;
}

// Sets each "Name: value" line of `headers` on the top-level part.
void ApplyHeaders(int32_t message, std::string_view headers) {
  while (!headers.empty()) {
    // With CRLF input the cut is at the CR and the LF starts the next piece, where Trim removes
    // it: "X-A: 1\r\nX-B: 2" leaves "\nX-B: 2", whose name becomes "X-B".
    size_t end = headers.find('\r');
    if (end == std::string_view::npos) end = headers.find('\n');
    const std::string_view line = headers.substr(0, end);
    // The npos case needs its own branch, because npos + 1 wraps to 0 and the loop would start
    // over on the same text.
    headers = end == std::string_view::npos ? std::string_view() : headers.substr(end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name(Trim(line.substr(0, colon)));
    const std::string value(Trim(line.substr(colon + 1)));
    if (!name.empty()) mime::SetMessageHeaderExA(message, 0, name.c_str(), value.c_str(), 0);
  }
}

// Attaches each ';'-separated path of `list`; returns 0 or the MIME error.
uint32_t AttachFiles(int32_t message, std::string_view list) {
  while (!list.empty()) {
    const size_t end = list.find(';');
    const std::string path(Trim(list.substr(0, end)));
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    // Doubled or trailing semicolons are harmless: "a.txt;;" attaches one file.
    if (path.empty()) continue;
    if (mime::AttachFileA(message, path.c_str(), 0) <= 0) {
      const uint32_t error = mime::GetLastError();
      if (error != 0) return error;
    }
  }
  return 0;
}

// Calls the enumeration twice, first without a buffer to learn the size, then to fill a list of
// NUL-terminated addresses that ends with an empty one.
uint32_t Recipients(int32_t message, const char* bcc, std::string& recipients) {
  int32_t size = 0;
  if (mime::EnumMessageRecipientsA(message, bcc, nullptr, &size) < 0) {
    return MimeError(QZ_ERROR_NO_VALID_RECIPIENTS);
  }
  // The two extra zero bytes keep the list terminated even when the reported size is 0.
  std::vector<char> list(static_cast<size_t>(size) + 2, '\0');
  int32_t capacity = static_cast<int32_t>(list.size());
  const int32_t count = mime::EnumMessageRecipientsA(message, bcc, list.data(), &capacity);
  if (count < 0) return MimeError(QZ_ERROR_NO_VALID_RECIPIENTS);
  recipients.clear();
  // Each step passes one address and its NUL, so "a@x\0b@y\0\0" becomes "a@x,b@y".
  for (const char* p = list.data(); *p; p += std::string_view(p).size() + 1) {
    if (!recipients.empty()) recipients += ',';
    recipients += p;
  }
  return recipients.empty() ? QZ_ERROR_NO_VALID_RECIPIENTS : 0;
}

// Asks for the size, then exports into memory; `out` is changed only on success.
uint32_t Export(int32_t message, std::string& out) {
  uint32_t size = 0;
  if (!mime::GetMessageSize(message, 0, &size)) return MimeError(QZ_ERROR_NO_MESSAGE_TEXT);
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  // Holds the capacity going in and the exported length coming out.
  uint32_t length = static_cast<uint32_t>(buffer.size());
  if (!mime::ExportMessageExA(message, MIME_EXPORT_MEMORY, 0, buffer.data(), &length)) {
    return MimeError(QZ_ERROR_NO_MESSAGE_TEXT);
  }
  // A length beyond the buffer would make the assign below read past its end.
  if (length == 0 || length > buffer.size()) return QZ_ERROR_NO_MESSAGE_TEXT;
  out.assign(buffer.data(), length);
  return 0;
}

}  // namespace

// `sender` is already set when the date or body check fails, so only a return of 0 vouches for the
// whole input.
uint32_t CheckSubmission(const ComposeInput& input, std::string& sender) {
  char address[256] = {};
  if (IsEmpty(input.from) ||
      mime::ParseAddressA(input.from, nullptr, address, sizeof address) <= 0) {
    return QZ_ERROR_INVALID_SENDER;
  }
  sender = address;
  if (!IsEmpty(input.date)) {
    int32_t seconds = 0;
    int32_t zone = 0;
    // The parsed time is discarded; only whether the date can be read counts here.
    if (!mime::ParseDateA(input.date, 0, &seconds, &zone)) return QZ_ERROR_INVALID_DATE_FORMAT;
  }
  // Either body form is enough on its own.
  if (IsEmpty(input.text) && IsEmpty(input.html)) return QZ_ERROR_NO_MESSAGE_TEXT;
  return 0;
}

// Once the handle exists, the steps are chained through rc: the first error skips the rest, and
// control still reaches the single DeleteMessage. On failure `recipients` may already be filled.
uint32_t ComposeSubmission(const ComposeInput& input, std::string& message,
                           std::string& recipients) {
  const int32_t handle =
      mime::ComposeMessageA(input.from, input.to, input.cc, input.subject, input.text,
                            input.html, input.charSet, input.encoding);
  if (handle == MIME_ERROR) return MimeError(QZ_ERROR_INTERNAL_FAILURE);
  uint32_t rc = 0;
  if (!IsEmpty(input.date) && !mime::SetMessageDateA(handle, input.date, 0)) {
    rc = MimeError(QZ_ERROR_INVALID_DATE_FORMAT);
  }
  if (rc == 0 && !IsEmpty(input.headers)) ApplyHeaders(handle, input.headers);
  if (rc == 0 && !IsEmpty(input.attach)) rc = AttachFiles(handle, input.attach);
  // Bcc is not given to ComposeMessageA; it enters only here, for the envelope's recipient list.
  if (rc == 0) rc = Recipients(handle, input.bcc, recipients);
  if (rc == 0) rc = Export(handle, message);
  // Comes last because the steps above read the MIME code's last error into rc while the message
  // still exists.
  mime::DeleteMessage(handle);
  return rc;
}

// `error` is written only on failure; on success the caller's value stays.
int32_t InitializeMimeBuild(uint32_t& error) {
  if (mime::InitializeA(nullptr, nullptr)) return 1;
  error = mime::GetLastError();
  return 0;
}

void UninitializeMimeBuild() { mime::Uninitialize(); }

}  // namespace vigil::smtp
