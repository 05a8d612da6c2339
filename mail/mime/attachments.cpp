// Attaching data and files to a message, and extracting attachments to files.
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "mail/mime/codecs.h"
#include "mail/mime/content_type.h"
#include "mail/mime/message.h"
#include "mail/mime/mime_api.h"
#include "mail/mime/text_util.h"
#include "mail/mime/whole_file.h"

namespace vigil::mime {
namespace {

// Becomes the body of part 0 when a single-part message is made multipart. MIME readers skip the
// text before the first boundary, so it shows only in programs that do not know multipart
// messages.
constexpr char kPreamble[] = "This is a multipart message in MIME format.\r\n";

// The transfer encoding of an attachment of a major type; 0 when it cannot be attached.
int32_t ChooseEncoding(int32_t contentType, uint32_t options) {
  // The low 16 bits are compared as one whole value, not tested bit by bit. Quoted-printable is
  // honoured only for the textual types; asked for an image, it falls back to base64, as does a
  // value that is neither UUCODE nor QUOTED.
  const uint32_t low = options & 0xFFFF;
  switch (contentType) {
    case MIME_CONTENT_APPLICATION:
    case MIME_CONTENT_AUDIO:
    case MIME_CONTENT_IMAGE:
    case MIME_CONTENT_VIDEO:
      return low == MIME_ATTACH_UUCODE ? MIME_ENCODING_UUCODE : MIME_ENCODING_BASE64;
    case MIME_CONTENT_MESSAGE:
    case MIME_CONTENT_TEXT:
    case MIME_CONTENT_WIDETEXT:
      return low == MIME_ATTACH_UUCODE ? MIME_ENCODING_UUCODE
             : low == MIME_ATTACH_QUOTED ? MIME_ENCODING_QUOTED
                                         : MIME_ENCODING_BASE64;
    default:
      return 0;
  }
}

std::string Quoted(const std::string& boundary) { return "\"" + boundary + "\""; }

// Turns the message into a multipart one that can take another part.
bool PrepareForPart(Message* m, uint32_t options) {
  // With exactly one part, the text of the message still sits in part 0 and must move to a part of
  // its own before an attachment can follow it. Callers have already refused an empty part list.
  if (m->parts.size() == 1) {
    Part* p0 = m->parts[0].get();
    // Both values are saved before any header changes: the calls below overwrite them in part 0,
    // while part 1 needs the originals.
    const auto savedType = HeaderValue(p0, "Content-Type");
    const auto savedEncoding = HeaderValue(p0, "Content-Transfer-Encoding");
    m->current = 0;
    if (p0->contentType != MIME_CONTENT_MULTIPART) {
      const std::string boundary = MakeBoundary(m);
      const char* kind = (options & MIME_ATTACH_ALTERNATIVE) ? "multipart/alternative" : "multipart/mixed";
      SetHeader(m, "Content-Type", (std::string(kind) + "; boundary=" + Quoted(boundary)).c_str());
    }
    // A message that is already multipart keeps its type; its body still moves into
    // part 1.
    const int32_t index = AddPart(m);
    // p0 stays valid although the list has grown, because the list holds owning pointers and
    // growing it moves those, not the Part objects.
    if (index < 0) return false;
    Part* p1 = m->parts[index].get();
    p1->body = std::move(p0->body);
    p0->body.clear();
    // The decoded flag describes the body, so it moves along with it; left behind, the moved body
    // could be decoded twice or not at all.
    p1->decoded = p0->decoded;
    p0->decoded = false;
    // These headers are meant for part 1 and rely on AddPart leaving the new part current. Part 0
    // is selected again before its own encoding is set.
    if (savedType) SetHeader(m, "Content-Type", savedType->c_str());
    if (savedEncoding) SetHeader(m, "Content-Transfer-Encoding", savedEncoding->c_str());
    p1->charset = p0->charset;
    p1->encoding = p0->encoding;
    // Without a Content-Type the old body counts as text, which is also the default in MIME.
    p1->contentType = savedType ? ContentTypeFromValue(*savedType) : MIME_CONTENT_TEXT;
    m->current = 0;
    // Part 0 now holds nothing but the ASCII preamble, so the saved encoding no longer describes
    // it.
    SetHeader(m, "Content-Transfer-Encoding", "7bit");
    AppendBody(p0, kPreamble);
    return true;
  }
  Part* p0 = m->parts[0].get();
  const auto type = HeaderValue(p0, "Content-Type");
  // A part added straight to multipart/alternative would count as one more version of the same
  // text. The other multipart kinds can take a part as they are, so nothing changes for them.
  if (!type || !StartsWithNoCase(*type, "multipart/alternative")) return true;
  // The new level becomes an index into the boundary table below, so it must stay under
  // kMaxLevels. Testing before the first change leaves a refused message as it was.
  if (m->deepestLevel + 1 >= kMaxLevels) {
    SetError(QZ_ERROR_INVALID_MESSAGE_BOUNDARY);
    return false;
  }
  // Nest the alternatives in one part of a new multipart/mixed message.
  std::vector<std::unique_ptr<Part>> moved(std::make_move_iterator(m->parts.begin() + 1),
                                           std::make_move_iterator(m->parts.end()));
  // Moving the parts out left null pointers in slots 1 and up. They are cut off so that the nest
  // comes directly after part 0.
  m->parts.resize(1);
  const int level = ++m->deepestLevel;
  const std::string boundary = MakeBoundary(m);
  const int savedLevel = m->currentLevel;
  m->currentLevel = level;
  const int32_t index = AddPart(m);
  if (index < 0) return false;
  Part* nest = m->parts[index].get();
  nest->level = level;
  nest->ownsLevel = true;
  // One boundary goes to the nest, to the message's table under the new level and into the nest's
  // Content-Type. The three must agree, or the alternatives could not be told from the outer
  // parts.
  nest->ownBoundary = boundary;
  m->boundaries[level] = boundary;
  m->current = index;
  SetHeader(m, "Content-Type", ("multipart/alternative; boundary=" + Quoted(boundary)).c_str());
  // The old parts follow the nest in their old order: part 0, text, html becomes part 0, nest,
  // text, html. Order matters in multipart/alternative, where the last version is the preferred
  // one.
  for (auto& p : moved) {
    p->level += level;  // one level deeper, inside the new nest
    m->parts.push_back(std::move(p));
  }
  m->currentLevel = savedLevel;
  m->current = 0;
  // The outer multipart keeps its boundary when one is known; its subtype changes from alternative
  // to mixed.
  const std::string outer = m->boundaries[0] ? *m->boundaries[0] : MakeBoundary(m);
  SetHeader(m, "Content-Type", ("multipart/mixed; boundary=" + Quoted(outer)).c_str());
  return true;
}

// Adds the attachment part with its body and headers.
int32_t AddAttachmentPart(Message* m, std::string body, const std::string& contentType, const std::string& name,
                          int32_t encoding, uint32_t options) {
  // This must run before the attachment is added: on a single-part message it first creates part 1
  // for the old body, and the attachment then follows as part 2.
  if (!PrepareForPart(m, options)) return 0;
  // The attachment joins the outermost level.
  const int savedLevel = m->currentLevel;
  m->currentLevel = 0;
  const int32_t saveCharset = m->defaultCharset, saveEncoding = m->defaultEncoding;
  m->defaultCharset = 0;  // no default text headers on an attachment
  const int32_t index = AddPart(m);
  // The defaults and the level are put back before the result is tested, so a failed AddPart does
  // not leave the message with changed settings.
  m->defaultCharset = saveCharset;
  m->defaultEncoding = saveEncoding;
  m->currentLevel = savedLevel;
  if (index < 0) return 0;
  Part* p = m->parts[index].get();
  p->body = std::move(body);
  // An inline part carries no name in its headers, even when the caller gave one. Otherwise a name
  // is written twice, in Content-Type and in Content-Disposition; a part without a name is marked
  // inline too.
  const bool inlinePart = options & MIME_ATTACH_INLINE;
  std::string type = contentType;
  if (!name.empty() && !inlinePart) type += "; name=" + Quoted(name);
  SetHeader(m, "Content-Type", type.c_str());
  SetHeader(m, "Content-Transfer-Encoding", EncodingName(encoding));
  if (!name.empty() && !inlinePart)
    SetHeader(m, "Content-Disposition", ("attachment; filename=" + Quoted(name)).c_str());
  else
    SetHeader(m, "Content-Disposition", "inline");
  // The body arrives already in its transfer encoding, so it is recorded as not decoded.
  // ExtractFileA reads these two fields to choose how to turn it back into file data.
  p->encoding = encoding;
  p->decoded = false;
  SetError(0);
  return 1;
}

std::string EncodeAttachment(std::string_view data, int32_t encoding, const std::string& name) {
  switch (encoding) {
    case MIME_ENCODING_BASE64:
      return EncodeGeneral(data, MIME_ENCODING_BASE64, kEncodeLineBreaks);
    case MIME_ENCODING_UUCODE:
      // The first line of uuencoded data has to carry a file name, so unnamed data get a fixed
      // one.
      return UuencodeBytes(data, name.empty() ? "data" : name);
    case MIME_ENCODING_QUOTED:
      return QuotedPrintableEncodeBody(data);
    default:
      return std::string(data);
  }
}

// Reads part 0 without a check of its own, so callers must test for an empty part list first, as
// both do.
bool BoundaryMissing(Message* m) {
  return m->parts[0]->contentType == MIME_CONTENT_MULTIPART && !m->boundaries[0];
}

}  // namespace

int32_t AttachDataA(int32_t hMessage, const void* lpBuffer, int32_t cbBuffer, const char* lpszContentName,
                    const char* lpszContentType, uint32_t dwOptions) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (m->parts.empty() || BoundaryMissing(m)) {
    SetError(QZ_ERROR_INVALID_MESSAGE_BOUNDARY);
    return 0;
  }
  // A null buffer is accepted only with a length of zero, and then attaches an empty body.
  if ((!lpBuffer && cbBuffer != 0) || cbBuffer < 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string_view data(static_cast<const char*>(lpBuffer), lpBuffer ? static_cast<size_t>(cbBuffer) : 0);
  std::string type;
  if (lpszContentType && *lpszContentType) {
    // The value is cut to 127 characters and lowercased as a whole, parameters included, before it
    // is checked. This changed form is what ends up in the header.
    type = ToLowerAscii(std::string_view(lpszContentType).substr(0, 127));
    if (ContentTypeFromValue(type) == 0) {
      SetError(QZ_ERROR_UNKNOWN_FILE_TYPE);
      return 0;
    }
  } else {
    // Without a type, the first 4096 bytes decide. White space and printable ASCII keep
    // text/plain, as does an empty buffer; one other byte is enough for octet-stream. UTF-8 "café"
    // contains 0xC3 and so becomes octet-stream. Bytes after the first 4096 are not looked at.
    type = "text/plain";
    for (unsigned char c : data.substr(0, 4096))
      if (!(IsSpace(c) || (c >= 0x20 && c <= 0x7E))) {
        type = "application/octet-stream";
        break;
      }
  }
  const int32_t contentType = ContentTypeFromValue(type);
  // Alternatives are versions of the message text, so other types are refused, before the message
  // is touched.
  if ((dwOptions & MIME_ATTACH_ALTERNATIVE) && contentType != MIME_CONTENT_TEXT) {
    SetError(QZ_ERROR_UNSUPPORTED_MEDIA_TYPE);
    return 0;
  }
  const int32_t encoding = ChooseEncoding(contentType, dwOptions);
  // Reached by types that are recognised but cannot be attached, such as multipart.
  if (!encoding) {
    SetError(QZ_ERROR_UNKNOWN_FILE_TYPE);
    return 0;
  }
  const std::string name(lpszContentName ? BaseNameOf(lpszContentName) : "");
  return AddAttachmentPart(m, EncodeAttachment(data, encoding, name), type, name, encoding, dwOptions);
}

int32_t AttachFileA(int32_t hMessage, const char* lpszFileName, uint32_t dwOptions) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (m->parts.empty() || BoundaryMissing(m)) {
    SetError(QZ_ERROR_INVALID_MESSAGE_BOUNDARY);
    return 0;
  }
  if (!lpszFileName) return 0;
  if (!*lpszFileName) {
    SetError(QZ_ERROR_INVALID_FILE_NAME);
    return 0;
  }
  // Supplies the size used for the read below and reports a missing file before its type is looked
  // up.
  struct stat st {};
  if (stat(lpszFileName, &st) != 0) {
    SetError(QZ_ERROR_FILE_NOT_FOUND);
    return 0;
  }
  char typeText[512] = "";
  const int32_t contentType = GetFileContentTypeA(hMessage, lpszFileName, typeText, sizeof typeText);
  if (!contentType) {
    SetError(QZ_ERROR_UNKNOWN_FILE_TYPE);
    return 0;
  }
  if ((dwOptions & MIME_ATTACH_ALTERNATIVE) && contentType != MIME_CONTENT_TEXT) {
    SetError(QZ_ERROR_INVALID_FILE_TYPE);
    return 0;
  }
  const int32_t encoding = ChooseEncoding(contentType, dwOptions);
  if (!encoding) {
    SetError(QZ_ERROR_UNKNOWN_FILE_TYPE);
    return 0;
  }
  std::string data;
  FILE* f = std::fopen(lpszFileName, "rb");
  if (!f) {
    // The file can disappear between stat and fopen, so that case keeps its own error; other
    // reasons are reported as denied access.
    SetError(errno == ENOENT || errno == ENOTDIR ? QZ_ERROR_FILE_NOT_FOUND : QZ_ERROR_ACCESS_DENIED);
    return 0;
  }
  data.resize(static_cast<size_t>(st.st_size));
  const size_t n = std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  // The size comes from the earlier stat. A file that has shrunk since then reads short and is
  // refused, as the rest of the buffer would otherwise be attached as zero bytes.
  if (n != data.size()) {
    SetError(QZ_ERROR_FILE_READ_FAILED);
    return 0;
  }
  const std::string name(BaseNameOf(lpszFileName));
  return AddAttachmentPart(m, EncodeAttachment(data, encoding, name), typeText, name, encoding, dwOptions);
}

