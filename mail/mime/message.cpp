// Messages, parts, headers and body text of the message model.
#include "mail/mime/message.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "mail/mime/charset.h"
#include "mail/mime/codecs.h"
#include "mail/mime/content_type.h"
#include "mail/mime/date.h"
#include "mail/mime/encoded_words.h"
#include "mail/mime/mime_api.h"
#include "mail/mime/text_util.h"

namespace vigil::mime {

// ---- lookups -----------------------------------------------------------

Message* FindMessage(int32_t handle) { return static_cast<Message*>(MimeFrame().Find(handle)); }

// Gives the part that the calls without a part number work on, or null after setting the error.
// The index is -1 once the last part is deleted, hence the check at both ends. The message owns
// the part, and the pointer holds until the part is deleted or the message is reset.
Part* CurrentPart(Message* m) {
  if (m->current < 0 || m->current >= static_cast<int>(m->parts.size())) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return nullptr;
  }
  return m->parts[m->current].get();
}

// Keeps a wide string alive for the caller in one of kRingSize slots used in turn. The returned
// pointer is good until kRingSize more strings have been handed out for the same message, or until
// the message is reset or deleted.
const char16_t* RingString(Message* m, std::u16string text) {
  std::u16string& slot = m->ring[m->ringPos];
  m->ringPos = (m->ringPos + 1) % kRingSize;
  slot = std::move(text);
  return slot.c_str();
}

Header* FindHeader(Part* p, std::string_view name) { return p->headers.Find(name); }

// Decodes a header on first read and keeps the result in the node, so later reads cost nothing.
// The reference points into the node and is lost when SetHeader resets the cache or the header is
// removed.
const std::string& DecodedValue(Header* h) {
  if (!h->decoded) {
    std::string decoded;
    if (!h->value.empty()) decoded = DecodeHeaderWords(h->value, !IsStructuredHeader(h->name));
    // An empty decoding result falls back to the stored value, so a value that can't be decoded is
    // still shown as it arrived.
    h->decoded = decoded.empty() ? h->value : decoded;
  }
  return *h->decoded;
}

// Returns a copy, unlike DecodedValue, so the result survives later changes to the header. No
// value means that the header is absent.
std::optional<std::string> HeaderValue(Part* p, std::string_view name) {
  Header* h = FindHeader(p, name);
  if (!h) return std::nullopt;
  return DecodedValue(h);
}

// ---- messages and parts ------------------------------------------------

void ClearMessage(Message* m) {
  // The assignment below replaces the whole message, parts included, so the export options are
  // saved around it. The message has no part afterwards, and the caller has to add one, as
  // ResetMessage does.
  const uint32_t options = m->exportOptions;
  *m = Message{};
  m->exportOptions = options;
  // With both defaults at zero, the AddPart that follows a reset doesn't give the new part text
  // headers.
  m->defaultCharset = 0;
  m->defaultEncoding = 0;
}

int32_t AddPart(Message* m) {
  // CreateMessage and ResetMessage already hold this mutex when they call here, so it has to be
  // one that the same thread can lock again.
  std::lock_guard lock(MimeFrame().Mutex());
  if (m->parts.size() >= kMaxParts) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return -1;
  }
  auto part = std::make_unique<Part>();
  part->level = m->currentLevel;
  if (m->parts.empty()) m->parseFlags |= kParseSkipToAlnum;
  // A second part turns the first into the multipart container. Part 0 is made current first
  // because SetHeader writes to the current part, and its Content-Type handler then records the
  // boundary for level 0. A first part that is already multipart keeps its own boundary.
  if (m->parts.size() == 1 && m->parts[0]->contentType != MIME_CONTENT_MULTIPART) {
    const std::string boundary = MakeBoundary(m);
    m->current = 0;
    SetHeader(m, "Content-Type", ("multipart/mixed; boundary=\"" + boundary + "\"").c_str());
  }
  m->parseFlags |= kParseInHeaders;
  m->parts.push_back(std::move(part));
  const int index = static_cast<int>(m->parts.size()) - 1;
  m->current = index;
  // The default text headers are set only when both defaults are non-zero. Part 0 goes without
  // them under MIME_OPTION_KEEPORDER, while parts 1 and up get them whatever that option says.
  if ((index > 0 || !(m->exportOptions & MIME_OPTION_KEEPORDER)) && m->defaultCharset != 0 &&
      m->defaultEncoding != 0)
    SetTextType(m, m->defaultEncoding, m->defaultCharset);
  return index;
}

// Creates a message with one empty part and returns its handle. It returns -1 when the library
// isn't initialised or the part can't be made; in the second case the handle and the message are
// both taken back.
int32_t CreateMessage(void) {
  auto& frame = MimeFrame();
  std::lock_guard lock(frame.Mutex());
  if (frame.InitCount() == 0) return -1;
  auto* m = new Message();
  const int32_t handle = frame.Insert(m);
  if (AddPart(m) < 0) {
    // The error is read before the cleanup and set again after it, so the caller sees why the part
    // failed and not what the cleanup left behind.
    const uint32_t error = frame.LastError();
    frame.Remove(handle);
    delete m;
    SetError(error);
    return -1;
  }
  SetError(0);
  return handle;
}

// The handle is taken out of the table before the message is freed, so a later lookup can't return
// the dead object. Strings handed out from the message, ring strings included, end with it.
int32_t DeleteMessage(int32_t hMessage) {
  auto& frame = MimeFrame();
  std::lock_guard lock(frame.Mutex());
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  frame.Remove(hMessage);
  delete m;
  SetError(0);
  return 1;
}

// Empties the message under the same handle and leaves it with one new part, as after
// CreateMessage. The export options survive.
int32_t ResetMessage(int32_t hMessage) {
  std::lock_guard lock(MimeFrame().Mutex());
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  ClearMessage(m);
  SetError(0);
  return AddPart(m) >= 0 ? 1 : 0;
}

int32_t CreateMessagePart(int32_t hMessage) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  return AddPart(m);
}

