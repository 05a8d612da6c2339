// Export of messages as text, header listings and one-call composition.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mail/mime/address.h"
#include "mail/mime/charset.h"
#include "mail/mime/codecs.h"
#include "mail/mime/export.h"
#include "mail/mime/message.h"
#include "mail/mime/mime_api.h"
#include "mail/mime/text_util.h"
#include "mail/mime/whole_file.h"
#include "platform/clipboard.h"

namespace vigil::mime {
namespace {

// Order in which WriteHeaders emits headers when MIME_OPTION_KEEPORDER is off. A listed name is
// written at most once; names not listed follow in stored order.
constexpr const char* kHeaderOrder[] = {
    "Received", "Return-Path", "From", "To", "Date", "Subject", "Cc", "Bcc", "Reply-To", "Organization",
    "Priority", "Importance", "Precedence", "Message-Id", "MIME-Version", "Original-Recipient",
    "Content-Description", "Content-Type", "Content-Transfer-Encoding", "Content-Disposition", "Content-Length",
    "Content-Id", "X-Mailer", "X-MimeOLE", "X-Sender", "X-Priority", "X-Attachments", "X-Loop-Detect",
    "X400-Received", "X-UIDL", "References", "In-Reply-To", "Thread-Topic", "Thread-Index", "Status"};

// Left out of part 0 unless MIME_OPTION_ALLHEADERS is set, which keeps the blind recipients in Bcc
// out of the text. Matching is by whole name: X-Spam does not cover X-Spam-Status.
constexpr const char* kOmitted[] = {"Bcc", "Received", "Return-Path", "Status", "X400-Received", "X-AntiAbuse",
                                    "X-Loop-Detect", "X-ME-Bayesian", "X-MIME-Autoconverted", "X-Spam",
                                    "X-Spam-Checker-Version"};

// N is deduced from the array, so either list can grow without a count to maintain.
template <size_t N>
bool InList(const char* const (&list)[N], std::string_view name) {
  for (const char* s : list)
    if (EqualsNoCase(name, s)) return true;
  return false;
}

// Appends the headers of one part; the blank line that ends a header block is left to the caller.
void WriteHeaders(const Part* p, uint32_t options, std::string& out) {
  const bool all = options & MIME_OPTION_ALLHEADERS;
  const bool keep = options & MIME_OPTION_KEEPORDER;
  if (keep) {
    for (const auto& h : p->headers)
      if (!h->name.empty() && (all || !InList(kOmitted, h->name))) WriteHeaderLine(out, h->name, h->value);
    return;
  }
  for (const char* name : kHeaderOrder) {
    // Bcc, Received and four more names are in both lists, so this pass needs the filter as much
    // as the next one.
    if (!all && InList(kOmitted, name)) continue;
    for (const auto& h : p->headers) {
      if (!h->name.empty() && EqualsNoCase(h->name, name)) {
        WriteHeaderLine(out, h->name, h->value);
        // Ends the search at the first match: of two Subject headers the second is dropped here,
        // and the pass below skips it as a listed name.
        break;
      }
    }
  }
  for (const auto& h : p->headers) {
    // Without this test the headers written above would appear twice.
    if (h->name.empty() || InList(kHeaderOrder, h->name)) continue;
    if (!all && InList(kOmitted, h->name)) continue;
    WriteHeaderLine(out, h->name, h->value);
  }
}

// Encodes a copy of the body, so rendering leaves the part unchanged and can be repeated.
void WriteBody(const Part* p, std::string& out) {
  // Text held decoded under quoted-printable or base64 has to be encoded first; every other body
  // is copied byte for byte.
  const bool encodeNow = p->decoded && p->contentType == MIME_CONTENT_TEXT &&
                         (p->encoding == MIME_ENCODING_QUOTED || p->encoding == MIME_ENCODING_BASE64);
  if (!encodeNow) {
    out += p->body;
    return;
  }
  std::string bytes = p->body;
  // The decoded text is taken as UTF-8. Character sets 0, 1 and 10 skip the conversion.
  if (p->charset != 0 && p->charset != 1 && p->charset != 10) {
    auto converted = CharsetFromUtf8(p->charset, bytes);
    // When the conversion fails or yields nothing, the UTF-8 bytes stay in place, so the text is
    // not lost.
    if (converted && !converted->empty()) bytes = std::move(*converted);
  }
  std::string encoded =
      p->encoding == MIME_ENCODING_BASE64 ? Base64EncodeBody(bytes) : QuotedPrintableEncodeBody(bytes);
  while (!encoded.empty() && IsSpace(static_cast<unsigned char>(encoded.back()))) encoded.pop_back();
  // Trailing white space, line ends included, is gone by now; RenderMessage starts each delimiter
  // with a CRLF of its own.
  out += encoded;
}

// Whether the message has a part 0 and, when that is multipart, a boundary to
// write its parts with; false after setting the error.
bool Exportable(const Message* m) {
  if (m->parts.empty()) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return false;
  }
  if (m->parts[0]->contentType == MIME_CONTENT_MULTIPART && !m->boundaries[0]) {
    SetError(QZ_ERROR_INVALID_MESSAGE_BOUNDARY);
    return false;
  }
  return true;
}

}  // namespace

