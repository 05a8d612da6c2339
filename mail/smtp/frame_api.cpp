// Exported frame functions: initialisation, last error and its texts, thread
// attachment and the trace file.
#include "mailsend.h"

#include "compose.h"
#include "connect.h"
#include "frame.h"
#include "session.h"
#include "tasks.h"
#include "trace.h"

#include "mail/mime/errors.h"
#include "mail/mime/text_util.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

using namespace vigil::smtp;

namespace {

// Implements the exported calls that start and stop the library, report errors, move a session to
// another thread and switch tracing. Initialisation and uninitialisation are counted, and the call
// that brings the count to 0 stops tasks, releases the remaining sessions and ends tracing, in
// that order. Error texts are produced by the UTF-8 form, and the UTF-16 form converts its result.
constexpr char kDescription[] = "Wirecraft Simple Mail Transfer Protocol Library";

// Number of initialisations of the MIME build still to be undone.
int g_mimeInitializations = 0;

// Leaves dwSize as the caller set it. The copy includes the terminating zero, so szDescription
// must have room for the text and that zero.
void FillInitData(INITDATAA& data) {
  data.dwVersionMajor = 11;
  data.dwVersionMinor = 0;
  data.dwVersionBuild = 2215;
  data.dwOptions = 0;
  data.dwReserved1 = 0;
  data.dwReserved2 = 0;
  std::memset(data.szDescription, 0, sizeof data.szDescription);
  std::memcpy(data.szDescription, kDescription, sizeof kDescription);
}

}  // namespace

extern "C" {

int32_t SmtpInitializeA(const char* /*lpszLicenseKey*/, INITDATAA* lpData) try {
  // A record with dwSize 0 counts as no record: it is neither filled nor refused.
  if (lpData && lpData->dwSize == 0) lpData = nullptr;
  {
    std::lock_guard guard(LibraryLock());
    // Checked before the count is raised, so a wrong size leaves the initialisation count
    // unchanged.
    if (lpData && lpData->dwSize != sizeof(INITDATAA)) {
      SetError(QZ_ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (lpData) FillInitData(*lpData);
    AddInitialization();
    SetError(0);
    uint32_t mimeError = 0;
    if (!InitializeMimeBuild(mimeError)) {
      SetError(mimeError);
      return 0;
    }
    ++g_mimeInitializations;
  }
  return 1;
} SMTP_EXPORT_CATCH(0)

void SmtpUninitialize(void) try {
  bool last = false;
  {
    std::lock_guard guard(LibraryLock());
    // A surplus call yields -1 here, not 0, and so skips the teardown.
    last = RemoveInitialization() == 0;
  }
  if (last) {
    // Tasks are stopped outside the lock: their threads need it to finish.
    ShutdownTasks();
    std::lock_guard guard(LibraryLock());
    // The loop runs over a copied list of shared pointers, so entries may leave the table
    // meanwhile.
    for (const auto& session : AllSessions()) {
      // Ownership moves here first, so owner-checked lookups made on this thread during the
      // release succeed.
      session->owner = CurrentThreadId();
      ReleaseSession(*session);
    }
    while (DisableTrace() != 0) {
    }
  }
  std::lock_guard guard(LibraryLock());
  if (g_mimeInitializations > 0) {
    UninitializeMimeBuild();
    --g_mimeInitializations;
  }
} SMTP_EXPORT_CATCH()

uint32_t SmtpGetLastError(void) try { return LastError(); } SMTP_EXPORT_CATCH(0)

void SmtpSetLastError(uint32_t dwError) try { SetError(dwError); } SMTP_EXPORT_CATCH()

uint32_t SmtpAttachThread(HCLIENT hClient, uint32_t dwThreadId) try {
  return AttachThread(hClient, dwThreadId);
} SMTP_EXPORT_CATCH(0xFFFFFFFFU)

int32_t SmtpGetErrorStringA(uint32_t dwError, char* lpszError, int32_t nMaxLength) try {
  char scratch[512];
  if (!lpszError) {
    lpszError = scratch;
    nMaxLength = sizeof scratch;
  }
  if (nMaxLength <= 0) return 0;
  lpszError[0] = '\0';
  // Zero asks for the calling thread's last error; if that is zero too, the result is an empty
  // string.
  if (dwError == 0) dwError = LastError();
  if (dwError == 0) return 0;
  const char* text = vigil::mail::ErrorText(dwError);
  if (!text) return 0;
  // Cut to the buffer first, then drop the blanks the cut leaves at the end.
  std::string_view value(text);
  // One place is kept for the terminator. With nMaxLength 4, "No such host" is cut to "No ",
  // trimmed to "No", and 2 is returned.
  value = value.substr(0, static_cast<size_t>(nMaxLength - 1));
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) {
    value.remove_suffix(1);
  }
  std::memcpy(lpszError, value.data(), value.size());
  lpszError[value.size()] = '\0';
  return static_cast<int32_t>(value.size());
} SMTP_EXPORT_CATCH(0)

int32_t SmtpGetErrorStringW(uint32_t dwError, char16_t* lpszError, int32_t nMaxLength) try {
  char narrow[512];
  // The text passes through 512 bytes of UTF-8, so at most 511 bytes reach the conversion.
  if (SmtpGetErrorStringA(dwError, narrow, sizeof narrow) == 0) {
    if (lpszError && nMaxLength > 0) lpszError[0] = u'\0';
    return 0;
  }
  std::u16string wide = vigil::mime::Utf16FromUtf8(narrow);
  // Without a buffer the result is the length in UTF-16 units, terminator not counted.
  if (!lpszError) return static_cast<int32_t>(wide.size());
  if (nMaxLength <= 0) return 0;
  // As the A form: cut to the buffer, then drop the blanks the cut leaves at the end.
  wide.resize(std::min(wide.size(), static_cast<size_t>(nMaxLength - 1)));
  while (!wide.empty() && (wide.back() == u'\n' || wide.back() == u'\r' || wide.back() == u' ')) {
    wide.pop_back();
  }
  return vigil::mime::CopyOut(wide, lpszError, nMaxLength);
} SMTP_EXPORT_CATCH(0)

int32_t SmtpEnableTraceA(const char* lpszTraceFile, uint32_t dwTraceFlags) try {
  return EnableTrace(lpszTraceFile, dwTraceFlags);
} SMTP_EXPORT_CATCH(0)

int32_t SmtpDisableTrace(void) try { return DisableTrace(); } SMTP_EXPORT_CATCH(0)

}  // extern "C"
