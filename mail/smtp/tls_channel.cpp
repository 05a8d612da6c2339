// OpenSSL client channel of a session.
#include "tls_channel.h"

#include "frame.h"
#include "trace.h"

#include "mail/mime/text_util.h"

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <csignal>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace vigil::smtp {
namespace {

bool IsAddressLiteral(const std::string& name) {
  unsigned char bytes[16];
  return inet_pton(AF_INET, name.c_str(), bytes) == 1 ||
         inet_pton(AF_INET6, name.c_str(), bytes) == 1;
}

// Enables the protocol versions of SECURITY_PROTOCOL_* bits, as the fallback form of the
// credentials does: TLS 1.0 to 1.2 by their bits, TLS 1.0 also with any TLS bit, TLS 1.3
// never. The versions between the lowest and the highest asked for are enabled too:
// OpenSSL drops every version above a gap, so 1.0 and 1.2 without 1.1 would leave 1.0
// alone.
void EnableProtocols(SSL_CTX* ctx, uint32_t bits) {
  const struct {
    uint32_t bit;
    int version;
  } versions[] = {{SECURITY_PROTOCOL_TLS10, TLS1_VERSION},
                  {SECURITY_PROTOCOL_TLS11, TLS1_1_VERSION},
                  {SECURITY_PROTOCOL_TLS12, TLS1_2_VERSION}};
  if (bits & SECURITY_PROTOCOL_TLS) bits |= SECURITY_PROTOCOL_TLS10;
  int lowest = 0;
  int highest = 0;
  for (const auto& v : versions) {
    if (bits & v.bit) {
      if (!lowest) lowest = v.version;
      highest = v.version;
    }
  }
  if (!lowest) {
    // Nothing this layer can speak was asked for: every version is disabled.
    SSL_CTX_set_options(ctx, SSL_OP_NO_TLSv1 | SSL_OP_NO_TLSv1_1 | SSL_OP_NO_TLSv1_2 |
                                 SSL_OP_NO_TLSv1_3);
    return;
  }
  SSL_CTX_set_min_proto_version(ctx, lowest);
  SSL_CTX_set_max_proto_version(ctx, highest);
}

// Writes the failure of building the client's credentials, with OpenSSL's error as the
// status.
void TraceCredentialsFailure() {
  TraceMessage(TRACE_ERROR, "unable to acquire credentials handle, status 0x%08lx",
               ERR_peek_last_error());
}

// A server asked for a client certificate and the credentials name none: traced and
// left as the calling thread's last error.
int NoClientCertificate(SSL*, X509**, EVP_PKEY**) {
  TraceMessage(TRACE_ERROR, "unable to acquire new credentials, status 0x%08lx",
               ERR_peek_last_error());
  SetError(QZ_ERROR_SECURITY_CREDENTIALS);
  return 0;  // the handshake goes on without one; the server decides
}

// The socket calls OpenSSL makes for the channel, traced like the session's own.
long TraceSocketCalls(BIO* bio, int operation, const char*, size_t length, int, long, int ret,
                      size_t* processed) {
  const int call = operation & ~BIO_CB_RETURN;
  if (!(operation & BIO_CB_RETURN) || (call != BIO_CB_READ && call != BIO_CB_WRITE)) return ret;
  const int err = errno;
  long result = 0;
  if (ret > 0) {
    result = processed ? static_cast<long>(*processed) : 0;
  } else if (BIO_should_retry(bio) || err != 0) {
    result = -1;
  }
  TraceSocketCall(result, err, call == BIO_CB_READ ? "recv(%d, %zu, 0)" : "send(%d, %zu, 0)",
                  static_cast<int>(BIO_get_fd(bio, nullptr)), length);
  errno = err;
  return ret;
}

// True when the credentials name a system certificate store rather than a PKCS#12 file:
// a name with the "HKLM:" or "HKCU:" prefix, or, without the PFX-file bit in the
// options, a name that is not an existing regular file (empty, missing, a folder, a
// device). There are no system stores here.
bool NamesSystemStore(const CredentialsCopy& credentials) {
  const std::string& store = credentials.certStore;
  if (vigil::mime::StartsWithNoCase(store, "HKLM:") || vigil::mime::StartsWithNoCase(store, "HKCU:")) {
    return true;
  }
  if (credentials.options & SECURITY_CERTIFICATE_PFXFILE) return false;
  struct stat st{};
  return ::stat(store.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
}

// The certificate of a PKCS#12 file that `name` names: the first whose friendly name is
// `name` (ignoring case), else the first whose subject contains it; the key's own
// certificate comes before the file's others.
X509* FindCertificate(X509* own, STACK_OF(X509)* others, const std::string& name) {
  std::vector<X509*> candidates;
  if (own) candidates.push_back(own);
  for (int i = 0; others && i < sk_X509_num(others); ++i) candidates.push_back(sk_X509_value(others, i));
  for (X509* candidate : candidates) {
    const char* alias = reinterpret_cast<const char*>(X509_alias_get0(candidate, nullptr));
    if (alias && ::strcasecmp(alias, name.c_str()) == 0) return candidate;
  }
  for (X509* candidate : candidates) {
    char subject[512] = {};
    X509_NAME_oneline(X509_get_subject_name(candidate), subject, sizeof subject);
    if (std::strstr(subject, name.c_str()) != nullptr) return candidate;
  }
  return nullptr;
}

// Loads the client certificate named `certName` from the PKCS#12 file `certStore`.
uint32_t LoadClientCertificate(SSL_CTX* ctx, const CredentialsCopy& credentials) {
  if (NamesSystemStore(credentials)) return QZ_ERROR_SECURITY_CREDENTIALS;
  if (credentials.certStore.empty()) return QZ_ERROR_INVALID_FILE_NAME;
  FILE* file = std::fopen(credentials.certStore.c_str(), "rb");
  if (!file) return QZ_ERROR_FILE_NOT_FOUND;
  struct stat st{};
  if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    // A folder, a device or an empty file has no contents to read as a certificate file.
    std::fclose(file);
    return QZ_ERROR_INVALID_FILE_TYPE;
  }
  PKCS12* p12 = d2i_PKCS12_fp(file, nullptr);
  std::fclose(file);
  if (!p12) return QZ_ERROR_SECURITY_CREDENTIALS;  // not a PKCS#12 file: no store
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* extra = nullptr;
  int ok = PKCS12_parse(p12, credentials.password.c_str(), &key, &cert, &extra);
  if (!ok && credentials.password.empty()) {
    ok = PKCS12_parse(p12, nullptr, &key, &cert, &extra);
  }
  PKCS12_free(p12);
  uint32_t result = QZ_ERROR_SECURITY_CREDENTIALS;
  if (X509* found = ok ? FindCertificate(cert, extra, credentials.certName) : nullptr) {
    // The certificate found becomes the client's credentials, with its private key.
    if (key && SSL_CTX_use_certificate(ctx, found) == 1 &&
        SSL_CTX_use_PrivateKey(ctx, key) == 1 && SSL_CTX_check_private_key(ctx) == 1) {
      result = 0;
    } else {
      TraceCredentialsFailure();
    }
  }
  EVP_PKEY_free(key);
  X509_free(cert);
  sk_X509_pop_free(extra, X509_free);
  return result;
}

SYSTEMTIME ToSystemTime(const ASN1_TIME* time) {
  SYSTEMTIME st{};
  std::tm tm{};
  if (time && ASN1_TIME_to_tm(time, &tm) == 1) {
    st.wYear = static_cast<uint16_t>(tm.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    st.wDay = static_cast<uint16_t>(tm.tm_mday);
    st.wHour = static_cast<uint16_t>(tm.tm_hour);
    st.wMinute = static_cast<uint16_t>(tm.tm_min);
    st.wSecond = static_cast<uint16_t>(tm.tm_sec);
  }
  return st;
}

std::string NameText(X509_NAME* name) {
  BIO* bio = BIO_new(BIO_s_mem());
  X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<size_t>(length));
  BIO_free(bio);
  return text;
}

// The name as NameText writes it, with the parts of a multi-valued name joined by a space
// instead of a plus sign.
std::string NameTextWithoutPlus(X509_NAME* name) {
  std::string text;
  int previousSet = -1;
  for (int i = X509_NAME_entry_count(name) - 1; i >= 0; --i) {
    X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
    X509_NAME* single = X509_NAME_new();
    if (!single) return NameText(name);
    X509_NAME_add_entry(single, entry, -1, 0);
    const int set = X509_NAME_ENTRY_set(entry);
    if (!text.empty()) text += set == previousSet ? " " : ",";
    text += NameText(single);
    X509_NAME_free(single);
    previousSet = set;
  }
  return text;
}

// OpenSSL writes to the socket with write(), which raises SIGPIPE when the server has
// gone. A library must not change the process's signal handling, so the signal is
// blocked on this thread around each call and a SIGPIPE it caused is consumed.
class SigPipeGuard {
 public:
  SigPipeGuard() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    m_wasPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &block, &m_old);
  }
  ~SigPipeGuard() {
    if (!m_wasPending) {
      sigset_t pending;
      sigemptyset(&pending);
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, SIGPIPE);
        const timespec zero{0, 0};
        sigtimedwait(&only, nullptr, &zero);
      }
    }
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
  }
  SigPipeGuard(const SigPipeGuard&) = delete;
  SigPipeGuard& operator=(const SigPipeGuard&) = delete;

 private:
  sigset_t m_old;
  bool m_wasPending = false;
};

}  // namespace