int32_t AttachImageA(int32_t hMessage, const char* lpszImageFile, const char* lpszContentId) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  std::string id;
  if (!lpszContentId || !*lpszContentId) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint32_t t = static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
    char text[64];
    // The part count is followed by the millisecond clock with its low half also ORed into the
    // high half. With one part and a clock of 0x1234 the result is "<img0112341234>".
    std::snprintf(text, sizeof text, "<img%02d%08x>", static_cast<int>(m->parts.size()), t | (t << 16));
    id = text;
  } else {
    const std::string_view given(lpszContentId);
    // With the two brackets added below, the longest accepted identifier comes to 126 characters.
    if (given.size() > 124) {
      SetError(QZ_ERROR_INVALID_PARAMETER);
      return 0;
    }
    // A leading '<' means the caller has supplied the brackets; "logo" becomes "<logo>".
    id = given.front() == '<' ? std::string(given.substr(0, 127)) : "<" + std::string(given) + ">";
  }
  // The identifier is settled first, so a bad one is refused before the message changes. The
  // Content-ID then lands on the image because attaching leaves the new part current.
  if (!AttachFileA(hMessage, lpszImageFile, MIME_ATTACH_INLINE)) return 0;
  return SetHeader(m, "Content-ID", id.c_str());
}

int32_t GetAttachedFileNameA(int32_t hMessage, char* lpszFileName, int32_t cbFileName) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (!lpszFileName || cbFileName <= 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Emptied before the lookup, so a failure from here on leaves an empty string and not old
  // contents.
  lpszFileName[0] = '\0';
  SetError(0);
  Part* p = CurrentPart(m);
  if (!p) return 0;
  const auto name = AttachedFileName(p);
  if (!name || name->empty()) {
    SetError(QZ_ERROR_NO_FILE_ATTACHMENT);
    return 0;
  }
  // Equal sizes fail too, since the terminator needs a byte: a name of 8 bytes needs a buffer of
  // 9.
  if (name->size() >= static_cast<size_t>(cbFileName)) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return 0;
  }
  CopyOut(*name, lpszFileName, cbFileName);
  return 1;
}

