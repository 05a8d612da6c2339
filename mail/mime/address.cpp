// Addresses, senders and recipients, header blocks, and folded header lines.
#include "mail/mime/address.h"

#include <cstring>
#include <vector>

#include "mail/mime/message.h"
#include "mail/mime/mime_api.h"
#include "mail/mime/text_util.h"

namespace vigil::mime {

int32_t ParseAddress(std::string_view text, const char* domainArg, std::string& out, int32_t maxLength) {
  out.clear();
  if (maxLength < 5) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  std::string domain;
  if (domainArg) {
    std::string_view d = domainArg;
    while (!d.empty() && IsSpace(static_cast<unsigned char>(d.front()))) d.remove_prefix(1);
    // "@x.org" and "x.org" name the same domain. A domain that is empty after this counts as none
    // given.
    if (!d.empty() && d.front() == '@') d.remove_prefix(1);
    if (!d.empty()) {
      if (d.size() < 3 || d.front() == '.' || d.back() == '.' || d.find('@') != std::string_view::npos) {
        SetError(QZ_ERROR_INVALID_DOMAIN);
        return -1;
      }
      domain = d;
    }
  }
  std::string_view input = text.size() > 1 ? TrimView(text) : text;
  // One pair of matching quotes around the whole text goes first; otherwise the scan would take
  // the address inside for a quoted display name and discard it.
  if (input.size() >= 2 && (input.front() == '"' || input.front() == '\'') && input.back() == input.front()) {
    input.remove_prefix(1);
    input.remove_suffix(1);
  }
  if (input.empty()) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }

  // `done` means that the address itself has been reached, and `restart` that the word in `out`
  // has ended. The next pass then either stops or clears `out`, so the last word is still there
  // when the input runs out.
  bool inQuote = false, inAngle = false, inComment = false, done = false, restart = false;
  const size_t limit = static_cast<size_t>(maxLength);
  for (size_t i = 0;; ++i) {
    if (restart) {
      if (done) break;
      out.clear();
      restart = false;
    }
    // The limit holds for each word collected, display names too: with maxLength 5, a first word
    // of five letters ends the scan and fails below.
    if (out.size() >= limit || i >= input.size()) break;
    const char c = input[i];
    // Within quotes '<', '(', '@' and spaces lose their meaning, so "Doe (Joe) @ home" in quotes
    // is passed over as one word. Once `done` is set, a quote is an ordinary character.
    if (c == '"' && !done) {
      if (!inComment) out += c;
      if (inQuote) restart = true;
      inQuote = !inQuote;
      continue;
    }
    if (inQuote) {
      if (!inComment) out += IsSpace(static_cast<unsigned char>(c)) ? ' ' : c;
      continue;
    }
    // A '<' counts as a bracket only if a '>' follows. It drops the display name gathered so far
    // and makes what follows the address, even without an '@'.
    if (c == '<' && input.find('>', i + 1) != std::string_view::npos) {
      out.clear();
      inAngle = true;
      done = true;
      continue;
    }
    if (c == '>' && done) {
      inAngle = false;
      restart = true;
      continue;
    }
    // Without the search for ')', an unclosed parenthesis would swallow the rest of the text.
    // Comments don't nest: the first ')' ends them.
    if (c == '(' && input.find(')', i + 1) != std::string_view::npos) {
      inComment = true;
      continue;
    }
    if (c == ')') {
      inComment = false;
      continue;
    }
    if (inComment) continue;
    if (IsSpace(static_cast<unsigned char>(c))) {
      if (inAngle) {
        out += ' ';
      } else {
        restart = true;
      }
      continue;
    }
    out += c;
    if (c == '@') done = true;
  }
  // A full `out` is refused, not cut short, which keeps one place free for the terminator.
  if (out.size() >= limit) {
    out.clear();
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  out = std::string(TrimView(out));
  auto reject = [&]() {
    out.clear();
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  };
  if (out.empty() || out.find(' ') != std::string::npos) return reject();
  if (out.size() >= 2 && out.front() == '\'' && out.back() == '\'') {
    out = out.substr(1, out.size() - 2);
    if (out.empty()) return reject();
  }
  // A '<' can still stand here if no '>' followed it in the input.
  if (out.size() >= 2 && (out.front() == '<' || out.front() == '[')) out.erase(0, 1);
  const size_t at = out.find('@');
  if (at != std::string::npos) {
    // A bare "user@" is taken as it stands: only a domain that begins with a dot or a
    // second '@' is refused.
    if ((at + 1 < out.size() && out[at + 1] == '.') || out.find('@', at + 1) != std::string::npos) return reject();
  } else if (!domain.empty()) {
    // The 1 is for the '@': "joe" with "x.org" comes to 3 + 1 + 5 = 9 and so needs a maxLength of
    // 10 or more.
    if (out.size() + 1 + domain.size() >= limit) {
      SetError(QZ_ERROR_INVALID_PARAMETER);
      return -1;
    }
    out += "@" + domain;
  } else {
    return reject();
  }
  return static_cast<int32_t>(out.size());
}

// Writes one header, folding a value of more than 71 bytes at white space. An empty name or value
// writes nothing.
void WriteHeaderLine(std::string& out, std::string_view name, std::string_view value) {
  if (name.empty() || value.empty()) return;
  out.append(name).append(": ");
  if (value.size() <= 71) {
    out.append(value).append("\r\n");
    return;
  }
  size_t line = 0;
  size_t i = 0;
  while (i < value.size()) {
    const char c = value[i];
    // `line` counts bytes of the value without the header's name. The fold comes at the first
    // white space after more than 72 bytes, so lines run longer than that: with nine-letter words
    // and single spaces, the first break falls after 79. A stretch without white space is never
    // broken.
    if ((c == ' ' || c == '\t') && line > 72) {
      out += "\r\n ";
      while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
      // The whole run of white space is replaced by the one space that marks a continuation line,
      // and that space is counted here.
      line = 1;
      continue;
    }
    out += c;
    ++line;
    ++i;
  }
  out += "\r\n";
}

// ---- exported address functions -----------------------------------------

int32_t ParseAddressA(const char* lpszString, const char* lpszDomain, char* lpszAddress, int32_t nMaxLength) {
  if (!lpszString || !lpszAddress) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::string address;
  const int32_t n = ParseAddress(lpszString, lpszDomain, address, nMaxLength);
  // CopyOut also runs after a failure, with whatever ParseAddress left in `address`.
  if (nMaxLength > 0) CopyOut(address, lpszAddress, nMaxLength);
  return n;
}

// Tries the headers in the order listed and takes the first that yields an address. Returns its
// length, 0 if none of the headers is present, or -1 if those present all fail to parse. A null
// buffer just asks for the length.
int32_t GetMessageSenderA(int32_t hMessage, char* lpszAddress, int32_t nMaxLength) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  if (lpszAddress && nMaxLength > 0) lpszAddress[0] = '\0';
  if (m->parts.empty()) return 0;
  int32_t result = 0;
  std::string address;
  for (const char* name : {"Sender", "X-Sender", "From", "X-Apparently-From"}) {
    Header* h = FindHeader(m->parts[0].get(), name);
    if (!h) continue;
    result = ParseAddress(DecodedValue(h), nullptr, address, 256);
    if (result > 0) break;
  }
  if (result > 0 && lpszAddress) CopyOut(address, lpszAddress, nMaxLength);
  return result;
}