namespace {
// Checks a charset and an encoding for a text part; -1 after setting the error.
int32_t CheckTextPart(Message* m, int32_t& charset, int32_t& encoding) {
  // Zero stands for the message default. Both arguments are references, so the caller goes on with
  // the values chosen here.
  if (charset == 0) charset = m->defaultCharset;
  if (!CharsetValid(charset)) {
    SetError(QZ_ERROR_INVALID_CHARACTER_SET);
    return -1;
  }
  if (encoding == 0) encoding = m->defaultEncoding;
  // UTF-8 needs bytes above 0x7F, which 7-bit can't carry, so this pair is raised to 8-bit instead
  // of being refused.
  if (charset == MIME_CHARSET_UTF8 && encoding == MIME_ENCODING_7BIT) encoding = MIME_ENCODING_8BIT;
  const bool allowed = (encoding == MIME_ENCODING_7BIT && charset != MIME_CHARSET_UTF8) ||
                       encoding == MIME_ENCODING_8BIT || encoding == MIME_ENCODING_QUOTED ||
                       encoding == MIME_ENCODING_BASE64;
  if (!allowed) {
    SetError(QZ_ERROR_INVALID_ENCODING_TYPE);
    return -1;
  }
  return 0;
}
}  // namespace

int32_t CreateMessagePartExA(int32_t hMessage, int32_t nCharacterSet, int32_t nEncodingType,
                             const char* lpszMessageText) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  // The arguments are checked before the part is added, so an unknown charset or encoding leaves
  // the message as it was.
  if (CheckTextPart(m, nCharacterSet, nEncodingType) < 0) return -1;
  const int32_t index = AddPart(m);
  if (index < 0) return -1;
  if (SetTextType(m, nEncodingType, nCharacterSet) < 0) return -1;
  // AddPart has made the new part current, so the text goes into it; offset 0 replaces the body.
  // Null or empty text leaves the part without a body.
  if (lpszMessageText && *lpszMessageText) SetMessageTextA(hMessage, 0, lpszMessageText);
  return index;
}

int32_t CreateMessagePartExW(int32_t hMessage, int32_t nCharacterSet, int32_t nEncodingType,
                             const char16_t* lpszMessageText) {
  const std::string text = lpszMessageText ? Utf8FromUtf16(lpszMessageText) : std::string();
  // A null text is passed on as null and not as the empty string made above from it.
  return CreateMessagePartExA(hMessage, nCharacterSet, nEncodingType, lpszMessageText ? text.c_str() : nullptr);
}

int32_t DeleteMessagePart(int32_t hMessage, int32_t nPart) {
  std::lock_guard lock(MimeFrame().Mutex());
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  // -1 names the current part; other negative numbers fail the range check below.
  if (nPart == -1) nPart = m->current;
  if (nPart < 0 || nPart >= static_cast<int>(m->parts.size())) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return 0;
  }
  // lastHeader points into a part without owning it, so it has to be dropped before the part and
  // its header nodes are freed.
  for (auto& h : m->parts[nPart]->headers)
    if (h.get() == m->lastHeader) m->lastHeader = nullptr;
  // Later parts move down by one, while the current index changes only when it falls off the end.
  // With three parts and part 2 current, deleting part 0 leaves two parts and makes part 1
  // current, which is the same part as before.
  m->parts.erase(m->parts.begin() + nPart);
  // -1 when no part is left: every use of the current part then fails until a part is made.
  if (m->current >= static_cast<int>(m->parts.size())) m->current = static_cast<int>(m->parts.size()) - 1;
  return 1;
}

int32_t GetMessagePart(int32_t hMessage) {
  Message* m = FindMessage(hMessage);
  return m ? m->current : -1;
}

int32_t GetMessagePartCount(int32_t hMessage) {
  Message* m = FindMessage(hMessage);
  return m ? static_cast<int32_t>(m->parts.size()) : -1;
}

// Returns the part that was current before, so a caller can go back to it with a second call. -1
// means failure and leaves the selection alone.
int32_t SetMessagePart(int32_t hMessage, int32_t nPart) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  if (nPart < 0 || nPart >= kMaxParts || nPart >= static_cast<int>(m->parts.size())) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return -1;
  }
  const int previous = m->current;
  m->current = nPart;
  return previous;
}

// ---- headers -----------------------------------------------------------

std::optional<std::string> NormalizeHeaderName(std::string_view name) {
  // Spaces and colons at the end are dropped and the first letter of each dash-separated word is
  // raised; other letters stay as given. "content-type:" becomes "Content-Type", and "x-MAIL"
  // becomes "X-MAIL".
  std::string n = NormalizeWhiteSpace(name);
  while (!n.empty() && (n.back() == ' ' || n.back() == ':')) n.pop_back();
  if (n.empty()) return std::nullopt;
  for (size_t i = 0; i < n.size(); ++i) {
    const auto c = static_cast<unsigned char>(n[i]);
    // Spaces, control characters, DEL, bytes above ASCII and a colon inside the name are refused,
    // because any of them would break the "name: value" line.
    if (c < 0x21 || c >= 0x7F || c == ':') return std::nullopt;
    if (i == 0 || n[i - 1] == '-') n[i] = AsciiUpper(n[i]);
  }
  return n;
}

namespace {
void HandleHeader(Message* m, Part* p, std::string_view name, const std::string& value);

// The list keeps a removed node for reuse, so a lastHeader left pointing at it could later refer
// to a header of another name.
void DeleteHeaderNode(Message* m, Part* p, Header* h) {
  p->headers.Remove(h);
  if (m->lastHeader == h) m->lastHeader = nullptr;
}
}  // namespace

// Sets a header of the current part: the name is normalised, the part's fields are brought up to
// date by HandleHeader, and then the value is stored, encoded when needed. Both the parser's path
// and the public setters rely on the state it leaves, including lastHeader.
int32_t SetHeader(Message* m, std::string_view rawName, const char* rawValue) {
  Part* p = CurrentPart(m);
  if (!p) return 0;
  if (rawName.empty()) {
    SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
    return 0;
  }
  const auto name = NormalizeHeaderName(rawName);
  if (!name) {
    SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
    return 0;
  }
  // A null, empty or blank value deletes the first header of that name, and this succeeds even
  // when there is none. HandleHeader isn't run in that case, so fields such as contentType keep
  // what the old header gave them.
  const std::string value = rawValue ? NormalizeWhiteSpace(rawValue) : std::string();
  if (value.empty()) {
    if (Header* h = FindHeader(p, *name)) DeleteHeaderNode(m, p, h);
    return 1;
  }
  bool needsEncoding = false;
  for (unsigned char c : value)
    if ((c < 0x20 && c != '\t') || c >= 0x7F) needsEncoding = true;  // DEL is a control character

  // The handler gets the readable value, before any encoding. It runs before the store because a
  // change of transfer encoding first has to decode the body under the old one.
  HandleHeader(m, p, *name, value);

  // Parsing a repeated header continues its occurrence; otherwise the value
  // replaces the first header of the name.
  const size_t nth = (m->parseFlags & kParseRepeated) ? static_cast<size_t>(p->occurrence) : 0;
  Header* target = p->headers.Find(*name, nth);
  if (target) {
    // The lookup ignores case, so the node may hold another spelling; the normalised one replaces
    // it.
    target->name = *name;
  } else {
    // Add may reuse a deleted node, so the new header can appear in the middle of the list and not
    // at its end.
    target = p->headers.Add(*name);
  }
  // The cache belongs to the old value and would otherwise still be returned by DecodedValue.
  target->decoded.reset();
  std::string encoded;
  target->encodedHere = needsEncoding && EncodeHeaderWords(value, m->defaultCharset, m->defaultEncoding, encoded);
  if (target->encodedHere) {
    target->value = std::move(encoded);
    // The original text is kept as the decoded form, so a read gives back exactly what was set
    // without decoding the new encoded words.
    target->decoded = value;
  } else {
    target->value = value;
    // The text needed encoding but got none, so it is stored raw. Filling the cache with the same
    // text keeps DecodedValue from trying to decode it.
    if (needsEncoding) target->decoded = value;
  }
  m->lastHeader = target;
  return 1;
}