int32_t EnumAttachmentsA(int32_t hMessage, const char** lpAttachments, int32_t nMaxAttachments) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  if (!lpAttachments) nMaxAttachments = 0;
  if (nMaxAttachments < 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  int32_t found = 0;
  for (auto& p : m->parts) {
    const auto name = AttachedFileName(p.get());
    if (!name || name->empty() || name->size() >= 260) continue;
    // Narrow and wide names are stored in the same pass, so EnumAttachmentsW can use the result.
    // Names beyond the size of the arrays are counted but not kept.
    if (found < static_cast<int32_t>(m->attachNamesA.size())) {
      m->attachNamesA[found] = *name;
      m->attachNamesW[found] = Utf16FromUtf8(*name);
    }
    ++found;
  }
  const int32_t stored = std::min<int32_t>(found, static_cast<int32_t>(m->attachNamesA.size()));
  // Zero, which a null list also turns into, asks for the count alone. That count can be larger
  // than the number of names that can be listed.
  if (nMaxAttachments == 0) return found;
  const int32_t n = std::min(stored, nMaxAttachments);
  // The pointers refer to strings owned by the message. The next enumeration, narrow or wide,
  // overwrites them, so a caller has to copy what it wants to keep.
  for (int32_t i = 0; i < n; ++i) lpAttachments[i] = m->attachNamesA[i].c_str();
  return n;
}

