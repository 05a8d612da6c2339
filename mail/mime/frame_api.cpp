// Initialisation, last error, error texts and thread ownership of mimepack.
#include <algorithm>
#include <cstring>
#include <string>

#include "mail/mime/errors.h"
#include "mail/mime/message.h"
#include "mail/mime/mime_api.h"
#include "mail/mime/store.h"
#include "mail/mime/text_util.h"

namespace vigil::mime {
namespace {
constexpr char kDescription[] = "Wirecraft Mail Message Library";
}

// The static is built on the first call, and the functions below share that one frame.
vigil::mail::Frame& MimeFrame() {
  static vigil::mail::Frame frame;
  return frame;
}

int32_t InitializeA(const char* lpszReserved, INITDATAA* lpData) {
  (void)lpszReserved;  // reserved: accepted and ignored
  // A size of 0 counts as no structure: the call still raises the count but fills in nothing.
  if (lpData && lpData->dwSize == 0) lpData = nullptr;
  auto& frame = MimeFrame();
  std::lock_guard lock(frame.Mutex());
  if (lpData) {
    // The size must match exactly. A mismatch returns before RaiseCount, so a failed call must not
    // be paired with Uninitialize.
    if (lpData->dwSize != sizeof(INITDATAA)) {
      SetError(QZ_ERROR_INVALID_PARAMETER);
      return 0;
    }
    lpData->dwVersionMajor = MIMEPACK_VERSION_MAJOR;
    lpData->dwVersionMinor = MIMEPACK_VERSION_MINOR;
    lpData->dwVersionBuild = MIMEPACK_VERSION_BUILD;
    lpData->dwOptions = 0;
    lpData->dwReserved1 = 0;
    lpData->dwReserved2 = 0;
    CopyOut(kDescription, lpData->szDescription, sizeof lpData->szDescription);
  }
  frame.RaiseCount();
  SetError(0);
  return 1;
}

int32_t InitializeW(const char16_t* lpszReserved, INITDATAW* lpData) {
  // This has to be settled here, because the copy passed on carries a full size and InitializeA
  // could no longer see the 0.
  if (lpData && lpData->dwSize == 0) lpData = nullptr;
  if (lpData && lpData->dwSize != sizeof(INITDATAW)) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string reserved = lpszReserved ? Utf8FromUtf16(lpszReserved) : std::string();
  INITDATAA a{};
  if (lpData) {
    // Only the seven leading 32-bit fields are copied, since the description differs in character
    // width. The size is then replaced to pass the exact check in InitializeA.
    std::memcpy(&a, lpData, 7 * sizeof(uint32_t));
    a.dwSize = sizeof(INITDATAA);
  }
  const int32_t result = InitializeA(lpszReserved ? reserved.c_str() : nullptr, lpData ? &a : nullptr);
  if (lpData) {
    // Copying back starts after dwSize, so the caller's structure keeps its own size.
    std::memcpy(&lpData->dwVersionMajor, &a.dwVersionMajor, 6 * sizeof(uint32_t));
    CopyOut(Utf16FromUtf8(a.szDescription), lpData->szDescription, 128);
  }
  return result;
}

void Uninitialize(void) {
  auto& frame = MimeFrame();
  std::lock_guard lock(frame.Mutex());
  // After two initialisations the first call lowers the count to 1 and returns here; the second
  // reaches 0 and does the cleanup.
  if (!frame.LowerCount()) return;
  CloseAllStores();
  // LiveHandles returns a copy, so the loop does not depend on the table staying unchanged while
  // messages are deleted. The nested locking works because the mutex is recursive.
  for (int32_t handle : frame.LiveHandles()) {
    frame.AttachThread(handle, 0);
    DeleteMessage(handle);
  }
}

uint32_t GetLastError(void) { return MimeFrame().LastError(); }

void SetLastError(uint32_t dwError) { MimeFrame().SetLastError(dwError); }

int32_t GetErrorStringA(uint32_t dwError, char* lpszError, int32_t nMaxLength) {
  char scratch[512];
  if (!lpszError) {
    // Without a buffer the text goes to scratch, whatever nMaxLength was, and only the return
    // value reaches the caller.
    lpszError = scratch;
    nMaxLength = sizeof scratch;
  }
  if (nMaxLength > 0) lpszError[0] = '\0';
  // Code 0 asks for the last error; if that is 0 too, the result is 0 and the buffer stays empty.
  if (dwError == 0) dwError = GetLastError();
  if (dwError == 0) return 0;
  const char* text = vigil::mail::ErrorText(dwError);
  if (!text || nMaxLength <= 0) return 0;
  // Cut to the buffer first, then drop the blanks the cut leaves at the end.
  std::string_view view(text);
  // One place is kept for the terminator, so a buffer of 10 takes at most 9 characters. The check
  // above keeps the subtraction from going negative.
  view = view.substr(0, static_cast<size_t>(nMaxLength - 1));
  while (!view.empty() && (view.back() == '\n' || view.back() == '\r' || view.back() == ' ')) view.remove_suffix(1);
  return CopyOut(view, lpszError, nMaxLength);
}

int32_t GetErrorStringW(uint32_t dwError, char16_t* lpszError, int32_t nMaxLength) {
  char text[512];
  if (lpszError && nMaxLength > 0) lpszError[0] = u'\0';
  // The text is fetched into the local buffer first, so the cut to the caller's size counts UTF-16
  // units, not bytes.
  if (GetErrorStringA(dwError, text, sizeof text) <= 0) return 0;
  std::u16string wide = Utf16FromUtf8(text);
  if (!lpszError) return static_cast<int32_t>(wide.size());
  if (nMaxLength <= 0) return 0;
  // As the A form: cut to the buffer, then drop the blanks the cut leaves at the end.
  wide.resize(std::min(wide.size(), static_cast<size_t>(nMaxLength - 1)));
  while (!wide.empty() && (wide.back() == u'\n' || wide.back() == u'\r' || wide.back() == u' ')) wide.pop_back();
  return CopyOut(wide, lpszError, nMaxLength);
}

uint32_t AttachThread(int32_t hMessage, uint32_t dwThreadId) {
  return MimeFrame().AttachThread(hMessage, dwThreadId);
}

}  // namespace vigil::mime
