// Exported security functions: credential records and the negotiated TLS parameters.
#include "mailsend.h"

#include "frame.h"
#include "session.h"

#include "mail/mime/text_util.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

using namespace vigil::smtp;

namespace {

// Allocates one block holding the record and copies of its strings.
template <typename Record, typename Char>
Record* MakeCredentials(uint32_t protocol, uint32_t options,
                        const std::basic_string<Char>* const (&strings)[4]) {
  // Everything lives in one block, so a single free releases it. With char strings "bob" and "pw"
  // the size is sizeof(Record) + 4 + 3, and the copies start at offsets 0 and 4 past the record.
  // With char16_t the same strings take 14 bytes. A null entry adds nothing.
  size_t size = sizeof(Record);
  for (const auto* s : strings) {
    if (s) size += (s->size() + 1) * sizeof(Char);
  }
  // The zero fill matters: the pointer field of an absent string is never written below and must
  // read as null.
  void* block = std::calloc(1, size);
  if (!block) return nullptr;
  Record* record = static_cast<Record*>(block);
  record->dwSize = SECURITYCREDENTIALS_SIZE;
  record->dwProtocol = protocol;
  record->dwOptions = options;
  Char* cursor = reinterpret_cast<Char*>(static_cast<char*>(block) + sizeof(Record));
  // The order here must match the order in which both callers fill `strings`: user, password,
  // store, name.
  const Char** fields[4] = {&record->lpszUserName, &record->lpszPassword, &record->lpszCertStore,
                            &record->lpszCertName};
  for (int i = 0; i < 4; ++i) {
    if (!strings[i]) continue;
    // The length includes the terminator, which the size computed above has already counted.
    std::memcpy(cursor, strings[i]->c_str(), (strings[i]->size() + 1) * sizeof(Char));
    *fields[i] = cursor;
    cursor += strings[i]->size() + 1;
  }
  return record;
}

// Null becomes an empty string so that construction never sees a null pointer. The difference
// between null and empty is lost here, so callers keep it by testing the original pointer.
template <typename Char>
std::basic_string<Char> Str(const Char* text) {
  return text ? std::basic_string<Char>(text) : std::basic_string<Char>();
}

}  // namespace