int32_t FindAttachmentA(int32_t hMessage, const char* lpszAttachment) {
  if (hMessage == -1) {
    SetError(QZ_ERROR_INVALID_HANDLE);
    return -1;
  }
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  std::string_view wanted = lpszAttachment ? lpszAttachment : "";
  while (!wanted.empty() && IsSpace(static_cast<unsigned char>(wanted.front()))) wanted.remove_prefix(1);
  if (wanted.empty()) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  for (size_t i = 0; i < m->parts.size(); ++i) {
    const auto name = AttachedFileName(m->parts[i].get());
    // The first match wins, so of two parts with the same name the lower index is returned. White
    // space at the end of the wanted name is still compared.
    if (name && name->size() < 260 && EqualsNoCase(*name, wanted)) return static_cast<int32_t>(i);
  }
  SetError(QZ_ERROR_NO_FILE_ATTACHMENT);
  return -1;
}

namespace {
// The last path component of an attachment name when it is usable as a file name
// of its own ("" for empty names, "." and "..").
std::string SafeComponent(std::string_view name) {
  const std::string base(BaseNameOf(name));
  if (base.empty() || base == "." || base == "..") return {};
  return base;
}
}  // namespace

int32_t ExtractFileA(int32_t hMessage, const char* lpszFileName) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  Part* p = CurrentPart(m);
  if (!p) return 0;
  if (p->body.empty()) {
    SetError(QZ_ERROR_NO_FILE_ATTACHMENT);
    return 0;
  }
  // A body that is already decoded is treated as 8bit so that it is not decoded a second time.
  int32_t encoding = p->decoded ? MIME_ENCODING_8BIT : p->encoding;
  // Uuencoded data can arrive in a part whose headers do not say so, hence the look at the body
  // itself. The comparison depends on the numeric order of the encoding constants.
  if (p->attachment && encoding <= MIME_ENCODING_8BIT && LooksUuencoded(p->body)) encoding = MIME_ENCODING_UUCODE;
  std::string target = lpszFileName && *lpszFileName ? lpszFileName : "";
  const bool encoded =
      encoding == MIME_ENCODING_QUOTED || encoding == MIME_ENCODING_BASE64 || encoding == MIME_ENCODING_UUCODE;
  // A part that is neither encoded nor an attachment gets no name from the message, so the caller
  // has to give one.
  if (target.empty() && (encoded || p->attachment)) {
    // A name taken from the message never leaves the current directory.
    // The attached name is read into 256 bytes: a longer one is no name here.
    if (const auto name = AttachedFileName(p); name && name->size() < 256) target = SafeComponent(*name);
  }
  if (target.empty()) {
    SetError(QZ_ERROR_INVALID_FILE_NAME);
    return 0;
  }
  std::string data;
  // A uuencoded file whose data do not end with the "end" line is written as far as it
  // goes and reported as not decoded.
  bool decodedWhole = true;
  if (encoding == MIME_ENCODING_QUOTED || encoding == MIME_ENCODING_BASE64) {
    if (!DecodeText(encoding, p->body, data)) {
      SetError(QZ_ERROR_FILE_NOT_DECODED);
      return 0;
    }
  } else if (encoding == MIME_ENCODING_UUCODE) {
    if (!UudecodeText(p->body, data, nullptr, &decodedWhole)) {
      SetError(QZ_ERROR_FILE_NOT_DECODED);
      return 0;
    }
  } else {
    data = p->body;
  }
  switch (WriteWholeFile(target, data)) {
    case WholeFileWrite::Written:
      break;
    case WholeFileWrite::NotCreated:
      SetError(QZ_ERROR_FILE_NOT_CREATED);
      return 0;
    case WholeFileWrite::WriteFailed:
      SetError(QZ_ERROR_FILE_WRITE_FAILED);
      return 0;
  }
  // Tested after the write, so this failure leaves the partial file on disk, whereas the same
  // error from the decoding steps above means that nothing was written.
  if (!decodedWhole) {
    SetError(QZ_ERROR_FILE_NOT_DECODED);
    return 0;
  }
  return 1;
}