namespace {
// The bare addresses of the To and Cc headers of part 0 and of `extra`.
std::vector<std::string> Recipients(Message* m, const char* extra) {
  // All values are joined into one list, each closed by a comma so that `extra` can follow
  // directly. An address named twice stays in twice.
  std::string all;
  if (!m->parts.empty()) {
    for (auto& h : m->parts[0]->headers) {
      if (h->name.empty()) continue;
      if (EqualsNoCase(h->name, "To") || EqualsNoCase(h->name, "Cc")) all += DecodedValue(h.get()) + ",";
    }
  }
  if (extra && *extra) all += extra;
  std::vector<std::string> addresses;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i <= all.size(); ++i) {
    // The pass at i == all.size() closes the last piece, which has no separator after it.
    // Separators inside quotes don't split, so "Doe, Joe" in quotes stays with its address.
    if (i == all.size() || ((all[i] == ',' || all[i] == ';') && !quoted)) {
      std::string address;
      // Pieces that don't parse are left out silently; restoring the error keeps them from looking
      // like a failure of the whole call.
      const uint32_t saved = MimeFrame().LastError();
      const std::string_view piece(all.data() + start, i - start);
      if (!TrimView(piece).empty() && ParseAddress(piece, nullptr, address, 256) > 0) addresses.push_back(address);
      SetError(saved);
      start = i + 1;
    } else if (all[i] == '"') {
      quoted = !quoted;
    }
  }
  return addresses;
}
}  // namespace

