#pragma once
// TLS over OpenSSL for one session: client handshake on a non-blocking socket, the
// server-certificate check (chain against the system trust store, plus host name), an
// optional client certificate from a PKCS#12 file, and the encrypted byte stream.
// The caller does the waiting: every step reports whether it needs the socket readable
// or writable.
#include "mailsend.h"

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace vigil::smtp {

// What a session keeps of the caller's SECURITYCREDENTIALS.
struct CredentialsCopy {
  uint32_t protocol = 0;
  uint32_t options = 0;
  std::string hostName;
  std::string password;
  std::string certStore;
  std::string certName;
};

class TlsChannel {
 public:
  enum class Step { Done, WantRead, WantWrite, Closed, Failed };

  TlsChannel() = default;
  ~TlsChannel();
  TlsChannel(const TlsChannel&) = delete;
  TlsChannel& operator=(const TlsChannel&) = delete;

  // Builds the client configuration: trust store, client certificate when the
  // credentials name one, and, with `fallback`, only the protocol versions of their
  // bits (and the versions between them). Returns 0 or QZ_ERROR_SECURITY_CREDENTIALS /
  // QZ_ERROR_FILE_NOT_FOUND / ...
  uint32_t Prepare(const CredentialsCopy& credentials, bool fallback);
  // Starts a connection on `fd` to `target` (the name sent to the server and expected
  // in its certificate). Returns 0, QZ_ERROR_INVALID_HOSTNAME or QZ_ERROR_SECURITY_CONTEXT.
  uint32_t Attach(int fd, const std::string& target);
  Step Handshake();
  Step Write(const char* data, size_t length, size_t& written);
  Step Read(char* buffer, size_t length, size_t& received);
  // Decrypted bytes that can be read without waiting.
  bool HasPending() const;
  // SECURITY_CERTIFICATE_* for the server's certificate after the handshake.
  uint32_t CertificateStatus() const;
  // Negotiated parameters and the certificate's names and dates; false without a peer
  // certificate (the numeric fields are filled either way).
  bool Describe(SECURITYINFOA& info, std::string& issuer, std::string& subject) const;
  // Sends the closing alert when possible and frees the connection.
  void Close();

 private:
  Step Classify(int rc);
  SSL_CTX* m_ctx = nullptr;
  SSL* m_ssl = nullptr;
};

}  // namespace vigil::smtp