int32_t SetMessageHeaderA(int32_t hMessage, const char* lpszHeader, const char* lpszValue) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (!lpszHeader) {
    SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
    return 0;
  }
  return SetHeader(m, lpszHeader, lpszValue);
}

int32_t SetMessageHeaderExA(int32_t hMessage, int32_t nPart, const char* lpszHeader, const char* lpszValue,
                            uint32_t dwReserved) {
  (void)dwReserved;
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  // A negative part number means the current part. One past the end returns -1, while the other
  // failures return 0.
  if (nPart < 0) return SetMessageHeaderA(hMessage, lpszHeader, lpszValue);
  if (nPart >= static_cast<int>(m->parts.size())) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return -1;
  }
  return WithPart(m, nPart, [&] { return SetMessageHeaderA(hMessage, lpszHeader, lpszValue); });
}

// The returned pointer leads into the header node, so it holds only until that header is set again
// or removed, or the part goes. Callers that need the text longer have to copy it.
const char* GetMessageHeaderA(int32_t hMessage, const char* lpszHeader) {
  Message* m = FindMessage(hMessage);
  if (!m) return nullptr;
  Part* p = CurrentPart(m);
  if (!p) return nullptr;
  const auto name = lpszHeader ? NormalizeHeaderName(lpszHeader) : std::nullopt;
  if (!name) {
    SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
    return nullptr;
  }
  Header* h = FindHeader(p, *name);
  if (!h) {
    SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
    return nullptr;
  }
  return DecodedValue(h).c_str();
}

int32_t GetMessageHeaderExA(int32_t hMessage, int32_t nPart, const char* lpszHeader, char* lpszValue,
                            int32_t nMaxValue, uint32_t dwReserved) {
  (void)dwReserved;
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  if (!lpszHeader || nMaxValue < 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Only numbers past the end are refused here; a negative number selects the current part below.
  if (nPart >= 0 && nPart >= static_cast<int>(m->parts.size())) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return -1;
  }
  return WithPart(m, nPart >= 0 ? nPart : m->current, [&]() -> int32_t {
    const char* value = GetMessageHeaderA(hMessage, lpszHeader);
    if (!value) return 0;
    if (nMaxValue > 0 && lpszValue) return CopyOut(value, lpszValue, nMaxValue);
    // Without a buffer, or with a size of 0, the result is the length in bytes without the
    // terminator. A caller can ask for the length first and then pass a buffer one byte larger, as
    // GetMessageHeaderExW does.
    return static_cast<int32_t>(std::strlen(value));
  });
}

int32_t DeleteMessageHeaderA(int32_t hMessage, const char* lpszHeader) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  Part* p = CurrentPart(m);
  if (!p) return 0;
  // The name is looked up as given, ignoring case but without NormalizeHeaderName, so a trailing
  // colon prevents a match. Of several headers with the name, the first is deleted.
  Header* h = lpszHeader ? FindHeader(p, lpszHeader) : nullptr;
  if (!h) {
    SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
    return 0;
  }
  DeleteHeaderNode(m, p, h);
  return 1;
}

int32_t ClearMessageHeaders(int32_t hMessage) {
  std::lock_guard lock(MimeFrame().Mutex());
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  Part* p = CurrentPart(m);
  if (!p) return 0;
  // lastHeader has to be cleared while the nodes still exist to compare with. The cursor goes back
  // to -1 below so that the next enumeration starts from the beginning.
  for (auto& h : p->headers)
    if (h.get() == m->lastHeader) m->lastHeader = nullptr;
  p->headers.Clear();
  p->cursor = -1;
  return 1;
}

// Steps through the live headers of the current part. The cursor is the index of the header
// returned last, so it starts at -1, and it is kept in the part, so two enumerations of one part
// would disturb each other.
int32_t GetNextMessageHeaderA(int32_t hMessage, char* lpszHeader, int32_t cchHeader, char* lpszValue,
                              int32_t cchValue) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  Part* p = CurrentPart(m);
  if (!p) return 0;
  if (!lpszHeader || cchHeader <= 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  int i = p->cursor + 1;
  while (i < static_cast<int>(p->headers.size()) && p->headers[i]->name.empty()) ++i;
  if (i >= static_cast<int>(p->headers.size())) {
    // Parking the cursor at the end makes further calls return 0 again instead of starting over.
    // GetFirstMessageHeaderA rewinds it.
    p->cursor = static_cast<int>(p->headers.size());
    return 0;
  }
  p->cursor = i;
  Header* h = p->headers[i];
  CopyOut(h->name, lpszHeader, cchHeader);
  if (lpszValue && cchValue > 0) CopyOut(DecodedValue(h), lpszValue, cchValue);
  return 1;
}

int32_t GetFirstMessageHeaderA(int32_t hMessage, char* lpszHeader, int32_t cchHeader, char* lpszValue,
                               int32_t cchValue) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  Part* p = CurrentPart(m);
  if (!p) return 0;
  p->cursor = -1;
  return GetNextMessageHeaderA(hMessage, lpszHeader, cchHeader, lpszValue, cchValue);
}

