// SMTP AUTH with LOGIN, PLAIN, XOAUTH2 and OAUTHBEARER.
#include "mailsend.h"

#include "base64.h"
#include "frame.h"
#include "session.h"
#include "session_io.h"
#include "trace.h"

#include <cstring>
#include <string>

using namespace vigil::smtp;

namespace {

// Measuring with strnlen up to this limit plus one is enough to tell an over-long value (4096)
// from the longest accepted one (4095) without scanning the rest.
constexpr size_t kMaxCredential = 4095;
// 169 bytes make 57 groups of three, the last one padded, so 228 characters.
constexpr size_t kMaxLoginValue = 169;      // its base64 form fits 255 characters
constexpr size_t kMaxInitialResponse = 5461;  // its base64 form fits the line buffer

bool InRange(int32_t code, int32_t low, int32_t high) { return code >= low && code <= high; }

// Records the error and yields the failure value, so a check can fail in a single return
// statement.
int32_t Fail(uint32_t error) {
  SetError(error);
  return SMTP_ERROR;
}

// Sends one command and requires a reply in [low, high]; a reply outside the range
// that the reply table does not already map fails with `otherwise`.
int32_t Step(SmtpSession& s, const char* command, const char* param, int32_t low, int32_t high,
             uint32_t otherwise) {
  const int32_t code = SendCommand(s, command, param);
  // The error left by SendCommand stays in place here; `otherwise` is only for replies that
  // arrived with an unwanted code.
  if (code == SMTP_ERROR) return SMTP_ERROR;
  if (!InRange(code, low, high)) return Fail(otherwise);
  return code;
}

// Runs the three-step LOGIN dialogue: the mechanism name and the user name must each draw a 3xx
// reply, and only the password is answered with 2xx. The order is fixed, since each reply asks for
// the next value.
int32_t AuthLogin(SmtpSession& s, const std::string& user, const std::string& password) {
  if (Step(s, "AUTH", "LOGIN", 300, 399, QZ_ERROR_UNEXPECTED_SERVER_RESPONSE) == SMTP_ERROR) {
    return SMTP_ERROR;
  }
  if (user.size() > kMaxLoginValue) return Fail(QZ_ERROR_INTERNAL_FAILURE);
  // The encoded value is itself the whole line, so it takes the command's place and there is no
  // parameter.
  if (Step(s, Base64Encode(user).c_str(), nullptr, 300, 399,
           QZ_ERROR_UNEXPECTED_SERVER_RESPONSE) == SMTP_ERROR) {
    return SMTP_ERROR;
  }
  if (password.size() > kMaxLoginValue) return Fail(QZ_ERROR_INTERNAL_FAILURE);
  return Step(s, Base64Encode(password).c_str(), nullptr, 200, 299,
              QZ_ERROR_AUTHENTICATION_FAILED);
}

}  // namespace