// Writes part 0, then for a multipart message the parts from 1 on, each behind a delimiter chosen
// from a stack of open boundaries. The parts form a flat list; nesting comes from level and
// ownsLevel.
bool RenderMessage(int32_t hMessage, uint32_t options, std::string& out) {
  Message* m = FindMessage(hMessage);
  if (!m) return false;
  // Must precede the reads of parts[0] and *boundaries[0] below.
  if (!Exportable(m)) return false;
  const Part* p0 = m->parts[0].get();
  const bool multipart = p0->contentType == MIME_CONTENT_MULTIPART;
  // A composed message gets the kHeaderOrder sequence even when the caller asks for stored order.
  if (m->composed) options &= ~static_cast<uint32_t>(MIME_OPTION_KEEPORDER);
  out.clear();
  // Concerns part 0 alone and drops the separating blank line along with the headers.
  if (!(options & MIME_OPTION_NOHEADERS)) {
    WriteHeaders(p0, options, out);
    out += "\r\n";
  }
  WriteBody(p0, out);
  if (!multipart) return true;

  // Open multipart levels, innermost last; every level opened is closed again.
  struct Open {
    int level;
    std::string boundary;
  };
  // Level 0 stays open until the final loop, because the loop over inner levels stops at one
  // entry.
  std::vector<Open> open{{0, *m->boundaries[0]}};
  for (size_t i = 1; i < m->parts.size(); ++i) {
    const Part* p = m->parts[i].get();
    // A part that opens a level is itself delimited by the level around it. A nested multipart of
    // level 1 goes behind the level 0 boundary (1 - 1 = 0), its children of level 1 behind its
    // own.
    const int delimiting = p->ownsLevel ? p->level - 1 : p->level;
    // Deeper levels are closed before the next delimiter: a level 0 part after level 1 children
    // pops level 1, since 1 > 0.
    while (open.size() > 1 && open.back().level > delimiting) {
      out += "\r\n--" + open.back().boundary + "--\r\n";
      open.pop_back();
    }
    // In MIME the leading CRLF belongs to the delimiter, so it adds nothing to the body before it.
    out += "\r\n--" + open.back().boundary + "\r\n";
    // The caller's options do not reach these parts: all their headers are written, in stored
    // order.
    WriteHeaders(p, MIME_OPTION_ALLHEADERS | MIME_OPTION_KEEPORDER, out);
    out += "\r\n";
    WriteBody(p, out);
    // Pushed after the container's own headers and body, so its boundary applies from the next
    // part on. With an empty boundary its children use the enclosing one.
    if (p->ownsLevel && !p->ownBoundary.empty()) open.push_back({p->level, p->ownBoundary});
  }
  while (!open.empty()) {
    out += "\r\n--" + open.back().boundary + "--\r\n";
    open.pop_back();
  }
  return true;
}