// Returns the number of live headers even when the list is null or too short, so a caller can size
// the list with a first call. The pointers lead into the nodes and end when those headers are
// removed or the part goes.
int32_t EnumMessageHeadersA(int32_t hMessage, const char** lpHeaderList, int32_t nMaxHeaders) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  Part* p = CurrentPart(m);
  if (!p) return -1;
  int32_t count = 0;
  for (auto& h : p->headers) {
    if (h->name.empty()) continue;
    if (lpHeaderList && count < nMaxHeaders) lpHeaderList[count] = h->name.c_str();
    ++count;
  }
  return count;
}

int32_t EnumMessageHeadersW(int32_t hMessage, const char16_t** lpHeaderList, int32_t nMaxHeaders) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  Part* p = CurrentPart(m);
  if (!p) return -1;
  if (nMaxHeaders <= 0) {
    SetError(QZ_ERROR_OUT_OF_MEMORY);
    return -1;
  }
  // The names go into one string separated by terminators, so the whole list uses up a single ring
  // slot. Offsets are kept instead of pointers because the string moves as it grows and when the
  // ring takes it over. "To" and "From" get offsets 0 and 3.
  std::u16string all;
  std::vector<size_t> offsets;
  for (auto& h : p->headers) {
    // Unlike the narrow form, names beyond nMaxHeaders aren't counted, so the result is the number
    // of entries and not the size of the list.
    if (h->name.empty() || static_cast<int>(offsets.size()) >= nMaxHeaders) continue;
    offsets.push_back(all.size());
    all += Utf16FromUtf8(h->name);
    all += u'\0';
  }
  const char16_t* base = RingString(m, std::move(all));
  if (lpHeaderList)
    for (size_t i = 0; i < offsets.size(); ++i) lpHeaderList[i] = base + offsets[i];
  return static_cast<int32_t>(offsets.size());
}

// ---- body text ---------------------------------------------------------

namespace {
bool IsQpOrBase64Text(const Part* p) {
  return p->contentType == MIME_CONTENT_TEXT &&
         (p->encoding == MIME_ENCODING_QUOTED || p->encoding == MIME_ENCODING_BASE64);
}

// True when `text` is already in the part's transfer encoding: base64 text made
// only of the alphabet, or quoted-printable text with escapes, short lines and
// only printable ASCII. Anything else is plain text to be encoded on export.
bool LooksEncoded(int32_t encoding, std::string_view text) {
  if (encoding == MIME_ENCODING_BASE64) {
    size_t significant = 0;
    for (unsigned char c : text) {
      if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
      if (!(std::isalnum(c) || c == '+' || c == '/' || c == '=')) return false;
      ++significant;
    }
    // Base64 comes in groups of four characters: "SGVsbG8=" has eight and passes, "Hello" has five
    // and is plain text. A four-letter word such as "test" also passes the count, which leaves the
    // decision to IsDecodable.
    return significant % 4 == 0 && IsDecodable(encoding, text);
  }
  bool escapes = false;
  size_t line = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      line = 0;
      continue;
    }
    if (c == '\r') continue;
    // The counter rises only for characters that passed the first two tests, and the 77th on a
    // line fails; 76 is the longest line that quoted-printable allows.
    if ((c < 0x20 && c != '\t') || c > 0x7E || ++line > 76) return false;
    if (c == '=') escapes = true;
  }
  // Text without any "=" reads the same encoded or not, so it counts as plain.
  return escapes && IsDecodable(encoding, text);
}
}  // namespace

void AppendBody(Part* p, std::string_view bytes) {
  if (p->body.capacity() < p->body.size() + bytes.size() + 2)
    p->body.reserve(std::max(p->body.capacity() * 2, p->body.size() + bytes.size() + 2));  // amortised growth
  while (!bytes.empty()) {
    const size_t lf = bytes.find('\n');
    // The rest after the last line feed is added as it stands; the line may go on in the next
    // call.
    if (lf == std::string_view::npos) {
      p->body.append(bytes);
      return;
    }
    p->body.append(bytes.data(), lf);
    // The test looks at the body and not at the new bytes, so a line end split between two calls
    // stays whole: "a\r" followed by "\nb" gives "a\r\nb". A bare line feed gets its carriage
    // return here.
    if (p->body.empty() || p->body.back() != '\r') p->body += '\r';
    p->body += '\n';
    bytes.remove_prefix(lf + 1);
  }
}

// Replaces the stored text of a quoted-printable or base64 text part with its decoded form, once;
// the decoded flag stops a second pass. If decoding fails or yields nothing, the body stays as it
// arrived.
void DecodeBodyOnDemand(Part* p) {
  if (!IsQpOrBase64Text(p) || p->body.empty() || p->decoded) return;
  std::string out;
  if (!DecodeAndConvert(p->body, p->charset, p->encoding, out)) return;
  // The text functions hand out null-terminated strings, and a zero byte inside the text would cut
  // them short.
  out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
  if (out.empty()) return;
  p->body = std::move(out);
  p->decoded = true;
}

int32_t SetMessageTextA(int32_t hMessage, int32_t nOffset, const char* lpszText) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  Part* p = CurrentPart(m);
  if (!p) return 0;
  if (!lpszText || !*lpszText) {
    // Empty text isn't an error and leaves the body untouched; ClearMessageText is the call that
    // empties it.
    SetError(0);
    return 0;
  }
  const std::string_view text(lpszText);
  // Offset 0 replaces the body, an offset inside it cuts the body there and then appends, and a
  // negative offset or one past the end only appends.
  const bool replacing = nOffset == 0 || p->body.empty();
  bool decoded = p->decoded;
  // The flag says that the body holds plain text still to be encoded on export. For a base64 part,
  // "Hello" sets it, while "SGVsbG8=" can pass as already encoded and leaves it clear. Text added
  // to an existing body keeps the earlier choice.
  if (replacing) decoded = IsQpOrBase64Text(p) && !LooksEncoded(p->encoding, text);
  if (nOffset == 0) {
    p->body.clear();
  } else if (nOffset > 0 && static_cast<size_t>(nOffset) < p->body.size()) {
    p->body.resize(nOffset);
  }
  AppendBody(p, text);
  p->decoded = decoded;
  // This counts the caller's bytes. The body can grow by more, since bare line feeds are stored as
  // two characters.
  return static_cast<int32_t>(text.size());
}

int32_t AppendMessageTextA(int32_t hMessage, const char* lpszText) { return SetMessageTextA(hMessage, -1, lpszText); }