// Checks arguments and session state before anything is sent, runs the chosen mechanism, and
// stores the login in the session only after the server accepted it. Returns the final 2xx code or
// SMTP_ERROR with the last error set.
extern "C" int32_t SmtpAuthenticateA(HCLIENT hClient, int32_t nAuthType, const char* lpszUserName,
                                     const char* lpszPassword) try {
  auto session = FindSession(hClient, true);
  if (!session) return SMTP_ERROR;
  SmtpSession& s = *session;
  // A null pointer counts as length 0 and is then refused like an empty string.
  const size_t userLength = lpszUserName ? strnlen(lpszUserName, kMaxCredential + 1) : 0;
  const size_t passwordLength = lpszPassword ? strnlen(lpszPassword, kMaxCredential + 1) : 0;
  if (userLength < 1 || userLength > kMaxCredential) return Fail(QZ_ERROR_INVALID_USERNAME);
  if (passwordLength < 1 || passwordLength > kMaxCredential) {
    return Fail(QZ_ERROR_INVALID_PASSWORD);
  }
  if (s.dataOpen) return Fail(QZ_ERROR_ALREADY_IN_PROGRESS);
  // The mechanism bits tested below are collected from an EHLO reply, so a session that fell back
  // to HELO has none to offer.
  if (!s.extended) return Fail(QZ_ERROR_OPTION_NOT_SUPPORTED);

  uint32_t needed = 0;
  switch (nAuthType) {
    case SMTP_AUTH_LOGIN: needed = SMTP_EXTOPT_AUTHLOGIN; break;
    case SMTP_AUTH_PLAIN: needed = SMTP_EXTOPT_AUTHPLAIN; break;
    case SMTP_AUTH_XOAUTH2: needed = SMTP_EXTOPT_XOAUTH2; break;
    case SMTP_AUTH_BEARER: needed = SMTP_EXTOPT_BEARER; break;
    default: return Fail(QZ_ERROR_INVALID_AUTHENTICATION_TYPE);
  }
  // The server must have announced the very mechanism asked for; there is no switch to another
  // one.
  if (!(s.extOptions & needed)) return Fail(QZ_ERROR_INVALID_AUTHENTICATION_TYPE);
  const bool oauth = nAuthType == SMTP_AUTH_XOAUTH2 || nAuthType == SMTP_AUTH_BEARER;
  // A bearer token works for whoever holds it, so both OAuth types need TLS to be up already.
  if (oauth && !s.tlsActive) return Fail(QZ_ERROR_SECURITY_NOT_INITIALIZED);

  const std::string user(lpszUserName, userLength);
  const std::string password(lpszPassword, passwordLength);
  const TraceSecrets secrets;  // the exchange carries the password: no data dumps
  int32_t code = SMTP_ERROR;
  if (nAuthType == SMTP_AUTH_LOGIN) {
    code = AuthLogin(s, user, password);
  } else {
    std::string response;
    const char* mechanism = "AUTH PLAIN";
    if (nAuthType == SMTP_AUTH_PLAIN) {
      // Empty authorization identity, NUL, user, NUL, password: "bob" and "pw" give 7 bytes. The
      // NULs are built by count because a "\0" literal would convert to an empty string.
      response = std::string(1, '\0') + user + std::string(1, '\0') + password;
    } else if (nAuthType == SMTP_AUTH_XOAUTH2) {
      mechanism = "AUTH XOAUTH2";
      // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
      // and the "a" of "auth" is one.
      response = "user=" + user + "\x01" + "auth=Bearer " + password + "\x01\x01";
    } else {
      mechanism = "AUTH OAUTHBEARER";
      response = "n,a=" + user + ",\x01" + "host=" + s.hostName + "\x01" + "port=" +
                 std::to_string(s.port) + "\x01" + "auth=Bearer " + password + "\x01\x01";
    }
    // Two credentials within their own limits can still be too long together: PLAIN can reach 4095
    // + 4095 + 2 = 8192 bytes.
    if (response.size() > kMaxInitialResponse) return Fail(QZ_ERROR_INTERNAL_FAILURE);
    const std::string encoded = Base64Encode(response);
    if (oauth) {
      // Adding 5 skips "AUTH ", leaving the bare mechanism name for the trace.
      TraceMessage(TRACE_INFO, "encoded %s request for %s is %d bytes", mechanism + 5,
                   user.c_str(), static_cast<int>(response.size()));
    }
    code = Step(s, mechanism, encoded.c_str(), 200, 299, QZ_ERROR_UNEXPECTED_SERVER_RESPONSE);
  }
  if (code == SMTP_ERROR) return SMTP_ERROR;
  // ReconnectSession reads these fields to log in again on a new connection, so a failed attempt
  // must leave them untouched.
  s.authMethod = nAuthType;
  s.authenticated = true;
  s.userName = user.substr(0, 1023);
  s.password = password;
  SetError(0);
  return code;
} SMTP_EXPORT_CATCH(-1)