int32_t ExtractFileExA(int32_t hMessage, int32_t nMessagePart, const char* lpszAttachment, const char* lpszFileName,
                       uint32_t dwReserved) {
  if (hMessage == -1) {
    SetError(QZ_ERROR_INVALID_HANDLE);
    return 0;
  }
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (dwReserved != 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto skip = [](const char* s) {
    std::string_view v = s ? s : "";
    while (!v.empty() && IsSpace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
    return std::string(v);
  };
  const std::string attachment = skip(lpszAttachment);
  std::string file = skip(lpszFileName);
  if (file.empty()) file = SafeComponent(attachment);
  if (file.empty()) {
    SetError(QZ_ERROR_INVALID_FILE_NAME);
    return -1;
  }
  int32_t part = nMessagePart;
  // A part number of -1 selects by attachment name, or takes the current part when there is no
  // name. With an explicit number the attachment name is not searched for; it only supplies the
  // output name when none was given.
  if (part == -1) part = attachment.empty() ? m->current : FindAttachmentA(hMessage, attachment.c_str());
  if (part < 0 || part >= static_cast<int32_t>(m->parts.size())) {
    // FindAttachmentA has said why it found none; a part number out of range is said here.
    if (nMessagePart != -1) SetError(QZ_ERROR_INVALID_MESSAGE_PART);
    return 0;
  }
  // ExtractFileA works on the current part, so it has to run with the chosen part selected.
  return WithPart(m, part, [&] { return ExtractFileA(hMessage, file.c_str()); });
}

int32_t ExtractAllFilesA(int32_t hMessage, const char* lpszDirectory, uint32_t dwReserved) {
  if (hMessage == -1) {
    SetError(QZ_ERROR_INVALID_HANDLE);
    return -1;
  }
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  if (dwReserved != 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::string_view dir = lpszDirectory ? lpszDirectory : "";
  while (!dir.empty() && IsSpace(static_cast<unsigned char>(dir.front()))) dir.remove_prefix(1);
  std::string folder(dir);
  if (!folder.empty()) {
    for (char& c : folder)
      if (c == '\\') c = '/';
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetError(QZ_ERROR_DIRECTORY_NOT_FOUND);
      return -1;
    }
    // The slash lets names be appended directly: "mail\in" becomes "mail/in/". An empty folder
    // stays empty, which puts the files in the current directory.
    if (folder.back() != '/') folder += '/';
  }
  int32_t count = 0;
  for (size_t i = 0; i < m->parts.size(); ++i) {
    const auto name = AttachedFileName(m->parts[i].get());
    // Names of 260 bytes or more are not attachment names here, as in the listing.
    if (!name || name->size() >= 260) continue;
    const std::string component = SafeComponent(*name);
    if (component.empty()) continue;
    const std::string path = folder + component;
    // A file that fails is not counted and does not stop the others, so the result can be lower
    // than the number of attachments.
    if (WithPart(m, static_cast<int>(i), [&] { return ExtractFileA(hMessage, path.c_str()); }) == 1) ++count;
  }
  return count;
}

// ---- wide forms ----------------------------------------------------------

namespace {
std::string Narrow(const char16_t* s) { return s ? Utf8FromUtf16(s) : std::string(); }
// Keeps null distinct from an empty string, because the narrow forms can treat them differently:
// AttachFileA sets the invalid-name error only for "". The result points into `n`, which must
// outlive the call.
const char* OrNull(const char16_t* s, const std::string& n) { return s ? n.c_str() : nullptr; }
}  // namespace

int32_t AttachDataW(int32_t hMessage, const void* lpBuffer, int32_t cbBuffer, const char16_t* lpszContentName,
                    const char16_t* lpszContentType, uint32_t dwOptions) {
  const std::string n = Narrow(lpszContentName), t = Narrow(lpszContentType);
  // Only the names are converted. The buffer is passed on byte for byte, so UTF-16 text is
  // attached as UTF-16.
  return AttachDataA(hMessage, lpBuffer, cbBuffer, OrNull(lpszContentName, n), OrNull(lpszContentType, t), dwOptions);
}

int32_t AttachFileW(int32_t hMessage, const char16_t* lpszFileName, uint32_t dwOptions) {
  const std::string n = Narrow(lpszFileName);
  return AttachFileA(hMessage, OrNull(lpszFileName, n), dwOptions);
}

int32_t AttachImageW(int32_t hMessage, const char16_t* lpszImageFile, const char16_t* lpszContentId) {
  const std::string f = Narrow(lpszImageFile), c = Narrow(lpszContentId);
  return AttachImageA(hMessage, OrNull(lpszImageFile, f), OrNull(lpszContentId, c));
}

int32_t GetAttachedFileNameW(int32_t hMessage, char16_t* lpszFileName, int32_t cbFileName) {
  // Forwarding null lets the narrow form check the handle first and then set the parameter error.
  if (!lpszFileName || cbFileName <= 0) return GetAttachedFileNameA(hMessage, nullptr, 0);
  // The caller's size counts UTF-16 units, each needing at most three bytes in UTF-8, so a name
  // that fits there also fits here. For a size of 10 this gives 44 bytes, while nine units need 27
  // at most.
  std::string name(static_cast<size_t>(cbFileName) * 4 + 4, '\0');
  const int32_t r = GetAttachedFileNameA(hMessage, name.data(), static_cast<int32_t>(name.size()));
  lpszFileName[0] = u'\0';
  if (r != 1) return r;
  const std::u16string wide = Utf16FromUtf8(name.c_str());
  if (wide.size() >= static_cast<size_t>(cbFileName)) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return 0;
  }
  CopyOut(wide, lpszFileName, cbFileName);
  return 1;
}

int32_t EnumAttachmentsW(int32_t hMessage, const char16_t** lpAttachments, int32_t nMaxAttachments) {
  // Run for its side effect as well as the count: it refreshes the wide names that are handed out
  // below.
  const int32_t n = EnumAttachmentsA(hMessage, nullptr, 0);
  if (n < 0) return -1;
  if (!lpAttachments || nMaxAttachments == 0) return n;
  if (nMaxAttachments < 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  Message* m = FindMessage(hMessage);
  // The count can exceed the stored names, so the array size is a limit here too.
  const int32_t count = std::min({n, nMaxAttachments, static_cast<int32_t>(m->attachNamesW.size())});
  for (int32_t i = 0; i < count; ++i) lpAttachments[i] = m->attachNamesW[i].c_str();
  return count;
}

int32_t ExtractAllFilesW(int32_t hMessage, const char16_t* lpszDirectory, uint32_t dwReserved) {
  const std::string d = Narrow(lpszDirectory);
  return ExtractAllFilesA(hMessage, OrNull(lpszDirectory, d), dwReserved);
}

int32_t ExtractFileW(int32_t hMessage, const char16_t* lpszFileName) {
  const std::string f = Narrow(lpszFileName);
  return ExtractFileA(hMessage, OrNull(lpszFileName, f));
}

int32_t ExtractFileExW(int32_t hMessage, int32_t nMessagePart, const char16_t* lpszAttachment,
                       const char16_t* lpszFileName, uint32_t dwReserved) {
  const std::string a = Narrow(lpszAttachment), f = Narrow(lpszFileName);
  return ExtractFileExA(hMessage, nMessagePart, OrNull(lpszAttachment, a), OrNull(lpszFileName, f), dwReserved);
}

int32_t FindAttachmentW(int32_t hMessage, const char16_t* lpszAttachment) {
  const std::string a = Narrow(lpszAttachment);
  return FindAttachmentA(hMessage, OrNull(lpszAttachment, a));
}

}  // namespace vigil::mime