extern "C" {

int32_t SmtpCreateSecurityCredentialsA(uint32_t dwProtocol, uint32_t dwOptions,
                                       const char* lpszUserName, const char* lpszPassword,
                                       const char* lpszCertStore, const char* lpszCertName,
                                       void* /*lpvReserved*/,
                                       SECURITYCREDENTIALSA** lppCredentials) try {
  if (!lppCredentials) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A record already held by the caller's pointer is freed first. The pointer must therefore be
  // null or come from an earlier create call, and the text arguments must not point into that old
  // record, because they are copied only afterwards.
  SmtpDeleteSecurityCredentialsA(lppCredentials);
  const std::string user = Str(lpszUserName), password = Str(lpszPassword),
                    store = Str(lpszCertStore), name = Str(lpszCertName);
  // A null argument stays a null field, while "" becomes a pointer to a lone terminator.
  const std::string* const strings[4] = {lpszUserName ? &user : nullptr,
                                         lpszPassword ? &password : nullptr,
                                         lpszCertStore ? &store : nullptr,
                                         lpszCertName ? &name : nullptr};
  *lppCredentials = MakeCredentials<SECURITYCREDENTIALSA, char>(dwProtocol, dwOptions, strings);
  // The old record is already gone at this point, so a failed allocation leaves the caller with
  // null.
  if (!*lppCredentials) {
    SetError(QZ_ERROR_OUT_OF_MEMORY);
    return 0;
  }
  return 1;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpCreateSecurityCredentialsW(uint32_t dwProtocol, uint32_t dwOptions,
                                       const char16_t* lpszUserName,
                                       const char16_t* lpszPassword,
                                       const char16_t* lpszCertStore,
                                       const char16_t* lpszCertName, void* /*lpvReserved*/,
                                       SECURITYCREDENTIALSW** lppCredentials) try {
  if (!lppCredentials) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  // As in the narrow form, the old record goes first, so the pointer must be initialised before
  // the call.
  SmtpDeleteSecurityCredentialsW(lppCredentials);
  const std::u16string user = Str(lpszUserName), password = Str(lpszPassword),
                       store = Str(lpszCertStore), name = Str(lpszCertName);
  const std::u16string* const strings[4] = {lpszUserName ? &user : nullptr,
                                            lpszPassword ? &password : nullptr,
                                            lpszCertStore ? &store : nullptr,
                                            lpszCertName ? &name : nullptr};
  *lppCredentials =
      MakeCredentials<SECURITYCREDENTIALSW, char16_t>(dwProtocol, dwOptions, strings);
  if (!*lppCredentials) {
    SetError(QZ_ERROR_OUT_OF_MEMORY);
    return 0;
  }
  return 1;
} SMTP_EXPORT_CATCH(0)

// The record is one block whatever its text width, so one function frees both forms;
// it is exported under both names.
void SmtpDeleteSecurityCredentialsA(SECURITYCREDENTIALSA** lppCredentials) try {
  // The pointer is cleared after the free, so a repeated call on the same variable ends here.
  if (!lppCredentials || !*lppCredentials) return;
  std::free(*lppCredentials);
  *lppCredentials = nullptr;
} SMTP_EXPORT_CATCH()

void SmtpDeleteSecurityCredentialsW(SECURITYCREDENTIALSW** lppCredentials)
    __attribute__((alias("SmtpDeleteSecurityCredentialsA")));

int32_t SmtpGetSecurityInformationA(HCLIENT hClient, SECURITYINFOA* lpSecurityInfo) try {
  auto s = FindSession(hClient, true);
  if (!s) return 0;
  // The caller must set dwSize before the call. A larger value is accepted, but only
  // SECURITYINFO_SIZE is reported back.
  if (!lpSecurityInfo || lpSecurityInfo->dwSize < SECURITYINFO_SIZE) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  *lpSecurityInfo = SECURITYINFOA{};
  lpSecurityInfo->dwSize = SECURITYINFO_SIZE;
  // A session without TLS is a success, not an error: the caller gets a record with nothing but
  // its size filled in.
  if (!s->tlsActive || !s->tls) return 1;
  lpSecurityInfo->dwCertStatus = s->certStatus;
  // The certificate status is reported even if this fails; the two name pointers are then not set
  // here.
  if (s->tls->Describe(*lpSecurityInfo, s->certIssuer, s->certSubject)) {
    // These pointers borrow the session's own strings. They must not be freed, and they last only
    // until the session changes those strings or ends.
    lpSecurityInfo->lpszCertIssuer = s->certIssuer.c_str();
    lpSecurityInfo->lpszCertSubject = s->certSubject.c_str();
  }
  return 1;
} SMTP_EXPORT_CATCH(0)

int32_t SmtpGetSecurityInformationW(HCLIENT hClient, SECURITYINFOW* lpSecurityInfo) try {
  // Checked before the handle is looked up, so a bad record is reported first, the reverse of the
  // narrow form.
  if (!lpSecurityInfo || lpSecurityInfo->dwSize < SECURITYINFO_SIZE) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  SECURITYINFOA narrow{};
  narrow.dwSize = SECURITYINFO_SIZE;
  if (!SmtpGetSecurityInformationA(hClient, &narrow)) return 0;
  // The session is looked up again because the converted names need an owner that outlives this
  // call.
  auto s = FindSession(hClient, true);
  if (!s) return 0;
  SECURITYINFOW& w = *lpSecurityInfo;
  // Copies the size and all fields ahead of the first string pointer, which relies on both record
  // types having the same layout up to there.
  std::memcpy(&w, &narrow, offsetof(SECURITYINFOA, lpszCertIssuer));
  // The copy stopped before the pointers, so they still hold whatever the caller had in them. The
  // fingerprint stays null in the wide form.
  w.lpszCertIssuer = nullptr;
  w.lpszCertSubject = nullptr;
  w.lpszFingerprint = nullptr;
  // The narrow call sets issuer and subject together, so testing one is enough.
  if (narrow.lpszCertIssuer) {
    s->certIssuerW = vigil::mime::Utf16FromUtf8(narrow.lpszCertIssuer);
    s->certSubjectW = vigil::mime::Utf16FromUtf8(narrow.lpszCertSubject);
    w.lpszCertIssuer = s->certIssuerW.c_str();
    w.lpszCertSubject = s->certSubjectW.c_str();
  }
  return 1;
} SMTP_EXPORT_CATCH(0)

}  // extern "C"