// Works in two switches: the first checks the arguments for the mode before anything is rendered,
// the second delivers the text.
int32_t ExportMessageExA(int32_t hMessage, uint32_t dwExportMode, uint32_t dwExportOptions, void* lpvMessage,
                         uint32_t* lpdwMessageSize) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  // Read before it is zeroed: the same variable brings the capacity in and takes the text size
  // out.
  const uint32_t capacity = lpdwMessageSize ? *lpdwMessageSize : 0;
  if (lpdwMessageSize) *lpdwMessageSize = 0;
  // A message that cannot be written is refused before the caller's buffer or
  // handle variable is touched.
  if (!Exportable(m)) return 0;
  uint32_t mode = dwExportMode;
  // A non-empty name selects the file, a null or empty one the clipboard.
  if (mode == MIME_EXPORT_DEFAULT)
    mode = lpvMessage && *static_cast<const char*>(lpvMessage) ? MIME_EXPORT_FILE : MIME_EXPORT_CLIPBOARD;
  switch (mode) {
    case MIME_EXPORT_FILE:
      if (!lpvMessage || !*static_cast<const char*>(lpvMessage)) {
        SetError(QZ_ERROR_INVALID_PARAMETER);
        return 0;
      }
      break;
    case MIME_EXPORT_CLIPBOARD:
      break;
    case MIME_EXPORT_MEMORY:
      if (!lpvMessage || !lpdwMessageSize) {
        SetError(QZ_ERROR_INVALID_PARAMETER);
        return 0;
      }
      if (capacity == 0) {
        SetError(QZ_ERROR_BUFFER_TOO_SMALL);
        return 0;
      }
      // Zeroing the buffer terminates any shorter text; a text of exactly capacity bytes gets no
      // terminator.
      std::memset(lpvMessage, 0, capacity);
      break;
    case MIME_EXPORT_HGLOBAL:
      // The caller's pointer is nulled here, so a later failure does not leave a stale address in
      // it.
      if (!lpvMessage) {
        SetError(QZ_ERROR_INVALID_PARAMETER);
        return 0;
      }
      *static_cast<void**>(lpvMessage) = nullptr;
      break;
    default:
      SetError(QZ_ERROR_INVALID_PARAMETER);
      return 0;
  }
  std::string text;
  if (!RenderMessage(hMessage, dwExportOptions, text)) return 0;
  // Stored before delivery, so a failed delivery still reports the size that was needed.
  if (lpdwMessageSize) *lpdwMessageSize = static_cast<uint32_t>(text.size());
  switch (mode) {
    case MIME_EXPORT_FILE:
      if (WriteWholeFile(static_cast<const char*>(lpvMessage), text) != WholeFileWrite::Written) {
        SetError(QZ_ERROR_FILE_NOT_CREATED);
        return 0;
      }
      break;
    case MIME_EXPORT_CLIPBOARD:
      if (WriteClipboardText(text) != ClipboardResult::Ok) {
        SetError(QZ_ERROR_CLIPBOARD_UNAVAILABLE);
        return 0;
      }
      break;
    case MIME_EXPORT_MEMORY:
      if (capacity < text.size()) {
        SetError(QZ_ERROR_BUFFER_TOO_SMALL);
        return 0;
      }
      std::memcpy(lpvMessage, text.data(), text.size());
      break;
    case MIME_EXPORT_HGLOBAL: {
      // The block passes to the caller. The extra byte is the terminator and is not in the
      // reported size.
      char* block = static_cast<char*>(std::malloc(text.size() + 1));
      if (!block) {
        SetError(QZ_ERROR_OUT_OF_MEMORY);
        return 0;
      }
      std::memcpy(block, text.c_str(), text.size() + 1);
      *static_cast<void**>(lpvMessage) = block;
      break;
    }
  }
  SetError(0);
  return 1;
}

// The const_cast holds because the default mode resolves to file or clipboard, and neither writes
// through the pointer.
int32_t ExportMessageA(int32_t hMessage, const char* lpszFileName) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  return ExportMessageExA(hMessage, MIME_EXPORT_DEFAULT, m->exportOptions,
                          const_cast<char*>(lpszFileName && *lpszFileName ? lpszFileName : nullptr), nullptr);
}

int32_t GetExportOptions(int32_t hMessage, uint32_t* lpdwOptions) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (!lpdwOptions) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  *lpdwOptions = m->exportOptions;
  return 1;
}

int32_t SetExportOptions(int32_t hMessage, uint32_t dwOptions) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  m->exportOptions = dwOptions;
  return 1;
}

int32_t GetMessageSize(int32_t hMessage, uint32_t dwOptions, uint32_t* lpdwMessageSize) {
  if (hMessage == -1) {
    SetError(QZ_ERROR_INVALID_HANDLE);
    return -1;
  }
  if (!lpdwMessageSize) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  *lpdwMessageSize = 0;
  // The whole text is rendered just to be measured, so the size matches an export with the same
  // options.
  std::string text;
  if (!RenderMessage(hMessage, dwOptions, text)) return 0;
  *lpdwMessageSize = static_cast<uint32_t>(text.size());
  return 1;
}

