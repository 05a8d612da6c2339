/*
 * Delivers an event message to a web notification service and shows the operator what went wrong.
 * SendNotify directs the work: it settles on a token, from the caller or from the token file,
 * checks that it fits a header, builds the form body and hands both to PostNotify. PostNotify
 * shows nothing itself but returns a NotifyReply, whose status of -1 separates a failed exchange
 * from an answer of the service. The request blocks the calling thread until it ends or times out.
 */
#include "shell/mail/line_notify.h"

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/web_address.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <memory>

namespace vigil {

namespace {

constexpr const char* kDefaultService = "https://notify.vigil.invalid";
constexpr const char* kNotifyPath = "/api/notify";
constexpr size_t kMaxReplyBytes = 64 * 1024;
constexpr long kConnectSeconds = 10;
constexpr long kRequestSeconds = 30;

bool IsAscii(wxUniChar c) { return c.GetValue() < 0x80; }

// Percent-encoding of application/x-www-form-urlencoded: letters, digits and "*-._"
// stay, a space becomes "+", every other UTF-8 byte becomes %XX.
std::string FormEncode(const wxString& text) {
  // The space is kept at first so that it can be replaced afterwards. A plus sign in the text is
  // already %2B by then, so the two cannot be confused: "a+b c" becomes "a%2Bb+c".
  std::string encoded = PercentEncode(text, "*-._ ");
  std::replace(encoded.begin(), encoded.end(), ' ', '+');
  return encoded;
}

// Tokens travel in a request header: only visible ASCII may go there.
bool IsSendableToken(const wxString& token) {
  // A line break would end the header early and a space would split the credential. An empty token
  // passes this loop and is refused by the return below.
  for (const wxUniChar c : token)
    if (c.GetValue() <= 0x20 || c.GetValue() >= 0x7F) return false;
  return !token.empty();
}

// The token of one line that starts with the key's prefix of `prefixLength` characters.
bool ParseTokenLine(const wxString& line, size_t prefixLength, NotifyToken& token) {
  if (line.length() < kMinTokenLineChars) return false;
  // For a line such as (M05)"abc",1,2 (real ones are longer) the first run stops at the opening
  // quote, the second collects abc up to the closing quote, and the step of 2 lands on the first
  // number.
  size_t pos = prefixLength;
  while (pos < line.length() && line[pos] != '"' && IsAscii(line[pos])) ++pos;
  ++pos;  // the opening quote (or the character that ended the run)
  if (pos >= line.length() || line[pos] == '"') return false;
  const size_t start = pos;
  while (pos < line.length() && line[pos] != '"' && IsAscii(line[pos])) ++pos;
  token.token = line.Mid(start, pos - start);
  pos += 2;  // the closing quote and the separator
  if (pos < line.length()) {
    // Read wider than the fields: a number beyond 32 bits is no sticker, never its low
    // bits.
    long long package = 0;
    long long sticker = 0;
    // For example, 4294967297 would turn into 1 if it were simply narrowed to 32 bits. If either
    // number does not fit, neither is taken, but the token still counts.
    const auto fits = [](long long n) { return n >= INT32_MIN && n <= INT32_MAX; };
    if (std::swscanf(line.Mid(pos).wc_str(), L"%lld,%lld", &package, &sticker) == 2 && fits(package) &&
        fits(sticker)) {
      token.packageId = int(package);
      token.stickerId = int(sticker);
    }
  }
  return true;
}

// libcurl may deliver the answer in several pieces and treats a smaller return value as a write
// error that aborts the transfer. The full count is therefore returned even when the excess is
// dropped: with 60 KiB held, a piece of 16 KiB adds 4 KiB and still returns 16 KiB.
size_t CollectReply(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  const size_t bytes = size * count;
  if (body->size() < kMaxReplyBytes)
    body->append(data, std::min(bytes, kMaxReplyBytes - body->size()));
  return bytes;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

// A folder set in the profile is returned as it stands. It must end with a separator, because
// SendNotify appends the file name directly.
wxString NotifyTokenFolder(Profile& profile) {
  wxString folder = profile.GetProfileString("Files", "AppLine");
  if (!folder.empty()) return folder;
  folder = profile.GetProfileString("Files", "Path");
  if (!folder.EndsWith("/")) folder += "/";
  folder += "AppLine/";
  profile.WriteProfileString("Files", "AppLine", folder);
  return folder;
}

wxString NotifyKeyPrefix(uint16_t key) {
  // Bits 8 to 14 play no part: 0x8005 gives "(L05)", while 0x0005 and 0x0105 both give "(M05)".
  return wxString::Format((key & 0x8000) ? "(L%02d)" : "(M%02d)", key & 0xFF);
}

bool FindNotifyToken(const std::string& fileBytes, uint16_t key, NotifyToken& token) {
  const wxString prefix = NotifyKeyPrefix(key);
  size_t begin = fileBytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (begin < fileBytes.size()) {
    size_t end = fileBytes.find('\n', begin);
    if (end == std::string::npos) end = fileBytes.size();
    std::string bytes = fileBytes.substr(begin, end - begin);
    // For a last line without a line feed this moves past the end of the bytes, which ends the
    // loop.
    begin = end + 1;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    if (bytes.empty() || bytes[0] != '(') continue;
    // Bytes that are no UTF-8 (a line saved in another encoding) read as replacement
    // characters, so such a line still counts as the key's first line.
    const wxString line = FromUtf8(bytes).Left(kMaxTokenLineChars);
    if (!line.StartsWith(prefix)) continue;
    // The search ends here even if the line turns out unusable, so a short first line hides a good
    // later one for the same key.
    return ParseTokenLine(line, prefix.length(), token);
  }
  return false;
}

std::string NotifyFormBody(const wxString& message, int packageId, int stickerId) {
  const bool sticker = packageId != 0 && stickerId != 0;
  const std::string stickerFields = sticker ? "&stickerPackageId=" + std::to_string(packageId) +
                                                  "&stickerId=" + std::to_string(stickerId)
                                            : std::string();
  // With the numbers 1 and 2 the sticker fields take 31 characters, so 41 are fixed and the
  // message is cut to 2006. The limit applies before encoding; the body that is sent can be
  // longer.
  const size_t fixedChars = 8 + 2 + stickerFields.size();  // "message=", CR LF, the numbers
  const wxString value = message.Left(kMaxNotifyBodyChars - fixedChars) + "\r\n";
  return "message=" + FormEncode(value) + stickerFields;
}

std::string NotifyServiceUrl() {
  // An empty variable counts as unset. The path begins with a slash, so the service is given
  // without one at its end.
  const char* service = std::getenv("VIGIL_NOTIFY_SERVICE");
  return std::string(service && *service ? service : kDefaultService) + kNotifyPath;
}

NotifyReply PostNotify(const std::string& url, const std::string& token, const std::string& body) {
  NotifyReply reply;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    reply.error = "The HTTP library could not start a request.";
    return reply;
  }
  curl_slist* list = nullptr;
  // The list belongs to no owner until the loop is done, so a failed append must free what was
  // built so far. libcurl copies each string, which lets the temporary headers go.
  for (const std::string& header : {std::string("Content-Type: application/x-www-form-urlencoded"),
                                    "Authorization: Bearer " + token}) {
    curl_slist* longer = curl_slist_append(list, header.c_str());
    if (!longer) {
      curl_slist_free_all(list);
      reply.error = "Out of memory.";
      return reply;
    }
    list = longer;
  }
  const std::unique_ptr<curl_slist, HeaderListDeleter> headers(list);
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // The address can come from the environment. Any other scheme, such as plain http, makes the
  // request fail before the bearer token is sent.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* authorities = std::getenv("SSL_CERT_FILE"); authorities && *authorities)
    curl_easy_setopt(h, CURLOPT_CAINFO, authorities);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // libcurl keeps this pointer without copying the text, so the body must stay unchanged until the
  // transfer is over.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, CollectReply);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  // This limit covers the entire request, including the time spent connecting.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, kRequestSeconds);
  const CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) {
    // libcurl does not fill the buffer for every error, so the general text of the code stands in
    // when it is empty. The status is still -1 here, even if part of an answer was received.
    reply.error = wxString::FromUTF8(*errorText ? errorText : curl_easy_strerror(rc));
    return reply;
  }
  long status = 0;
  // An HTTP error such as 404 also arrives here, because for libcurl the transfer itself
  // succeeded.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int>(status);
  return reply;
}

int SendNotify(Profile& profile, uint16_t key, const wxString* token, int packageId, int stickerId,
               const wxString& message) {
  // The caller's numbers go in first, so they remain when the token file line has none of its own.
  // A null token means the file is searched; an empty one means nothing is sent.
  NotifyToken chosen{token ? *token : wxString(), packageId, stickerId};
  if (!token) {
    // Binary mode leaves the line ends alone; FindNotifyToken removes the carriage returns itself.
    std::ifstream file((NotifyTokenFolder(profile) + kNotifyTokenFileName).utf8_string(),
                       std::ios::binary);
    if (!file) return 0;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!FindNotifyToken(bytes, key, chosen)) return 0;
  }
  if (chosen.token.empty()) return 0;
  if (!IsSendableToken(chosen.token)) {
    MessageBox(
        wxString::Format("The notification token for %s holds characters that cannot be sent.",
                         NotifyKeyPrefix(key)),
        wxString(), MB_OK);
    return -1;
  }
  // The check above left nothing but visible ASCII in the token, so the conversion to a byte
  // string loses nothing.
  const NotifyReply reply = PostNotify(NotifyServiceUrl(), chosen.token.ToStdString(),
                                       NotifyFormBody(message, chosen.packageId, chosen.stickerId));
  // Any other answer, even another success code such as 204, is shown to the operator below.
  if (reply.status == 200) return 200;
  if (reply.status != -1)
    MessageBox(reply.body.empty()
                   ? wxString::Format("The notification service answered %d.", reply.status)
                   : wxString::From8BitData(reply.body.data(), reply.body.size()),
               wxString(), MB_OK);
  else
    MessageBox(reply.error.Left(127), wxString(), MB_OK);
  return reply.status;
}

}  // namespace vigil
