// Exported text encodings, character-set localisation and dates.
#include <cstring>

#include "mail/mime/charset.h"
#include "mail/mime/codecs.h"
#include "mail/mime/date.h"
#include "mail/mime/message.h"
#include "mail/mime/mime_api.h"
#include "mail/mime/text_util.h"

namespace vigil::mime {
namespace {

// Common checks of the four text operations; false after setting the error.
bool CheckTextArgs(int32_t& encoding, const void* input, int32_t cchInput, const void* output, int32_t cchOutput) {
  // The caller's variable is rewritten, so the code after this check sees either quoted-printable
  // or base64. Running the check again on the mapped value changes nothing, which lets the wide
  // forms call the narrow ones.
  if (encoding == 0 || encoding == 1 || encoding == 2) encoding = MIME_ENCODING_BASE64;
  if (encoding != MIME_ENCODING_QUOTED && encoding != MIME_ENCODING_BASE64) {
    SetError(QZ_ERROR_INVALID_ENCODING_TYPE);
    return false;
  }
  // -1 is the one negative length allowed and means that the input ends at its terminator.
  if (!input || !output || cchInput < -1) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return false;
  }
  // At least one element is needed for the terminator. Deliver relies on this when it casts the
  // size to unsigned.
  if (cchOutput <= 0) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return false;
  }
  return true;
}

// An explicit count is taken as it is, zero bytes included. The pointer must already have been
// checked for null.
std::string_view InputView(const char* input, int32_t cchInput) {
  return cchInput == -1 ? std::string_view(input) : std::string_view(input, static_cast<size_t>(cchInput));
}

// Expects an encoding already mapped by CheckTextArgs, because whatever is not base64 is written
// as quoted-printable.
std::string EncodeBody(int32_t encoding, std::string_view bytes) {
  // White space at the end, such as a last line break, is cut here so that it counts neither in
  // the returned length nor against the caller's buffer.
  std::string out = encoding == MIME_ENCODING_BASE64 ? Base64EncodeBody(bytes) : QuotedPrintableEncodeBody(bytes);
  while (!out.empty() && IsSpace(static_cast<unsigned char>(out.back()))) out.pop_back();
  return out;
}

// Writes `text` into a caller buffer of `size` bytes with a terminator; -1 when it
// does not fit.
int32_t Deliver(const std::string& text, char* out, int32_t size) {
  // The terminator needs a place of its own: a buffer of 5 takes 4 bytes of text, and 5 bytes are
  // refused without a partial copy.
  if (text.size() >= static_cast<size_t>(size)) return -1;
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return static_cast<int32_t>(text.size());
}

bool CheckCharset(int32_t charset, uint32_t reserved, int32_t encoding) {
  if (!CharsetValid(charset)) {
    SetError(QZ_ERROR_INVALID_CHARACTER_SET);
    return false;
  }
  if (reserved != 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return false;
  }
  // UTF-16 text goes with base64 alone. The values up to 2 must pass too, since this runs before
  // CheckTextArgs maps them to base64.
  if (charset == MIME_CHARSET_UTF16 && encoding != MIME_ENCODING_BASE64 && encoding > 2) {
    SetError(QZ_ERROR_INVALID_ENCODING_TYPE);
    return false;
  }
  return true;
}

// Sets whose text passes through unchanged: 10 is UTF-8, 1 is US-ASCII, whose bytes are the same
// in UTF-8, and 0 names no set.
bool NeedsConversion(int32_t charset) { return charset != 0 && charset != 1 && charset != 10; }

}  // namespace

// Returns the length without the terminator, 0 for empty input and -1 on failure. "abc" in base64
// is "YWJj", so the result is 4 and cchOutput must be at least 5.
int32_t EncodeTextA(int32_t nEncodingType, const char* lpszInput, int32_t cchInput, char* lpszOutput,
                    int32_t cchOutput) {
  // Cleared before the checks, so a failed call leaves an empty string and not old contents.
  if (lpszOutput && cchOutput > 0) lpszOutput[0] = '\0';
  if (!CheckTextArgs(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput)) return -1;
  const std::string_view input = InputView(lpszInput, cchInput);
  if (input.empty()) return 0;
  return Deliver(EncodeBody(nEncodingType, input), lpszOutput, cchOutput);
}