int32_t GetMessageTextA(int32_t hMessage, int32_t nOffset, char* lpszText, int32_t nMaxLength) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  Part* p = CurrentPart(m);
  if (!p) return 0;
  // Clearing the error first lets a caller tell a 0 for an empty body or the end of the text from
  // a 0 for a bad argument.
  SetError(0);
  if (lpszText && nMaxLength > 0) lpszText[0] = '\0';
  if (nOffset < 0 || !lpszText || nMaxLength <= 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Decoding can change the length of the body, so it has to come before the offset is checked.
  // Offsets count bytes of the decoded body.
  DecodeBodyOnDemand(p);
  if (p->body.empty() || static_cast<size_t>(nOffset) >= p->body.size()) return 0;
  const size_t n = std::min(p->body.size() - nOffset, static_cast<size_t>(nMaxLength));
  const std::string_view slice(p->body.data() + nOffset, n);
  // Decoded text and UTF-8 need no conversion, so the slice goes out directly.
  if (p->decoded || p->charset == MIME_CHARSET_UTF8) return CopyOut(slice, lpszText, nMaxLength);
  // Text in another character set is converted; ASCII and the other names of
  // UTF-8 are given as they are.
  std::string converted;
  std::string_view text = slice;
  if (!IsUtf8Charset(p->charset)) {
    // If the conversion fails, the bytes are returned unconverted.
    converted = CharsetToUtf8(p->charset, slice).value_or(std::string(slice));
    text = converted;
  }
  // Conversion can lengthen the text. Ten ISO-8859-1 bytes of "é" become twenty in UTF-8, and with
  // the terminator they need an nMaxLength of at least 21.
  if (text.size() >= static_cast<size_t>(nMaxLength)) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  return CopyOut(text, lpszText, nMaxLength);
}

int32_t CompareMessageTextA(int32_t hMessage, int32_t* lpnOffset, const char* lpszText, int32_t cbText,
                            int32_t bCaseSensitive) {
  Message* m = FindMessage(hMessage);
  if (!m || !lpszText || !lpnOffset || *lpnOffset < 0 || cbText <= 0) return 0;
  Part* p = CurrentPart(m);
  if (!p) return 0;
  // The offset is both input and output, so it is read before -1 overwrites it. A -1 left there
  // means that no comparison took place.
  size_t pos = static_cast<size_t>(*lpnOffset);
  *lpnOffset = -1;
  if (p->body.empty() || pos > p->body.size()) return 0;
  int32_t matched = 0;
  // The loop stops at the first difference or the end of the body, and the offset reports where.
  // With the body "Hello", offset 1 and the text "elp", two characters match, the offset becomes 3
  // and the result is 0. The body is compared as stored, without decoding it first.
  while (matched < cbText && pos < p->body.size()) {
    char a = p->body[pos];
    char b = lpszText[matched];
    if (!bCaseSensitive) {
      a = AsciiUpper(a);
      b = AsciiUpper(b);
    }
    if (a != b) break;
    ++pos;
    ++matched;
  }
  *lpnOffset = static_cast<int32_t>(pos);
  return matched == cbText ? 1 : 0;
}

int32_t ClearMessageText(int32_t hMessage) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  Part* p = CurrentPart(m);
  if (!p) return 0;
  p->body.clear();
  // Clearing a string usually keeps its memory, so the capacity is given back separately.
  p->body.shrink_to_fit();
  p->decoded = false;
  return 1;
}

int32_t GetContentLength(int32_t hMessage) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  Part* p = CurrentPart(m);
  if (!p) return -1;
  // Asking for the length may decode the body in place. The result counts decoded bytes, carriage
  // returns included.
  DecodeBodyOnDemand(p);
  return static_cast<int32_t>(p->body.size());
}

int32_t GetContentDigestA(int32_t hMessage, char* lpszDigest, int32_t cchDigest) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  Part* p = CurrentPart(m);
  if (!p) return -1;
  if (!lpszDigest || cchDigest <= 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  lpszDigest[0] = '\0';
  // The digest is read from the header as the message gives it; nothing is computed from the body.
  Header* h = FindHeader(p, "Content-MD5");
  if (!h) {
    SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
    return 0;
  }
  return CopyOut(DecodedValue(h), lpszDigest, cchDigest);
}

const char* GetMessageBoundaryA(int32_t hMessage) {
  Message* m = FindMessage(hMessage);
  if (!m) return nullptr;
  Part* p = CurrentPart(m);
  if (!p) return nullptr;
  if (p->level < 0 || p->level >= kMaxLevels) {
    SetError(QZ_ERROR_INVALID_MESSAGE_BOUNDARY);
    return nullptr;
  }
  // The boundary belongs to the level and not to the part, so parts on the same level give the
  // same string.
  const auto& b = m->boundaries[p->level];
  return b ? b->c_str() : nullptr;
}

const char* GetMessageVersionA(int32_t hMessage) {
  Message* m = FindMessage(hMessage);
  if (!m || m->parts.empty()) return nullptr;
  // The version is a property of the whole message, so it is read from part 0 whichever part is
  // current.
  return WithPart(m, 0, [&] { return GetMessageHeaderA(hMessage, "MIME-Version"); });
}

int32_t SetMessageVersionA(int32_t hMessage, const char* lpszVersion) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (m->parts.empty()) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return 0;
  }
  const char* version = lpszVersion && *lpszVersion ? lpszVersion : "1.0";
  return WithPart(m, 0, [&] { return SetHeader(m, "MIME-Version", version); });
}

// ---- dates ---------------------------------------------------------------

const char* GetMessageDateA(int32_t hMessage, int32_t bLocalize) {
  Message* m = FindMessage(hMessage);
  if (!m) return nullptr;
  if (m->parts.empty()) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return nullptr;
  }
  return WithPart(m, 0, [&]() -> const char* {
    Part* p = m->parts[0].get();
    Header* h = FindHeader(p, "Date");
    // "Sent" stands in when "Date" is missing or empty.
    if (!h || DecodedValue(h).empty()) h = FindHeader(p, "Sent");
    if (!h || DecodedValue(h).empty()) {
      m->dateText = FormatDate(0, LocalBias(false)).value_or(std::string());
      // With neither header usable, a generated date is written into part 0, so this read can
      // change the message.
      SetHeader(m, "Date", m->dateText.c_str());
      h = FindHeader(p, "Date");
      bLocalize = 0;
      if (!h) return nullptr;
    }
    const std::string value = DecodedValue(h);
    if (const auto parsed = ParseDate(value, bLocalize != 0)) {
      if (auto text = FormatInstant(parsed->seconds, parsed->bias)) {
        m->dateText = *text;
        return m->dateText.c_str();
      }
    }
    // A date that can't be parsed is returned as the header gives it, and not as an error.
    return DecodedValue(h).c_str();
  });
}