// Copies the header lines of part 0, or returns the bytes needed, terminator included, when there
// is no usable buffer.
int32_t GetAllHeadersA(int32_t hMessage, char* lpszBuffer, int32_t nMaxLength) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  if (!lpszBuffer) nMaxLength = 0;
  if (nMaxLength > 0) lpszBuffer[0] = '\0';
  if (m->parts.empty()) return nMaxLength > 0 ? 0 : 1;
  size_t total = 0;
  std::string text;
  for (auto& h : m->parts[0]->headers) {
    if (h->name.empty() || h->value.empty()) continue;
    const std::string& value = DecodedValue(h.get());
    // The 4 covers colon, space, CR and LF: Subject with the value Hi takes 7 + 2 + 4 = 13.
    total += h->name.size() + value.size() + 4;
    // Lines go in whole or not at all. As total keeps growing, nothing is added after the first
    // line that does not fit.
    if (total < static_cast<size_t>(std::max(nMaxLength, 0))) text += h->name + ": " + value + "\r\n";
  }
  SetError(total < static_cast<size_t>(std::max(nMaxLength, 0)) ? 0 : QZ_ERROR_BUFFER_TOO_SMALL);
  if (nMaxLength > 0) return CopyOut(text, lpszBuffer, nMaxLength);
  return static_cast<int32_t>(total + 1);
}

// Builds text alone, HTML alone, or multipart/alternative holding both.
int32_t ComposeMessageA(const char* lpszFrom, const char* lpszTo, const char* lpszCc, const char* lpszSubject,
                        const char* lpszMessageText, const char* lpszMessageHTML, int32_t nCharacterSet,
                        int32_t nEncodingType) {
  if (nCharacterSet == 0) nCharacterSet = MIME_CHARSET_UTF8;
  if (!CharsetValid(nCharacterSet)) {
    SetError(QZ_ERROR_INVALID_CHARACTER_SET);
    return -1;
  }
  if (nEncodingType == 0) nEncodingType = MIME_ENCODING_8BIT;
  // UTF-8 text can hold bytes above 127, which 7bit cannot carry.
  if (nCharacterSet == MIME_CHARSET_UTF8 && nEncodingType == MIME_ENCODING_7BIT) nEncodingType = MIME_ENCODING_8BIT;
  const bool allowed = (nEncodingType == MIME_ENCODING_7BIT && nCharacterSet != MIME_CHARSET_UTF8) ||
                       nEncodingType == MIME_ENCODING_8BIT || nEncodingType == MIME_ENCODING_QUOTED ||
                       nEncodingType == MIME_ENCODING_BASE64;
  if (!allowed) {
    SetError(QZ_ERROR_INVALID_ENCODING_TYPE);
    return -1;
  }
  const int32_t h = CreateMessage();
  if (h == -1) return -1;
  Message* m = FindMessage(h);
  m->composed = true;
  m->defaultCharset = nCharacterSet;
  m->defaultEncoding = nEncodingType;
  // The error is read before DeleteMessage and set again after it, so the cleanup cannot hide the
  // cause.
  auto fail = [&]() {
    const uint32_t error = GetLastError();
    DeleteMessage(h);
    SetError(error);
    return -1;
  };
  SetError(0);
  if (SetTextType(m, nEncodingType, nCharacterSet) != 1) return fail();
  SetMessageDateA(h, nullptr, 1);
  const std::pair<const char*, const char*> fields[] = {
      {"From", lpszFrom}, {"To", lpszTo}, {"Cc", lpszCc}, {"Subject", lpszSubject}};
  for (const auto& [name, value] : fields)
    if (value && *value && !SetHeader(m, name, value)) return fail();
  const bool hasText = lpszMessageText && *lpszMessageText;
  const bool hasHtml = lpszMessageHTML && *lpszMessageHTML;
  if (!hasHtml) {
    if (hasText && !SetMessageTextA(h, 0, lpszMessageText)) return fail();
  } else if (!hasText) {
    // HTML goes out as UTF-8 quoted-printable whatever character set and encoding the caller asked
    // for.
    if (SetTextType(m, MIME_ENCODING_QUOTED, MIME_CHARSET_UTF8) != 1) return fail();
    SetHeader(m, "Content-Type", "text/html; charset=utf-8");
    if (!SetMessageTextA(h, 0, lpszMessageHTML)) return fail();
  } else {
    const std::string boundary = MakeBoundary(m);
    if (SetTextType(m, MIME_ENCODING_7BIT, MIME_CHARSET_USASCII) != 1) return fail();
    SetHeader(m, "Content-Type", ("multipart/alternative; boundary=\"" + boundary + "\"").c_str());
    // This text precedes the first delimiter and is seen in mail readers that do not know MIME.
    SetMessageTextA(h, 0, "This is a multipart message in MIME format.\r\n");
    // A negative result below counts as failure only together with an error code, so a stale code
    // must not remain.
    SetError(0);
    // Plain text comes first because multipart/alternative lists its versions from least to most
    // preferred.
    if (CreateMessagePartExA(h, nCharacterSet, nEncodingType, lpszMessageText) < 0 && GetLastError() != 0)
      return fail();
    if (CreateMessagePartExA(h, MIME_CHARSET_UTF8, MIME_ENCODING_QUOTED, lpszMessageHTML) < 0 && GetLastError() != 0)
      return fail();
    // Has to run before current returns to 0, so that it types the HTML part and not the multipart
    // container.
    SetHeader(m, "Content-Type", "text/html; charset=utf-8");
  }
  m->current = 0;
  SetError(0);
  return h;
}