TlsChannel::~TlsChannel() { Close(); }

uint32_t TlsChannel::Prepare(const CredentialsCopy& credentials, bool fallback) {
  Close();
  m_ctx = SSL_CTX_new(TLS_client_method());
  if (!m_ctx) {
    TraceCredentialsFailure();
    return QZ_ERROR_SECURITY_NOT_INITIALIZED;
  }
  SSL_CTX_set_default_verify_paths(m_ctx);
  // The chain and the name are verified during the handshake; the result is judged
  // afterwards so that the caller can report the certificate's status.
  SSL_CTX_set_verify(m_ctx, SSL_VERIFY_NONE, nullptr);
  if (fallback) EnableProtocols(m_ctx, credentials.protocol);
  if (credentials.certName.empty()) {
    SSL_CTX_set_client_cert_cb(m_ctx, NoClientCertificate);
  } else {
    const uint32_t rc = LoadClientCertificate(m_ctx, credentials);
    if (rc != 0) {
      Close();
      return rc;
    }
  }
  return 0;
}

uint32_t TlsChannel::Attach(int fd, const std::string& target) {
  if (target.empty()) return QZ_ERROR_INVALID_HOSTNAME;
  if (!m_ctx) return QZ_ERROR_SECURITY_NOT_INITIALIZED;
  if (m_ssl) {
    SSL_free(m_ssl);
    m_ssl = nullptr;
  }
  m_ssl = SSL_new(m_ctx);
  if (!m_ssl || SSL_set_fd(m_ssl, fd) != 1) return QZ_ERROR_SECURITY_CONTEXT;
  BIO_set_callback_ex(SSL_get_rbio(m_ssl), TraceSocketCalls);
  X509_VERIFY_PARAM* param = SSL_get0_param(m_ssl);
  if (IsAddressLiteral(target)) {
    X509_VERIFY_PARAM_set1_ip_asc(param, target.c_str());
  } else {
    SSL_set_tlsext_host_name(m_ssl, target.c_str());
    X509_VERIFY_PARAM_set1_host(param, target.c_str(), target.size());
  }
  SSL_set_connect_state(m_ssl);
  return 0;
}