int32_t SetMessageDateA(int32_t hMessage, const char* lpszDate, int32_t bLocalize) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (m->parts.empty()) {
    SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return 0;
  }
  std::string text;
  if (!lpszDate || !*lpszDate) {
    text = FormatDate(0, -1).value_or(std::string());
  } else if (const auto parsed = ParseDate(lpszDate, bLocalize != 0)) {
    // The date is rewritten in the standard form when it can be parsed; otherwise the caller's
    // text is stored as it is.
    text = FormatInstant(parsed->seconds, parsed->bias).value_or(lpszDate);
  } else {
    text = lpszDate;
  }
  m->dateText = text;
  return WithPart(m, 0, [&] { return SetHeader(m, "Date", text.c_str()); });
}

// ---- wide forms ----------------------------------------------------------

namespace {
std::string Narrow(const char16_t* s) { return s ? Utf8FromUtf16(s) : std::string(); }
// Keeps a null argument apart from an empty one, which the narrow functions treat differently in
// places. The result points into `n`, so `n` has to outlive the call it is passed to.
const char* NarrowOrNull(const char16_t* s, const std::string& n) { return s ? n.c_str() : nullptr; }
}  // namespace

int32_t SetMessageHeaderW(int32_t hMessage, const char16_t* lpszHeader, const char16_t* lpszValue) {
  const std::string n = Narrow(lpszHeader), v = Narrow(lpszValue);
  return SetMessageHeaderA(hMessage, NarrowOrNull(lpszHeader, n), NarrowOrNull(lpszValue, v));
}

int32_t SetMessageHeaderExW(int32_t hMessage, int32_t nPart, const char16_t* lpszHeader, const char16_t* lpszValue,
                            uint32_t dwReserved) {
  const std::string n = Narrow(lpszHeader), v = Narrow(lpszValue);
  return SetMessageHeaderExA(hMessage, nPart, NarrowOrNull(lpszHeader, n), NarrowOrNull(lpszValue, v), dwReserved);
}

const char16_t* GetMessageHeaderW(int32_t hMessage, const char16_t* lpszHeader) {
  const std::string n = Narrow(lpszHeader);
  const char* value = GetMessageHeaderA(hMessage, NarrowOrNull(lpszHeader, n));
  if (!value) return nullptr;
  // The converted text would end with this call, so the ring keeps it for the caller.
  return RingString(FindMessage(hMessage), Utf16FromUtf8(value));
}

int32_t GetMessageHeaderExW(int32_t hMessage, int32_t nPart, const char16_t* lpszHeader, char16_t* lpszValue,
                            int32_t nMaxValue, uint32_t dwReserved) {
  const std::string n = Narrow(lpszHeader);
  // Bad arguments go to the narrow form with a null name, so the handle check, the error code and
  // the result are the same in both forms.
  if (!lpszHeader || nMaxValue < 0) return GetMessageHeaderExA(hMessage, nPart, nullptr, nullptr, -1, dwReserved);
  // The first call only measures. The second gets a buffer one byte larger for the terminator, so
  // the value arrives whole before it is converted.
  const int32_t length = GetMessageHeaderExA(hMessage, nPart, n.c_str(), nullptr, 0, dwReserved);
  if (length <= 0) return length;
  std::string value(static_cast<size_t>(length) + 1, '\0');
  GetMessageHeaderExA(hMessage, nPart, n.c_str(), value.data(), length + 1, dwReserved);
  value.resize(length);
  const std::u16string wide = Utf16FromUtf8(value);
  if (nMaxValue > 0 && lpszValue) return CopyOut(wide, lpszValue, nMaxValue);
  // This length is in UTF-16 units and not in bytes: "é" is two bytes in UTF-8 but counts as one
  // here.
  return static_cast<int32_t>(wide.size());
}

int32_t DeleteMessageHeaderW(int32_t hMessage, const char16_t* lpszHeader) {
  const std::string n = Narrow(lpszHeader);
  return DeleteMessageHeaderA(hMessage, NarrowOrNull(lpszHeader, n));
}

