// The streaming message parser and the import of whole messages.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mail/mime/message.h"
#include "mail/mime/mime_api.h"
#include "mail/mime/text_util.h"
#include "platform/clipboard.h"

namespace vigil::mime {
namespace {

bool IsAlnumByte(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// The boundary level whose delimiter `line` is (opening or closing), searching
// from the current level down; -1 when the line is ordinary text.
int DelimiterLevel(Message* m, std::string_view line, bool& closing) {
  if (line.size() < 3 || line[0] != '-' || line[1] != '-') return -1;
  for (int level = m->currentLevel; level >= 0; --level) {
    const auto& boundary = m->boundaries[level];
    if (!boundary || boundary->empty()) continue;
    std::string_view rest = line.substr(2);
    if (rest.substr(0, boundary->size()) != *boundary) continue;
    rest.remove_prefix(boundary->size());
    closing = rest.substr(0, 2) == "--";
    if (closing) rest.remove_prefix(2);
    bool blank = true;
    for (char c : rest) blank = blank && IsSpace(static_cast<unsigned char>(c));
    if (blank) return level;
  }
  return -1;
}

// Handles one line of the message: a complete one ending in LF, or the last
// line of the input, which may have none.
bool HandleLine(int32_t hMessage, Message* m, std::string& line, bool continued) {
  const bool hasBreak = !line.empty() && line.back() == '\n';
  if (m->parseFlags & kParseInHeaders) {
    if (line == "\n") {
      m->parseFlags &= ~kParseInHeaders;
      return true;
    }
    return ParseHeaderA(hMessage, line.c_str()) == 1;
  }
  Part* p = CurrentPart(m);
  if (!p) return false;
  bool closing = false;
  const std::string_view text = hasBreak ? std::string_view(line).substr(0, line.size() - 1) : std::string_view(line);
  const int level = continued ? -1 : DelimiterLevel(m, text, closing);
  if (level < 0) {
    AppendBody(p, line);
    if (!p->body.empty()) p->decoded = false;
    return true;
  }
  // The line break before a delimiter belongs to the delimiter (RFC 2046), so a
  // part's content ends where its last line did.
  if (p->body.size() >= 2 && p->body.compare(p->body.size() - 2, 2, "\r\n") == 0) p->body.resize(p->body.size() - 2);
  if (closing) {
    m->current = 0;
    m->currentLevel = level > 0 ? level - 1 : 0;
    return true;
  }
  m->currentLevel = level;
  return AddPart(m) >= 0;
}

// Bytes of a buffer the body fast path may take, and where the next NUL is
// (a NUL anywhere in a line sends that line through the byte-by-byte path).
struct BodyScan {
  const char* end;
  const char* nextNul;
  // First byte the fast path is not to try again before (a line it declined).
  const char* slowUntil;
};

// Takes the complete body lines from `from`, while the parser is in a body at the
// start of a line: a run of lines that already end in CR LF and hold no other CR
// and no NUL is appended to the body in one block; a line ending in a bare LF gets
// its CR; a line that may be a boundary delimiter goes through HandleLine. Stops
// at a line the byte-by-byte path must take (a CR or NUL inside, a line too long
// for the line buffer, a line without its break), and after a delimiter, since
// the headers of a part follow. `from` receives where it stopped; false when
// handling a delimiter failed.
bool TakeBodyLines(int32_t hMessage, Message* m, BodyScan& scan, const char*& from) {
  // Without a valid current part the byte-by-byte path reports the error.
  if (m->current < 0 || m->current >= static_cast<int>(m->parts.size())) return true;
  Part* p = m->parts[m->current].get();
  const char* pos = from;
  const char* runStart = pos;
  auto flushRun = [&]() {
    if (pos > runStart) {
      p->body.append(runStart, static_cast<size_t>(pos - runStart));
      p->decoded = false;
    }
  };
  // A body left ending in CR would take a line's CR LF as its line break.
  const bool bodyEndsInCr = !p->body.empty() && p->body.back() == '\r';
  while (pos < scan.end) {
    const size_t rest = static_cast<size_t>(scan.end - pos);
    const auto* lf = static_cast<const char*>(std::memchr(pos, '\n', std::min(rest, kMaxLine - 1)));
    if (scan.nextNul && scan.nextNul < pos)
      scan.nextNul = static_cast<const char*>(std::memchr(pos, '\0', rest));
    const bool hasNul = scan.nextNul && (!lf || scan.nextNul < lf);
    const char* textEnd = lf && lf > pos && lf[-1] == '\r' ? lf - 1 : lf;
    const bool bareCr = lf && std::memchr(pos, '\r', static_cast<size_t>(textEnd - pos)) != nullptr;
    if (!lf || hasNul || bareCr || (bodyEndsInCr && pos == from)) {
      scan.slowUntil = lf ? lf + 1 : pos + std::min(rest, kMaxLine - 1);
      break;
    }
    const std::string_view text(pos, static_cast<size_t>(textEnd - pos));
    bool closing = false;
    if (text.size() >= 2 && text[0] == '-' && text[1] == '-' && DelimiterLevel(m, text, closing) >= 0) {
      flushRun();
      std::string line(text);
      line += '\n';
      pos = lf + 1;
      from = pos;
      return HandleLine(hMessage, m, line, false);
    }
    if (textEnd == lf) {
      // A bare LF: the body holds CR LF line breaks.
      flushRun();
      p->body.append(text);
      p->body += "\r\n";
      p->decoded = false;
      pos = lf + 1;
      runStart = pos;
      continue;
    }
    pos = lf + 1;
  }
  flushRun();
  from = pos;
  return true;
}

}  // namespace

int32_t ParseHeaderA(int32_t hMessage, const char* lpszBuffer) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (!lpszBuffer || !*lpszBuffer) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string_view line(lpszBuffer);
  if (StartsWithNoCase(line, "From ")) return 1;
  const size_t stop = line.find_first_of(" \t\r\n\v\f:");
  if (stop == std::string_view::npos || line[stop] != ':') {
    Header* last = m->lastHeader;
    if (!last || last->name.empty()) {
      SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
      return 0;
    }
    const std::string_view text = TrimView(line);
    if (text.empty()) return 1;
    const std::string name = last->name;
    // A value this library encoded continues from the text it was given, so the
    // whole value is encoded again as one (as when the fold arrives in one buffer).
    const std::string& stored = last->encodedHere ? *last->decoded : last->value;
    const std::string value = stored + " " + std::string(text);
    // Continue the same node even when repeated headers of its name exist.
    Part* p = CurrentPart(m);
    if (!p) return 0;
    const uint32_t saved = m->parseFlags;
    const int occurrence = static_cast<int>(p->headers.OccurrenceOf(last));
    const int savedOccurrence = p->occurrence;
    m->parseFlags |= kParseRepeated;
    p->occurrence = occurrence;
    const int32_t result = SetHeader(m, name, value.c_str());
    m->parseFlags = saved;
    p->occurrence = savedOccurrence;
    return result;
  }
  const std::string name(line.substr(0, stop));
  const std::string value(TrimView(line.substr(stop + 1)));
  Part* p = CurrentPart(m);
  if (!p) return 0;
  if (EqualsNoCase(name, "Received")) {
    if (FindHeader(p, "Received")) ++p->occurrence;
    m->parseFlags |= kParseRepeated;
  } else {
    m->parseFlags &= ~kParseRepeated;
  }
  return SetHeader(m, name, value.c_str());
}

int32_t ParseBufferA(int32_t hMessage, const char* lpszBuffer, int32_t cbBuffer) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (!lpszBuffer || cbBuffer < 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string& line = m->line;
  BodyScan scan{lpszBuffer + cbBuffer,
                static_cast<const char*>(std::memchr(lpszBuffer, '\0', static_cast<size_t>(cbBuffer))), lpszBuffer};
  for (int32_t i = 0; i < cbBuffer; ++i) {
    if (!(m->parseFlags & (kParseInHeaders | kParseSkipToAlnum)) && line.empty() && !m->lineContinued &&
        lpszBuffer + i >= scan.slowUntil) {
      const char* from = lpszBuffer + i;
      if (!TakeBodyLines(hMessage, m, scan, from)) return 0;
      if (from > lpszBuffer + i) {
        m->parseFlags |= kParseAtLineStart;
        i = static_cast<int32_t>(from - lpszBuffer) - 1;
        continue;
      }
    }
    if (!(m->parseFlags & (kParseInHeaders | kParseSkipToAlnum))) {
      // Body text: take the run up to the next byte that needs attention at once.
      int32_t j = i;
      while (j < cbBuffer && lpszBuffer[j] != '\n' && lpszBuffer[j] != '\r' && lpszBuffer[j] != '\0') ++j;
      if (j > i) {
        if (line.size() + static_cast<size_t>(j - i) > kMaxLine) {
          // A body line longer than the buffer: keep its bytes, continue the same line.
          Part* p = CurrentPart(m);
          if (!p) return 0;
          AppendBody(p, line);
          p->decoded = false;
          line.clear();
          m->lineContinued = true;
        }
        line.append(lpszBuffer + i, static_cast<size_t>(j - i));
        m->parseFlags &= ~kParseAtLineStart;
        i = j;
        if (i == cbBuffer) break;
      }
    }
    const auto c = static_cast<unsigned char>(lpszBuffer[i]);
    if (c == '\r' || c == '\0') continue;
    if ((m->parseFlags & kParseSkipToAlnum) && line.empty()) {
      if (!IsAlnumByte(c)) continue;
      m->parseFlags &= ~kParseSkipToAlnum;
    }
    const bool inHeaders = (m->parseFlags & kParseInHeaders) != 0;
    if (inHeaders && !line.empty()) {
      if (c == '"' && line.back() == '"') continue;
      if (c == '\n' && i + 1 < cbBuffer && (lpszBuffer[i + 1] == ' ' || lpszBuffer[i + 1] == '\t')) continue;
    }
    if (line.size() < kMaxLine) {
      line += static_cast<char>(c);
    } else if (!inHeaders) {
      // A body line longer than the buffer: keep its bytes, continue the same line.
      Part* p = CurrentPart(m);
      if (!p) return 0;
      AppendBody(p, line);
      p->decoded = false;
      line.assign(1, static_cast<char>(c));
      m->lineContinued = true;
    }
    m->parseFlags &= ~kParseAtLineStart;
    if (c != '\n') continue;
    m->parseFlags |= kParseAtLineStart;
    std::string complete;
    complete.swap(line);
    const bool continued = m->lineContinued;
    m->lineContinued = false;
    if (!HandleLine(hMessage, m, complete, continued)) return 0;
  }
  return 1;
}

int32_t ParseBufferW(int32_t hMessage, const char16_t* lpszBuffer, int32_t cchBuffer) {
  if (!lpszBuffer || cchBuffer < 0) {
    if (!FindMessage(hMessage)) return 0;
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string text = Utf8FromUtf16(std::u16string_view(lpszBuffer, cchBuffer));
  return ParseBufferA(hMessage, text.data(), static_cast<int32_t>(text.size()));
}

int32_t ParseHeaderW(int32_t hMessage, const char16_t* lpszBuffer) {
  const std::string text = lpszBuffer ? Utf8FromUtf16(lpszBuffer) : std::string();
  return ParseHeaderA(hMessage, lpszBuffer ? text.c_str() : nullptr);
}

namespace {

int32_t ParseAll(int32_t hMessage, const char* text, size_t size) {
  constexpr size_t kPiece = 1 << 30;
  for (size_t pos = 0; pos < size; pos += kPiece) {
    const size_t n = std::min(kPiece, size - pos);
    if (!ParseBufferA(hMessage, text + pos, static_cast<int32_t>(n))) return 0;
  }
  return 1;
}

int32_t ImportFile(int32_t hMessage, const char* name) {
  if (!name || !*name) {
    SetError(QZ_ERROR_INVALID_FILE_NAME);
    return 0;
  }
  struct stat st {};
  if (stat(name, &st) != 0) {
    SetError(errno == EACCES ? QZ_ERROR_ACCESS_DENIED : QZ_ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (!S_ISREG(st.st_mode)) {
    SetError(QZ_ERROR_INVALID_FILE_TYPE);
    return 0;
  }
  FILE* f = std::fopen(name, "rb");
  if (!f) {
    SetError(QZ_ERROR_ACCESS_DENIED);
    return 0;
  }
  char buffer[4096];
  size_t n;
  int32_t ok = 1;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (!ParseBufferA(hMessage, buffer, static_cast<int32_t>(n))) {
      ok = 0;
      break;
    }
  }
  if (ok && std::ferror(f)) {
    SetError(QZ_ERROR_FILE_READ_FAILED);
    ok = 0;
  }
  std::fclose(f);
  return ok;
}

}  // namespace

int32_t ImportMessageExA(int32_t hMessage, uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage,
                         uint32_t dwMessageSize) {
  (void)dwImportOptions;
  if (!ResetMessage(hMessage)) return 0;
  Message* m = FindMessage(hMessage);
  // A reset message gives its parts no default headers.
  m->defaultCharset = 0;
  m->defaultEncoding = 0;
  uint32_t mode = dwImportMode & 0xFFFF;
  if (mode == MIME_IMPORT_DEFAULT)
    mode = lpvMessage && *static_cast<const char*>(lpvMessage) ? MIME_IMPORT_FILE : MIME_IMPORT_CLIPBOARD;
  int32_t ok = 0;
  switch (mode) {
    case MIME_IMPORT_FILE:
      ok = ImportFile(hMessage, static_cast<const char*>(lpvMessage));
      break;
    case MIME_IMPORT_CLIPBOARD: {
      std::string text;
      switch (ReadClipboardText(text)) {
        case ClipboardResult::Ok: break;
        case ClipboardResult::Empty: SetError(QZ_ERROR_CLIPBOARD_EMPTY); return 0;
        case ClipboardResult::Unavailable: SetError(QZ_ERROR_CLIPBOARD_UNAVAILABLE); return 0;
      }
      ok = ParseAll(hMessage, text.data(), text.size());
      break;
    }
    case MIME_IMPORT_MEMORY:
    case MIME_IMPORT_HGLOBAL: {
      if (!lpvMessage) {
        SetError(QZ_ERROR_INVALID_PARAMETER);
        return 0;
      }
      const char* text = static_cast<const char*>(lpvMessage);
      const size_t size = dwMessageSize ? dwMessageSize : std::strlen(text);
      ok = ParseAll(hMessage, text, size);
      break;
    }
    default:
      SetError(QZ_ERROR_INVALID_PARAMETER);
      return 0;
  }
  if (!ok) return 0;
  if (!m->line.empty()) {
    // The last line has no line break: take it as it is, without adding one.
    std::string last;
    last.swap(m->line);
    const bool continued = m->lineContinued;
    m->lineContinued = false;
    SetError(0);
    if (!HandleLine(hMessage, m, last, continued) && GetLastError() != 0) return 0;
  }
  SetError(0);
  return 1;
}

int32_t ImportMessageA(int32_t hMessage, const char* lpszFileName) {
  const char* name = lpszFileName && *lpszFileName ? lpszFileName : nullptr;
  return ImportMessageExA(hMessage, MIME_IMPORT_DEFAULT, 0, name, 0);
}

int32_t CreateMessageExA(uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage,
                         uint32_t dwMessageSize) {
  const int32_t handle = CreateMessage();
  if (handle == -1) return -1;
  if (!lpvMessage && (dwImportMode & 0xFFFF) == MIME_IMPORT_DEFAULT) return handle;
  if (!ImportMessageExA(handle, dwImportMode, dwImportOptions, lpvMessage, dwMessageSize)) {
    const uint32_t error = GetLastError();
    DeleteMessage(handle);
    SetError(error);
    return -1;
  }
  return handle;
}

int32_t ImportMessageW(int32_t hMessage, const char16_t* lpszFileName) {
  const std::string name = lpszFileName ? Utf8FromUtf16(lpszFileName) : std::string();
  return ImportMessageA(hMessage, name.c_str());
}

int32_t ImportMessageExW(int32_t hMessage, uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage,
                         uint32_t dwMessageSize) {
  const uint32_t mode = dwImportMode & 0xFFFF;
  if ((mode == MIME_IMPORT_DEFAULT || mode == MIME_IMPORT_FILE) && lpvMessage) {
    const std::string name = Utf8FromUtf16(static_cast<const char16_t*>(lpvMessage));
    return ImportMessageExA(hMessage, dwImportMode, dwImportOptions, name.c_str(), dwMessageSize);
  }
  return ImportMessageExA(hMessage, dwImportMode, dwImportOptions, lpvMessage, dwMessageSize);
}

int32_t CreateMessageExW(uint32_t dwImportMode, uint32_t dwImportOptions, const void* lpvMessage,
                         uint32_t dwMessageSize) {
  const uint32_t mode = dwImportMode & 0xFFFF;
  if ((mode == MIME_IMPORT_DEFAULT || mode == MIME_IMPORT_FILE) && lpvMessage) {
    const std::string name = Utf8FromUtf16(static_cast<const char16_t*>(lpvMessage));
    return CreateMessageExA(dwImportMode, dwImportOptions, name.c_str(), dwMessageSize);
  }
  return CreateMessageExA(dwImportMode, dwImportOptions, lpvMessage, dwMessageSize);
}

}  // namespace vigil::mime