TlsChannel::Step TlsChannel::Classify(int rc) {
  switch (SSL_get_error(m_ssl, rc)) {
    case SSL_ERROR_WANT_READ: return Step::WantRead;
    case SSL_ERROR_WANT_WRITE: return Step::WantWrite;
    case SSL_ERROR_ZERO_RETURN: return Step::Closed;
    case SSL_ERROR_SYSCALL:
      ERR_clear_error();
      return rc == 0 ? Step::Closed : Step::Failed;
    default:
      ERR_clear_error();
      return Step::Failed;
  }
}

TlsChannel::Step TlsChannel::Handshake() {
  if (!m_ssl) return Step::Failed;
  SigPipeGuard guard;
  const int rc = SSL_do_handshake(m_ssl);
  return rc == 1 ? Step::Done : Classify(rc);
}

TlsChannel::Step TlsChannel::Write(const char* data, size_t length, size_t& written) {
  written = 0;
  if (!m_ssl) return Step::Failed;
  SigPipeGuard guard;
  const int rc = SSL_write_ex(m_ssl, data, length, &written);
  if (rc != 1) return Classify(rc);
  TraceMessage(TRACE_INFO, "encrypted buffer of %ld bytes", static_cast<long>(written));
  TraceData(data, written);
  return Step::Done;
}

TlsChannel::Step TlsChannel::Read(char* buffer, size_t length, size_t& received) {
  received = 0;
  if (!m_ssl) return Step::Failed;
  SigPipeGuard guard;  // reading may write too: a key-update answer or an alert
  const int rc = SSL_read_ex(m_ssl, buffer, length, &received);
  if (rc != 1) return Classify(rc);
  TraceMessage(TRACE_INFO, "decrypted buffer of %ld bytes", static_cast<long>(received));
  TraceData(buffer, received);
  return Step::Done;
}

bool TlsChannel::HasPending() const { return m_ssl && SSL_pending(m_ssl) > 0; }