// Writes the addresses one after another, each ended by a NUL, with one more NUL after the last.
// `*lpcbBuffer` gives the capacity and receives the bytes used. With a null `lpBuffer` nothing is
// written and the capacity is ignored, which is how callers learn the size.
int32_t EnumMessageRecipientsA(int32_t hMessage, const char* lpszExtraAddress, char* lpBuffer, int32_t* lpcbBuffer) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  if (!lpcbBuffer) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  const int32_t capacity = *lpcbBuffer;
  if (lpBuffer) {
    if (capacity <= 0) {
      SetError(QZ_ERROR_INVALID_PARAMETER);
      return -1;
    }
    lpBuffer[0] = '\0';
  }
  *lpcbBuffer = 0;
  const auto addresses = Recipients(m, lpszExtraAddress);
  int32_t used = 0;
  for (const auto& a : addresses) {
    const int32_t length = static_cast<int32_t>(a.size());
    if (lpBuffer) {
      // The >= keeps a byte for the closing NUL: a single address of 5 bytes needs a capacity of
      // 7. On failure `*lpcbBuffer` stays 0 and does not report the size needed.
      if (used + length + 1 >= capacity) {
        SetError(QZ_ERROR_OUT_OF_MEMORY);
        return -1;
      }
      std::memcpy(lpBuffer + used, a.c_str(), a.size() + 1);
    }
    used += length + 1;
  }
  if (!addresses.empty()) {
    if (lpBuffer) lpBuffer[used] = '\0';
    ++used;
  }
  *lpcbBuffer = used;
  return static_cast<int32_t>(addresses.size());
}

int32_t GetAllRecipientsA(int32_t hMessage, const char* lpszExtraAddress, char* lpszRecipients, int32_t nMaxLength) {
  Message* m = FindMessage(hMessage);
  if (!m) return -1;
  if (lpszRecipients && nMaxLength <= 0) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  int32_t size = 0;
  if (EnumMessageRecipientsA(hMessage, lpszExtraAddress, nullptr, &size) < 0) return -1;
  // The size is rounded up to a multiple of 32, always with some to spare: 7 gives 32 and 32 gives
  // 64.
  if (!lpszRecipients) return (size / 32 + 1) * 32;
  lpszRecipients[0] = '\0';
  // `size` includes the list's closing NUL, so it is one byte more than the comma-separated line
  // with its terminator.
  if (size > nMaxLength) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  std::string line;
  for (const auto& a : Recipients(m, lpszExtraAddress)) line += (line.empty() ? "" : ",") + a;
  return CopyOut(line, lpszRecipients, nMaxLength);
}

// Sets the headers line by line on part 0 and stops at the first failure; headers set before that
// stay set. Returns 1 if at least one was set.
int32_t AddMessageHeadersA(int32_t hMessage, const char* lpszHeaderList) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (!lpszHeaderList) {
    SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
    return 0;
  }
  int32_t set = 0;
  std::string_view text(lpszHeaderList);
  while (!text.empty()) {
    // Either CR or LF ends a line, so a CRLF leaves an empty line between, which is skipped below.
    size_t end = text.find_first_of("\r\n");
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (raw.size() > 2048) raw = raw.substr(0, 2048);
    // Leading white space goes: an indented line is read like any other, and a folded
    // continuation, having no colon, fails.
    const std::string line = NormalizeWhiteSpace(raw);
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      SetError(QZ_ERROR_INVALID_MESSAGE_HEADER);
      return 0;
    }
    const std::string name(TrimView(std::string_view(line).substr(0, colon)));
    const std::string value(TrimView(std::string_view(line).substr(colon + 1)));
    // Cleared so that the test after the call sees only this call's error: a result other than 1
    // without an error passes on to the next line.
    SetError(0);
    if (SetMessageHeaderExA(hMessage, 0, name.c_str(), value.c_str(), 0) == 1) {
      ++set;
    } else if (GetLastError() != 0) {
      return 0;
    }
  }
  SetError(0);
  return set > 0 ? 1 : 0;
}

// ---- wide forms ----------------------------------------------------------

namespace {
// Null and an empty string give the same result, so callers that must tell them apart test the
// pointer themselves.
std::string Narrow(const char16_t* s) { return s ? Utf8FromUtf16(s) : std::string(); }
}  // namespace

int32_t ParseAddressW(const char16_t* lpszString, const char16_t* lpszDomain, char16_t* lpszAddress,
                      int32_t nMaxLength) {
  if (!lpszString || !lpszAddress) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  const std::string s = Narrow(lpszString), d = Narrow(lpszDomain);
  std::string address;
  // The limit is in UTF-16 units but ParseAddress counts UTF-8 bytes, up to 3 for a unit, so it is
  // widened here and checked exactly below. Lengths under 5 pass unchanged, since 2 * 4 = 8 would
  // get past the minimum.
  const int32_t n = ParseAddress(s, lpszDomain ? d.c_str() : nullptr, address, nMaxLength < 5 ? nMaxLength : nMaxLength * 4);
  const std::u16string wide = Utf16FromUtf8(address);
  if (n > 0 && wide.size() >= static_cast<size_t>(nMaxLength)) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    if (nMaxLength > 0) lpszAddress[0] = u'\0';
    return -1;
  }
  if (nMaxLength > 0) CopyOut(wide, lpszAddress, nMaxLength);
  return n > 0 ? static_cast<int32_t>(wide.size()) : n;
}