// Gives the decoded bytes without character-set conversion. They may include zero bytes, so the
// returned length is the reliable measure and not the terminator.
int32_t DecodeTextA(int32_t nEncodingType, const char* lpszInput, int32_t cchInput, char* lpszOutput,
                    int32_t cchOutput) {
  if (lpszOutput && cchOutput > 0) lpszOutput[0] = '\0';
  if (!CheckTextArgs(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput)) return -1;
  const std::string_view input = InputView(lpszInput, cchInput);
  if (input.empty()) return 0;
  std::string out;
  if (!DecodeText(nEncodingType, input, out)) return -1;
  return Deliver(out, lpszOutput, cchOutput);
}

// Takes UTF-8 input, converts it to the character set and then encodes the resulting bytes.
int32_t EncodeTextExA(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char* lpszInput,
                      int32_t cchInput, char* lpszOutput, int32_t cchOutput) {
  if (lpszOutput && cchOutput > 0) lpszOutput[0] = '\0';
  if (!CheckCharset(nCharacterSet, dwReserved, nEncodingType)) return -1;
  if (!CheckTextArgs(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput)) return -1;
  std::string input(InputView(lpszInput, cchInput));
  if (input.empty()) return 0;
  if (NeedsConversion(nCharacterSet)) {
    auto converted = CharsetFromUtf8(nCharacterSet, input);
    // When the conversion gives nothing, the UTF-8 bytes are encoded as they are.
    if (converted && !converted->empty()) input = std::move(*converted);
  }
  return Deliver(EncodeBody(nEncodingType, input), lpszOutput, cchOutput);
}

// Runs the steps of EncodeTextExA backwards: the transfer encoding comes off first, then the bytes
// are converted to UTF-8.
int32_t DecodeTextExA(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char* lpszInput,
                      int32_t cchInput, char* lpszOutput, int32_t cchOutput) {
  if (lpszOutput && cchOutput > 0) lpszOutput[0] = '\0';
  if (!CheckCharset(nCharacterSet, dwReserved, nEncodingType)) return -1;
  if (!CheckTextArgs(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput)) return -1;
  const std::string_view input = InputView(lpszInput, cchInput);
  if (input.empty()) return 0;
  std::string out;
  if (!DecodeText(nEncodingType, input, out)) return -1;
  if (NeedsConversion(nCharacterSet) && !out.empty()) {
    if (auto converted = CharsetToUtf8(nCharacterSet, out)) out = std::move(*converted);
  }
  // Long text is shortened here, where DecodeTextA would return -1. With cchOutput 5, nine decoded
  // bytes are cut to four and the call returns 4.
  if (out.size() >= static_cast<size_t>(cchOutput)) out.resize(cchOutput - 1);
  return Deliver(out, lpszOutput, cchOutput);
}