uint32_t TlsChannel::CertificateStatus() const {
  if (!m_ssl) return SECURITY_CERTIFICATE_INVALID;
  X509* peer = SSL_get1_peer_certificate(m_ssl);
  if (!peer) return SECURITY_CERTIFICATE_INVALID;
  X509_free(peer);
  switch (SSL_get_verify_result(m_ssl)) {
    case X509_V_OK: return SECURITY_CERTIFICATE_VALID;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return SECURITY_CERTIFICATE_NOMATCH;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return SECURITY_CERTIFICATE_EXPIRED;
    case X509_V_ERR_CERT_REVOKED: return SECURITY_CERTIFICATE_REVOKED;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_REJECTED:
      return SECURITY_CERTIFICATE_UNTRUSTED;
    default: return SECURITY_CERTIFICATE_INVALID;
  }
}

bool TlsChannel::Describe(SECURITYINFOA& info, std::string& issuer, std::string& subject) const {
  if (!m_ssl) return false;
  switch (SSL_version(m_ssl)) {
    case TLS1_VERSION: info.dwProtocol = SECURITY_PROTOCOL_TLS10; break;
    case TLS1_1_VERSION: info.dwProtocol = SECURITY_PROTOCOL_TLS11; break;
    case TLS1_2_VERSION: info.dwProtocol = SECURITY_PROTOCOL_TLS12; break;
    case TLS1_3_VERSION: info.dwProtocol = SECURITY_PROTOCOL_TLS13; break;
    default: info.dwProtocol = SECURITY_PROTOCOL_UNKNOWN; break;
  }
  if (const SSL_CIPHER* cipher = SSL_get_current_cipher(m_ssl)) {
    int bits = 0;
    SSL_CIPHER_get_bits(cipher, &bits);
    info.dwCipherStrength = static_cast<uint32_t>(bits);
    switch (SSL_CIPHER_get_cipher_nid(cipher)) {
      case NID_aes_128_gcm: case NID_aes_256_gcm: case NID_aes_128_cbc: case NID_aes_256_cbc:
      case NID_aes_128_ccm: case NID_aes_256_ccm:
        info.dwCipher = SECURITY_CIPHER_AES;
        break;
      case NID_rc4: info.dwCipher = SECURITY_CIPHER_RC4; break;
      case NID_des_ede3_cbc: info.dwCipher = SECURITY_CIPHER_3DES; break;
      default: info.dwCipher = SECURITY_CIPHER_UNKNOWN; break;
    }
    const EVP_MD* md = SSL_CIPHER_get_handshake_digest(cipher);
    const int mdNid = md ? EVP_MD_get_type(md) : NID_undef;
    info.dwHashStrength = md ? static_cast<uint32_t>(EVP_MD_get_size(md) * 8) : 0;
    switch (mdNid) {
      case NID_md5: info.dwHash = SECURITY_HASH_MD5; break;
      case NID_sha1: info.dwHash = SECURITY_HASH_SHA1; break;
      case NID_sha256: info.dwHash = SECURITY_HASH_SHA256; break;
      case NID_sha384: info.dwHash = SECURITY_HASH_SHA384; break;
      case NID_sha512: info.dwHash = SECURITY_HASH_SHA512; break;
      default: info.dwHash = SECURITY_HASH_UNKNOWN; break;
    }
    switch (SSL_CIPHER_get_kx_nid(cipher)) {
      case NID_kx_rsa: info.dwKeyExchange = SECURITY_KEYEX_RSA; break;
      case NID_kx_dhe: info.dwKeyExchange = SECURITY_KEYEX_DH; break;
      case NID_kx_ecdhe: info.dwKeyExchange = SECURITY_KEYEX_ECDH; break;
      case NID_kx_any: {
        // TLS 1.3: ephemeral (EC)DH over the negotiated group.
        const int group = SSL_get_negotiated_group(m_ssl);
        info.dwKeyExchange = (group >= NID_ffdhe2048 && group <= NID_ffdhe8192)
                                 ? SECURITY_KEYEX_DH
                                 : SECURITY_KEYEX_ECDH;
        break;
      }
      default: info.dwKeyExchange = SECURITY_KEYEX_UNKNOWN; break;
    }
  }
  X509* peer = SSL_get1_peer_certificate(m_ssl);
  if (!peer) return false;
  issuer = NameTextWithoutPlus(X509_get_issuer_name(peer));
  subject = NameText(X509_get_subject_name(peer));
  info.stCertIssued = ToSystemTime(X509_get0_notBefore(peer));
  info.stCertExpires = ToSystemTime(X509_get0_notAfter(peer));
  X509_free(peer);
  return true;
}

void TlsChannel::Close() {
  if (m_ssl) {
    SigPipeGuard guard;
    SSL_shutdown(m_ssl);  // one attempt at the closing alert on the non-blocking socket
    SSL_free(m_ssl);
    m_ssl = nullptr;
  }
  if (m_ctx) {
    SSL_CTX_free(m_ctx);
    m_ctx = nullptr;
  }
  ERR_clear_error();
}

}  // namespace vigil::smtp