// ---- wide forms ----------------------------------------------------------

namespace {
// Null becomes an empty string, so the narrow functions see no difference between the two.
std::string Narrow(const char16_t* s) { return s ? Utf8FromUtf16(s) : std::string(); }
}  // namespace

int32_t ExportMessageW(int32_t hMessage, const char16_t* lpszFileName) {
  const std::string name = Narrow(lpszFileName);
  return ExportMessageA(hMessage, name.c_str());
}

// Only the default and file modes read lpvMessage as a UTF-16 name; in the others it passes
// through untouched.
int32_t ExportMessageExW(int32_t hMessage, uint32_t dwExportMode, uint32_t dwExportOptions, void* lpvMessage,
                         uint32_t* lpdwMessageSize) {
  if ((dwExportMode == MIME_EXPORT_DEFAULT || dwExportMode == MIME_EXPORT_FILE) && lpvMessage) {
    std::string name = Narrow(static_cast<const char16_t*>(lpvMessage));
    return ExportMessageExA(hMessage, dwExportMode, dwExportOptions, name.data(), lpdwMessageSize);
  }
  return ExportMessageExA(hMessage, dwExportMode, dwExportOptions, lpvMessage, lpdwMessageSize);
}

// When measuring, the UTF-8 byte count is returned as the length. No character takes more UTF-16
// units than UTF-8 bytes, so it is large enough.
int32_t GetAllHeadersW(int32_t hMessage, char16_t* lpszBuffer, int32_t nMaxLength) {
  if (!lpszBuffer || nMaxLength <= 0) return GetAllHeadersA(hMessage, nullptr, 0);
  std::string text(static_cast<size_t>(nMaxLength) + 1, '\0');
  const int32_t n = GetAllHeadersA(hMessage, text.data(), nMaxLength + 1);
  // Emptied before the early return, so a failed call leaves a terminated string.
  lpszBuffer[0] = u'\0';
  if (n <= 0) return n;
  return CopyOut(Utf16FromUtf8(text.c_str()), lpszBuffer, nMaxLength);
}

int32_t ComposeMessageW(const char16_t* lpszFrom, const char16_t* lpszTo, const char16_t* lpszCc,
                        const char16_t* lpszSubject, const char16_t* lpszMessageText,
                        const char16_t* lpszMessageHTML, int32_t nCharacterSet, int32_t nEncodingType) {
  const std::string from = Narrow(lpszFrom), to = Narrow(lpszTo), cc = Narrow(lpszCc), subject = Narrow(lpszSubject),
                    text = Narrow(lpszMessageText), html = Narrow(lpszMessageHTML);
  return ComposeMessageA(from.c_str(), to.c_str(), cc.c_str(), subject.c_str(), text.c_str(), html.c_str(),
                         nCharacterSet, nEncodingType);
}

}  // namespace vigil::mime