int32_t GetMessageSenderW(int32_t hMessage, char16_t* lpszAddress, int32_t nMaxLength) {
  // ParseAddress is held to 256 there, so an address of up to 255 bytes and its NUL fit.
  char address[256];
  const int32_t n = GetMessageSenderA(hMessage, address, sizeof address);
  if (lpszAddress && nMaxLength > 0) lpszAddress[0] = u'\0';
  if (n <= 0) return n;
  const std::u16string wide = Utf16FromUtf8(address);
  if (lpszAddress) CopyOut(wide, lpszAddress, nMaxLength);
  return static_cast<int32_t>(wide.size());
}

int32_t EnumMessageRecipientsW(int32_t hMessage, const char16_t* lpszExtraAddress, char16_t* lpBuffer,
                               int32_t* lpcchBuffer) {
  const std::string extra = Narrow(lpszExtraAddress);
  const char* e = lpszExtraAddress ? extra.c_str() : nullptr;
  if (!lpcchBuffer) {
    // The handle is looked up first, as in the A form, so an unknown one returns before the
    // parameter error is set.
    if (!FindMessage(hMessage)) return -1;
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  int32_t size = 0;
  const int32_t count = EnumMessageRecipientsA(hMessage, e, nullptr, &size);
  if (count < 0) return -1;
  std::string list(static_cast<size_t>(size) + 1, '\0');
  int32_t cb = size + 1;
  if (count > 0 && EnumMessageRecipientsA(hMessage, e, list.data(), &cb) < 0) return -1;
  // Drops the spare byte but keeps the NULs between and after the addresses, which the conversion
  // must carry over.
  list.resize(size);
  const std::u16string wide = Utf16FromUtf8(list);
  // The capacity must be read before the size needed replaces it. Unlike the A form, a buffer that
  // is too small still leaves that size for the caller.
  const int32_t capacity = *lpcchBuffer;
  *lpcchBuffer = static_cast<int32_t>(wide.size());
  if (lpBuffer) {
    if (static_cast<int32_t>(wide.size()) > capacity) {
      SetError(QZ_ERROR_BUFFER_TOO_SMALL);
      return -1;
    }
    std::copy(wide.begin(), wide.end(), lpBuffer);
    if (static_cast<int32_t>(wide.size()) < capacity) lpBuffer[wide.size()] = u'\0';
  }
  return count;
}

int32_t GetAllRecipientsW(int32_t hMessage, const char16_t* lpszExtraAddress, char16_t* lpszRecipients,
                          int32_t nMaxLength) {
  const std::string extra = Narrow(lpszExtraAddress);
  const char* e = lpszExtraAddress ? extra.c_str() : nullptr;
  if (!lpszRecipients) return GetAllRecipientsA(hMessage, e, nullptr, 0);
  // The cast pointer is never written through: the A form returns on a length of 0 before it
  // touches the buffer.
  if (nMaxLength <= 0) return GetAllRecipientsA(hMessage, e, reinterpret_cast<char*>(lpszRecipients), 0);
  std::string line(static_cast<size_t>(nMaxLength) * 4 + 4, '\0');
  const int32_t n = GetAllRecipientsA(hMessage, e, line.data(), static_cast<int32_t>(line.size()));
  lpszRecipients[0] = u'\0';
  if (n <= 0) return n;
  // c_str() ends the text at the first NUL and so leaves out the unused rest of `line`.
  const std::u16string wide = Utf16FromUtf8(line.c_str());
  if (wide.size() >= static_cast<size_t>(nMaxLength)) {
    SetError(QZ_ERROR_BUFFER_TOO_SMALL);
    return -1;
  }
  return CopyOut(wide, lpszRecipients, nMaxLength);
}

int32_t AddMessageHeadersW(int32_t hMessage, const char16_t* lpszHeaderList) {
  if (!lpszHeaderList) {
    if (!FindMessage(hMessage)) return 0;
    SetError(QZ_ERROR_INVALID_REQUEST_HEADER);
    return 0;
  }
  const std::string list = Narrow(lpszHeaderList);
  // A blank list returns 0 with the error cleared, and the handle is not looked up.
  if (TrimView(list).empty()) {
    SetError(0);
    return 0;
  }
  return AddMessageHeadersA(hMessage, list.c_str());
}

}  // namespace vigil::mime