// Converts UTF-8 to the bytes of a code page. Unlike the encoders, it counts the terminator in its
// result, so "ab" in a single-byte code page returns 3 and empty text still returns at least 1.
int32_t LocalizeTextA(int32_t nCharacterSet, const char* lpszInput, int32_t cchInput, void* lpOutput,
                      int32_t cbOutput) {
  (void)cchInput;  // only the marker -1; the whole string is converted
  if (lpOutput && cbOutput > 0) static_cast<char*>(lpOutput)[0] = '\0';
  int32_t codePage;
  // 0 selects the system's ANSI code page and has to be handled before the CharsetValid test.
  if (nCharacterSet == 0) {
    codePage = AnsiCodePage();
  } else if (nCharacterSet == MIME_CHARSET_UTF8 || nCharacterSet == MIME_CHARSET_UTF16 ||
             !CharsetValid(nCharacterSet)) {
    SetError(QZ_ERROR_INVALID_CHARACTER_SET);
    return -1;
  } else {
    codePage = CharsetCodePage(nCharacterSet);
  }
  if (!lpszInput || !lpOutput) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (cbOutput <= 0) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  const std::string_view input(lpszInput);
  // Malformed input is refused up front, because the conversion below does not fail merely for
  // characters it has to replace.
  if (!IsValidUtf8(input)) {
    SetError(QZ_ERROR_INVALID_CHARACTER_SET);
    return -1;
  }
  // A character the code page has no byte for becomes '?'; only a conversion that
  // gives nothing fails.
  auto converted = CodePageFromUtf8(codePage, input);
  if (!converted) {
    SetError(QZ_ERROR_INVALID_CHARACTER_SET);
    return -1;
  }
  const size_t total = converted->size() + 1;  // the converted terminator counts
  if (total > static_cast<size_t>(cbOutput)) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  // c_str() supplies the zero byte that total includes.
  std::memcpy(lpOutput, converted->c_str(), total);
  // With room left a second zero byte follows, so that a wide code page's text ends too.
  if (total < static_cast<size_t>(cbOutput)) static_cast<char*>(lpOutput)[total] = '\0';
  return static_cast<int32_t>(total);
}

// ---- wide forms ----------------------------------------------------------

namespace {
// Null becomes an empty string, so callers that must tell the two apart test the pointer
// themselves.
std::string NarrowInput(const char16_t* input, int32_t cch) {
  if (!input) return {};
  const size_t n = cch < 0 ? U16Length(input) : static_cast<size_t>(cch);
  return Utf8FromUtf16(std::u16string_view(input, n));
}

// Passes 0 and -1 straight through, which is enough because the callers have already emptied the
// output. The size test counts UTF-16 units, not the UTF-8 bytes in length.
int32_t WidenInto(const char* text, int32_t length, char16_t* out, int32_t size) {
  if (length <= 0) return length;
  const std::u16string wide = Utf16FromUtf8(std::string_view(text, length));
  if (wide.size() >= static_cast<size_t>(size)) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  return CopyOut(wide, out, size);
}
}  // namespace

int32_t EncodeTextW(int32_t nEncodingType, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput,
                    int32_t cchOutput) {
  if (lpszOutput && cchOutput > 0) lpszOutput[0] = u'\0';
  if (!CheckTextArgs(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput)) return -1;
  const std::string input = NarrowInput(lpszInput, cchInput);
  // Encoded text is ASCII, one byte for each unit. The extra byte lets text of exactly cchOutput
  // characters through to WidenInto, which then reports the small buffer.
  std::string out(static_cast<size_t>(cchOutput) + 1, '\0');
  const int32_t n = EncodeTextA(nEncodingType, input.c_str(), static_cast<int32_t>(input.size()), out.data(),
                                static_cast<int32_t>(out.size()));
  return WidenInto(out.data(), n, lpszOutput, cchOutput);
}

// Decodes through the narrow form and reads the resulting bytes as UTF-8 when widening them.
int32_t DecodeTextW(int32_t nEncodingType, const char16_t* lpszInput, int32_t cchInput, char16_t* lpszOutput,
                    int32_t cchOutput) {
  if (lpszOutput && cchOutput > 0) lpszOutput[0] = u'\0';
  if (!CheckTextArgs(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput)) return -1;
  const std::string input = NarrowInput(lpszInput, cchInput);
  // A UTF-16 unit needs at most three UTF-8 bytes, so text that fits the caller also fits here:
  // with cchOutput 10, nine units take up to 27 of the 44 bytes.
  std::string out(static_cast<size_t>(cchOutput) * 4 + 4, '\0');
  const int32_t n = DecodeTextA(nEncodingType, input.c_str(), static_cast<int32_t>(input.size()), out.data(),
                                static_cast<int32_t>(out.size()));
  return WidenInto(out.data(), n, lpszOutput, cchOutput);
}

