#pragma once
// HTTP notifications of live events: a form POST over HTTPS (certificate and host name
// checked) to the notification service's "/api/notify", the receiving account named by
// its token (sent as a bearer token). The token is the caller's (a user's own token) or
// the one "Notify Token.txt" assigns to the event key. The message is percent-encoded
// as the form's content type requires, so any event text arrives as it was.
//
// The service is "https://notify.vigil.invalid" unless the environment variable
// VIGIL_NOTIFY_SERVICE names another ("https://host:port"); SSL_CERT_FILE, when set,
// names the certificate authorities to trust instead of the system's.
#include "platform/profile.h"

#include <wx/string.h>

#include <cstdint>
#include <string>

namespace vigil {

constexpr const char* kNotifyTokenFileName = "Notify Token.txt";
// A token line shorter than this assigns no token.
constexpr size_t kMinTokenLineChars = 45;
// Characters of a token line that are looked at, and of the unencoded form body.
constexpr size_t kMaxTokenLineChars = 1023;
constexpr size_t kMaxNotifyBodyChars = 2047;

struct NotifyToken {
  wxString token;
  int packageId = 0;
  int stickerId = 0;
};

// The folder of the token file: "Files"/"AppLine", or when empty "Files"/"Path" with
// "AppLine/" added, which is then written back.
wxString NotifyTokenFolder(Profile& profile);

// "(L%02d)" when bit 15 of `key` is set, else "(M%02d)", with the key's low byte.
wxString NotifyKeyPrefix(uint16_t key);

// The token that the first line of the token file's UTF-8 bytes (a byte-order mark is
// skipped) starting with the key's prefix assigns; `token` keeps the caller's numbers
// unless the line carries both. False when that line is unusable (too short, empty
// token) or there is none.
bool FindNotifyToken(const std::string& fileBytes, uint16_t key, NotifyToken& token);

// "message=<text CR LF>" with "&stickerPackageId=%d&stickerId=%d" when both numbers are
// nonzero; the message value percent-encoded as UTF-8, the text first cut so that the
// body before encoding holds at most 2047 characters.
std::string NotifyFormBody(const wxString& message, int packageId, int stickerId);

// The service's URL of the notification requests.
std::string NotifyServiceUrl();

struct NotifyReply {
  int status = -1;   // the HTTP status, -1 when no answer came
  std::string body;  // the service's answer (first 64 KiB)
  wxString error;    // why no answer came
};

// One POST of `body` to `url` with `token`; waits at most 30 seconds.
NotifyReply PostNotify(const std::string& url, const std::string& token, const std::string& body);

// Sends one notification: with `token` when given (and its numbers), otherwise with the
// token file's token for `key`. The HTTP status (200 delivered); -1 when no answer came;
// 0 when nothing was sent (no token). A failure is shown through the message sink.
int SendNotify(Profile& profile, uint16_t key, const wxString* token, int packageId, int stickerId,
               const wxString& message);

}  // namespace vigil