namespace {
int32_t HeaderEnumW(bool first, int32_t hMessage, char16_t* lpszHeader, int32_t cchHeader, char16_t* lpszValue,
                    int32_t cchValue) {
  if (!lpszHeader || cchHeader <= 0) {
    // The handle is looked up first, so a bad handle isn't reported as a bad parameter.
    if (!FindMessage(hMessage)) return 0;
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  // One UTF-16 unit takes at most three bytes in UTF-8, so four per unit leaves enough room. For a
  // 32-character buffer this is 32 * 4 + 4 = 132 bytes.
  std::string name(static_cast<size_t>(cchHeader) * 4 + 4, '\0');
  std::string value(lpszValue && cchValue > 0 ? static_cast<size_t>(cchValue) * 4 + 4 : 0, '\0');
  // A null pointer tells the narrow form that the caller wants no value, so nothing is decoded for
  // it.
  char* v = value.empty() ? nullptr : value.data();
  const int32_t vSize = static_cast<int32_t>(value.size());
  const int32_t result = first ? GetFirstMessageHeaderA(hMessage, name.data(), static_cast<int32_t>(name.size()), v, vSize)
                               : GetNextMessageHeaderA(hMessage, name.data(), static_cast<int32_t>(name.size()), v, vSize);
  if (result != 1) return result;
  CopyOut(Utf16FromUtf8(name.c_str()), lpszHeader, cchHeader);
  if (v) CopyOut(Utf16FromUtf8(v), lpszValue, cchValue);
  return 1;
}
}  // namespace

int32_t GetFirstMessageHeaderW(int32_t hMessage, char16_t* lpszHeader, int32_t cchHeader, char16_t* lpszValue,
                               int32_t cchValue) {
  return HeaderEnumW(true, hMessage, lpszHeader, cchHeader, lpszValue, cchValue);
}

int32_t GetNextMessageHeaderW(int32_t hMessage, char16_t* lpszHeader, int32_t cchHeader, char16_t* lpszValue,
                              int32_t cchValue) {
  return HeaderEnumW(false, hMessage, lpszHeader, cchHeader, lpszValue, cchValue);
}

int32_t SetMessageTextW(int32_t hMessage, int32_t nOffset, const char16_t* lpszText) {
  const std::string t = Narrow(lpszText);
  return SetMessageTextA(hMessage, nOffset, NarrowOrNull(lpszText, t));
}

int32_t AppendMessageTextW(int32_t hMessage, const char16_t* lpszText) {
  return SetMessageTextW(hMessage, -1, lpszText);
}

int32_t GetMessageTextW(int32_t hMessage, int32_t nOffset, char16_t* lpszText, int32_t nMaxLength) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (!lpszText || nMaxLength <= 0) {
    SetError(0);
    return 0;
  }
  lpszText[0] = u'\0';
  if (nOffset < 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  // nOffset counts bytes of the UTF-8 body while nMaxLength counts UTF-16 units, so a caller that
  // reads in slices can't simply add the returned length to the offset once the text goes beyond
  // ASCII.
  std::string buffer(static_cast<size_t>(nMaxLength) + 4096, '\0');
  const int32_t n = GetMessageTextA(hMessage, nOffset, buffer.data(), static_cast<int32_t>(buffer.size()));
  if (n <= 0) return n;
  buffer.resize(n);
  const std::u16string wide = Utf16FromUtf8(buffer);
  return CopyOut(wide, lpszText, nMaxLength);
}

int32_t CompareMessageTextW(int32_t hMessage, int32_t* lpnOffset, const char16_t* lpszText, int32_t cchText,
                            int32_t bCaseSensitive) {
  if (!lpszText || cchText <= 0) return 0;
  // The caller's text is read no further than cchText units; a terminator within them
  // ends it earlier.
  std::u16string_view wide(lpszText, static_cast<size_t>(cchText));
  wide = wide.substr(0, wide.find(u'\0'));
  const std::string t = Utf8FromUtf16(wide);
  // The length passed on is that of the converted text in bytes, and the offset stays a byte
  // position in the body, as in the narrow form.
  return CompareMessageTextA(hMessage, lpnOffset, t.c_str(), static_cast<int32_t>(t.size()), bCaseSensitive);
}

int32_t GetContentDigestW(int32_t hMessage, char16_t* lpszDigest, int32_t cchDigest) {
  if (!lpszDigest || cchDigest <= 0) {
    if (!FindMessage(hMessage)) return -1;
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  // The digest is fetched into a local buffer first, so a failure of the narrow call leaves the
  // caller with an empty string.
  char digest[256];
  const int32_t n = GetContentDigestA(hMessage, digest, sizeof digest);
  lpszDigest[0] = u'\0';
  if (n <= 0) return n;
  return CopyOut(Utf16FromUtf8(digest), lpszDigest, cchDigest);
}

const char16_t* GetMessageBoundaryW(int32_t hMessage) {
  const char* b = GetMessageBoundaryA(hMessage);
  return b ? RingString(FindMessage(hMessage), Utf16FromUtf8(b)) : nullptr;
}

const char16_t* GetMessageDateW(int32_t hMessage, int32_t bLocalize) {
  const char* d = GetMessageDateA(hMessage, bLocalize);
  return d ? RingString(FindMessage(hMessage), Utf16FromUtf8(d)) : nullptr;
}

const char16_t* GetMessageVersionW(int32_t hMessage) {
  const char* v = GetMessageVersionA(hMessage);
  return v ? RingString(FindMessage(hMessage), Utf16FromUtf8(v)) : nullptr;
}

int32_t SetMessageDateW(int32_t hMessage, const char16_t* lpszDate, int32_t bLocalize) {
  const std::string d = Narrow(lpszDate);
  return SetMessageDateA(hMessage, NarrowOrNull(lpszDate, d), bLocalize);
}

int32_t SetMessageVersionW(int32_t hMessage, const char16_t* lpszVersion) {
  const std::string v = Narrow(lpszVersion);
  return SetMessageVersionA(hMessage, NarrowOrNull(lpszVersion, v));
}

// ---- header handlers -----------------------------------------------------

namespace {

void HandleContentType(Message* m, Part* p, const std::string& value) {
  p->contentType = ContentTypeFromValue(value);
  if (p->contentType == MIME_CONTENT_MULTIPART) {
    auto boundary = GetParameter(value, "boundary", 2048);
    // Part 0 is told apart because its boundary belongs to level 0, the level it is already in,
    // whereas a multipart inside it needs a new level.
    const bool isPart0 = !m->parts.empty() && m->parts[0].get() == p;
    // A part that names the boundary of the level it is in opens no level of its own:
    // its delimiters could not be told from that level's.
    const bool enclosingBoundary = boundary && !isPart0 && !p->ownsLevel &&
                                   m->boundaries[p->level] == *boundary;
    if (boundary && !boundary->empty() && !enclosingBoundary) {
      if (isPart0) {
        p->level = 0;
        p->ownsLevel = true;
      } else if (!p->ownsLevel) {
        // A nested multipart opens the next level; past the last level it is refused
        // and its delimiter lines stay body text.
        const int level = p->level + 1;
        // The part stays marked as multipart, but no boundary is recorded for it and currentLevel
        // doesn't move.
        if (level >= kMaxLevels) return;
        p->level = level;
        p->ownsLevel = true;
        // AddPart takes the level of a new part from here, so the parts that follow belong to this
        // multipart. One found at level 0 moves to level 1 itself, and so do they. Setting the
        // header again on a part that already owns a level only replaces its boundary.
        m->currentLevel = level;
        m->deepestLevel = std::max(m->deepestLevel, level);
      }
      p->ownBoundary = *boundary;
      m->boundaries[p->level] = *boundary;
    }
  } else if (p->contentType == MIME_CONTENT_TEXT) {
    const auto charset = GetParameter(value, "charset", 64);
    // A text type that names no charset counts as UTF-8.
    p->charset = charset ? CharsetFromName(*charset) : MIME_CHARSET_UTF8;
  }
  // This only ever sets the mark; a later Content-Type without a name doesn't take it back.
  if (GetParameter(value, "name", 2048)) p->attachment = true;
}

void HandleHeader(Message* m, Part* p, std::string_view name, const std::string& value) {
  if (EqualsNoCase(name, "MIME-Version")) {
    // The version is taken only while the message has at most one part, so a nested part can't
    // change it.
    if (m->parts.size() > 1) return;
    const std::string v = value.substr(0, 31);
    const uint32_t major = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
    uint32_t minor = 0;
    if (const size_t dot = v.find('.'); dot != std::string::npos)
      minor = static_cast<uint32_t>(std::strtoul(v.c_str() + dot + 1, nullptr, 10));
    // The major number goes into the upper 16 bits and the minor into the lower: "1.0" gives
    // 0x10000 and "1.1" gives 0x10001.
    m->version = (major << 16) + (minor % 65536);
  } else if (EqualsNoCase(name, "Content-Type")) {
    HandleContentType(m, p, value);
  } else if (EqualsNoCase(name, "Content-Transfer-Encoding")) {
    const int32_t encoding = EncodingFromName(value);
    // The stored bytes can only be read with the encoding they arrived in, so the body is decoded
    // before the new encoding takes its place.
    if (encoding != p->encoding) DecodeBodyOnDemand(p);
    p->encoding = encoding;
  } else if (EqualsNoCase(name, "Content-Disposition")) {
    // Both the word "attachment" and a file name are needed here; a disposition with only one of
    // them doesn't set the mark.
    if (StartsWithNoCase(value, "attachment") && GetParameter(value, "filename", 2048)) p->attachment = true;
  } else if (EqualsNoCase(name, "X-Attachments") || EqualsNoCase(name, "X-MS-Attachment")) {
    p->attachment = true;
  }
}

}  // namespace

// Makes the current part plain text with the given encoding and charset, where zero stands for the
// message default. Both are checked before any header is written, so a refused call changes
// nothing.
int32_t SetTextType(Message* m, int32_t encoding, int32_t charset) {
  if (charset == 0) charset = m->defaultCharset;
  if (encoding == 0) encoding = m->defaultEncoding;
  if (!CharsetValid(charset)) {
    SetError(QZ_ERROR_INVALID_CHARACTER_SET);
    return -1;
  }
  if (!EncodingName(encoding)) {
    SetError(QZ_ERROR_INVALID_ENCODING_TYPE);
    return -1;
  }
  Part* p = CurrentPart(m);
  if (!p) return 0;
  if (m->current == 0) {
    // Set directly because HandleHeader ignores MIME-Version once the message has more than one
    // part.
    m->version = 0x10000;
    SetHeader(m, "MIME-Version", "1.0");
  }
  SetHeader(m, "Content-Type", (std::string("text/plain; charset=") + CharsetName(charset)).c_str());
  SetHeader(m, "Content-Transfer-Encoding", EncodingName(encoding));
  // The handlers have already derived these fields from the header text. Setting them again makes
  // them exactly the requested values, even if a name doesn't map back to the same number.
  p->contentType = MIME_CONTENT_TEXT;
  p->charset = charset;
  p->encoding = encoding;
  return 1;
}

std::string MakeBoundary(Message* m) {
  // The counter is shared by the whole process and atomic, so boundaries made in the same
  // millisecond still differ: at tick 1000 the first two calls give 2000 and 2001 for the last
  // field.
  static std::atomic<uint32_t> counter{0};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint32_t tick = static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
  const uint32_t second = tick * 2 + counter.fetch_add(1);
  char text[64];
  // The "=_" can't occur in correct quoted-printable or base64 text, so such a body can't contain
  // the delimiter by accident. The level field is the deepest level plus one.
  std::snprintf(text, sizeof text, "----=_QZ%04d_%04d_%08X_%08X", MIMEPACK_VERSION_BUILD,
                m ? m->deepestLevel + 1 : 1, tick, second);
  return text;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Percent-decodes an RFC 2231 value; `charset` receives the charset of a first
// piece ("utf-8''...").
std::string DecodeExtended(std::string_view text, std::string* charset) {
  // Only the first piece of a value can carry the charset, so later pieces pass null here and keep
  // any apostrophes as text.
  if (charset) {
    const size_t q1 = text.find('\'');
    const size_t q2 = q1 == std::string_view::npos ? q1 : text.find('\'', q1 + 1);
    if (q2 != std::string_view::npos) {
      *charset = std::string(text.substr(0, q1));
      // "utf-8''na%C3%AFve.txt" gives the charset "utf-8" and leaves "na%C3%AFve.txt" to decode.
      // What stands between the two apostrophes, the language tag, is dropped.
      text = text.substr(q2 + 1);
    }
  }
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is kept as an ordinary character, so "100%"
    // comes through unchanged.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A parameter by plain name, as continuation pieces (name*0, name*1 ...), or in
// the RFC 2231 extended forms (name*, name*0* ...).
std::optional<std::string> FileNameParameter(const std::string& value, const std::string& param) {
  // The plain form wins when it is present and not empty; the extended forms are read only without
  // it.
  if (auto name = GetParameter(value, param, 2048); name && !name->empty()) return name;
  std::string charset;
  std::string joined;
  if (auto ext = GetParameter(value, param + "*", 2048); ext && !ext->empty()) {
    joined = DecodeExtended(*ext, &charset);
  } else {
    // Pieces are numbered from 0 and the first missing number ends the name, so name*0 and name*2
    // without name*1 give only the first piece.
    for (int i = 0; i < 32; ++i) {
      const std::string key = param + "*" + std::to_string(i);
      std::string piece;
      if (auto plain = GetParameter(value, key, 2048)) {
        piece = *plain;
      } else if (auto ext = GetParameter(value, key + "*", 2048)) {
        piece = DecodeExtended(*ext, i == 0 ? &charset : nullptr);
      } else {
        break;
      }
      // A piece that would bring the name to 2047 bytes or more is left out whole, along with
      // those after it.
      if (joined.size() + piece.size() >= 2047) break;
      joined += piece;
    }
  }
  if (joined.empty()) return std::nullopt;
  if (!charset.empty()) {
    // The pieces are joined before the conversion, since a multi-byte character may be split
    // between two of them. With an unknown charset or a failed conversion the bytes stay as they
    // are.
    if (const int32_t id = CharsetFromName(charset); id != 0)
      if (auto utf8 = CharsetToUtf8(id, joined)) joined = *utf8;
  }
  return joined;
}
}  // namespace

// Finds the file name of a part, first in a Content-Disposition that starts with "attachment",
// then in the name parameter of Content-Type. No value means that neither header gives one.
std::optional<std::string> AttachedFileName(Part* p) {
  std::optional<std::string> name;
  if (Header* h = FindHeader(p, "Content-Disposition"); h && StartsWithNoCase(DecodedValue(h), "attachment"))
    name = FileNameParameter(DecodedValue(h), "filename");
  if (!name)
    if (Header* h = FindHeader(p, "Content-Type")) name = FileNameParameter(DecodedValue(h), "name");
  if (!name) return std::nullopt;
  // Some mailers put encoded words inside the quoted parameter.
  if (name->find("=?") != std::string::npos) {
    // An empty decoding result leaves the name as it was found.
    std::string decoded = DecodeHeaderWords(*name, true);
    if (!decoded.empty()) name = std::move(decoded);
  }
  return NormalizeWhiteSpace(*name);
}

}  // namespace vigil::mime