int32_t EncodeTextExW(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char16_t* lpszInput,
                      int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput) {
  if (lpszOutput && cchOutput > 0) lpszOutput[0] = u'\0';
  if (!CheckCharset(nCharacterSet, dwReserved, nEncodingType)) return -1;
  if (!CheckTextArgs(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput)) return -1;
  std::string encoded;
  // Handled apart because the narrow form would encode UTF-8 bytes and not the units themselves.
  if (nCharacterSet == MIME_CHARSET_UTF16) {
    // The UTF-16LE bytes of the input, as base64 without line breaks.
    const size_t n = cchInput < 0 ? U16Length(lpszInput) : static_cast<size_t>(cchInput);
    std::string bytes;
    for (size_t i = 0; i < n; ++i) {
      // Low byte first: "A" (0x0041) becomes the bytes 41 00 and encodes as "QQA=".
      bytes += static_cast<char>(lpszInput[i] & 0xFF);
      bytes += static_cast<char>(lpszInput[i] >> 8);
    }
    encoded = EncodeGeneral(bytes, MIME_ENCODING_BASE64, 0);
  } else {
    const std::string input = NarrowInput(lpszInput, cchInput);
    std::string out(static_cast<size_t>(cchOutput) * 4 + 4, '\0');
    // Reserved is passed as 0 because CheckCharset has already refused other values.
    const int32_t n = EncodeTextExA(nCharacterSet, nEncodingType, 0, input.c_str(), static_cast<int32_t>(input.size()),
                                    out.data(), static_cast<int32_t>(out.size()));
    if (n < 0) return -1;
    encoded.assign(out.data(), n);
  }
  // The encoded text is ASCII, so its byte count equals the units needed.
  if (encoded.size() >= static_cast<size_t>(cchOutput)) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  return CopyOut(Utf16FromUtf8(encoded), lpszOutput, cchOutput);
}

int32_t DecodeTextExW(int32_t nCharacterSet, int32_t nEncodingType, uint32_t dwReserved, const char16_t* lpszInput,
                      int32_t cchInput, char16_t* lpszOutput, int32_t cchOutput) {
  if (lpszOutput && cchOutput > 0) lpszOutput[0] = u'\0';
  if (!CheckCharset(nCharacterSet, dwReserved, nEncodingType)) return -1;
  if (!CheckTextArgs(nEncodingType, lpszInput, cchInput, lpszOutput, cchOutput)) return -1;
  const std::string input = NarrowInput(lpszInput, cchInput);
  // CheckCharset let no encoding but base64 through for this set, so base64 is passed directly.
  if (nCharacterSet == MIME_CHARSET_UTF16) {
    std::string bytes;
    if (!DecodeText(MIME_ENCODING_BASE64, input, bytes)) return -1;
    // Each unit takes two bytes, so an odd count cannot be UTF-16 text.
    if (bytes.size() % 2) {
      SetError(QZ_ERROR_INTERNAL_FAILURE);
      return -1;
    }
    std::u16string wide(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
      wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                      (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    if (wide.size() >= static_cast<size_t>(cchOutput)) {
      SetError(QZ_ERROR_BUFFER_TOO_SMALL);
      return -1;
    }
    return CopyOut(wide, lpszOutput, cchOutput);
  }
  // DecodeTextExA cuts long text instead of failing. The ample buffer leaves the real size test to
  // WidenInto, which reports text too long for the caller.
  std::string out(static_cast<size_t>(cchOutput) * 4 + 4, '\0');
  const int32_t n = DecodeTextExA(nCharacterSet, nEncodingType, 0, input.c_str(), static_cast<int32_t>(input.size()),
                                  out.data(), static_cast<int32_t>(out.size()));
  return WidenInto(out.data(), n, lpszOutput, cchOutput);
}

int32_t LocalizeTextW(int32_t nCharacterSet, const char16_t* lpszInput, int32_t cchInput, void* lpOutput,
                      int32_t cbOutput) {
  if (nCharacterSet == MIME_CHARSET_UTF16) {
    if (lpOutput && cbOutput > 0) static_cast<char*>(lpOutput)[0] = '\0';
    SetError(QZ_ERROR_INVALID_CHARACTER_SET);
    return -1;
  }
  // Must be answered here, since LocalizeTextA refuses UTF-8 as a target.
  if (nCharacterSet == MIME_CHARSET_UTF8) {
    // UTF-8 output of wide text is a plain conversion, with the checks of the A form.
    if (lpOutput && cbOutput > 0) static_cast<char*>(lpOutput)[0] = '\0';
    if (!lpszInput || !lpOutput) {
      SetError(QZ_ERROR_INVALID_PARAMETER);
      return -1;
    }
    if (cbOutput <= 0) {
      SetError(QZ_ERROR_BUFFER_TOO_SMALL);
      return -1;
    }
    // The length argument plays no part, so the input must end with a zero unit.
    const std::string utf8 = NarrowInput(lpszInput, -1);
    if (utf8.size() + 1 > static_cast<size_t>(cbOutput)) {
      SetError(QZ_ERROR_BUFFER_TOO_SMALL);
      return -1;
    }
    std::memcpy(lpOutput, utf8.c_str(), utf8.size() + 1);
    return static_cast<int32_t>(utf8.size() + 1);
  }
  const std::string input = NarrowInput(lpszInput, -1);
  (void)cchInput;
  // The null is handed on as null; the empty string made from it would pass the pointer check in
  // LocalizeTextA.
  return LocalizeTextA(nCharacterSet, lpszInput ? input.c_str() : nullptr, -1, lpOutput, cbOutput);
}

// ---- dates -----------------------------------------------------------------

char* FormatDateA(int32_t nSeconds, int32_t nTimezone, char* lpszDate, int32_t cchDate) {
  if (!lpszDate || cchDate < 1) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // 0 seconds stands for the current time, so 1 January 1970 00:00:00 UTC cannot be written
  // through this function.
  const auto text = FormatDate(nSeconds, nTimezone);
  if (!text) return nullptr;
  CopyOut(*text, lpszDate, cchDate);
  return lpszDate;
}

char16_t* FormatDateW(int32_t nSeconds, int32_t nTimezone, char16_t* lpszDate, int32_t cchDate) {
  if (!lpszDate || cchDate < 1) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string buffer(static_cast<size_t>(cchDate) + 1, '\0');
  if (!FormatDateA(nSeconds, nTimezone, buffer.data(), static_cast<int32_t>(buffer.size()))) return nullptr;
  // c_str() makes the length end at the terminator; passing the whole buffer would carry its zero
  // padding along.
  CopyOut(Utf16FromUtf8(buffer.c_str()), lpszDate, cchDate);
  return lpszDate;
}

// Either result pointer may be null. Both results are zeroed first and stay 0 on failure, but 0 is
// also a valid instant and bias, so success shows in the return value alone.
int32_t ParseDateA(const char* lpszDate, int32_t bLocalize, int32_t* lpnSeconds, int32_t* lpnTimezone) {
  if (lpnSeconds) *lpnSeconds = 0;
  if (lpnTimezone) *lpnTimezone = 0;
  const auto parsed = lpszDate ? ParseDate(lpszDate, bLocalize != 0) : std::nullopt;
  if (!parsed) {
    SetError(QZ_ERROR_INVALID_DATE_FORMAT);
    return 0;
  }
  if (lpnSeconds) *lpnSeconds = parsed->seconds;
  if (lpnTimezone) *lpnTimezone = parsed->bias;
  return 1;
}

int32_t ParseDateW(const char16_t* lpszDate, int32_t bLocalize, int32_t* lpnSeconds, int32_t* lpnTimezone) {
  const std::string text = NarrowInput(lpszDate, -1);
  // A null date stays null here and so fails with the same error as in the narrow form.
  return ParseDateA(lpszDate ? text.c_str() : nullptr, bLocalize, lpnSeconds, lpnTimezone);
}

}  // namespace vigil::mime
