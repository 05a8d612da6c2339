/*
 * Converts text between UTF-16 and one narrow code page, directly for UTF-8 and through a pair of
 * iconv handles for other pages. Decode and Encode both get the handles from Prepare, which keeps
 * them open between calls, and reset the conversion state first so that no call depends on the one
 * before. They return false only when the handles cannot be opened; characters that cannot be
 * converted are replaced. The handles carry state, so one object must not convert on two threads
 * at once.
 */
#include "datastore/narrow_codec.h"

#include "platform/codepage.h"

#include <cerrno>

namespace vigil {
namespace {

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);
constexpr char16_t kReplacementChar = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

NarrowCodec::NarrowCodec(int codePage)
    : m_codePage(codePage), m_decode(kNoHandle), m_encode(kNoHandle) {}

NarrowCodec::~NarrowCodec() { CloseHandles(); }

void NarrowCodec::CloseHandles() {
  if (m_decode != kNoHandle) iconv_close(m_decode);
  if (m_encode != kNoHandle) iconv_close(m_encode);
  m_decode = m_encode = kNoHandle;
  m_openName.clear();
}

// An empty name sends Decode and Encode past iconv to the UTF-8 functions. Page 1252 gives
// "CP1252".
std::string NarrowCodec::IconvName() const {
  if (m_codePage == kCodePageUtf8) return std::string();
  if (m_codePage == -1 || m_codePage == 0 || m_codePage == 1) return AnsiCodePage();
  return "CP" + std::to_string(m_codePage);
}

bool NarrowCodec::Prepare(const std::string& name) {
  // AnsiCodePage is asked again at each call, so the handles are matched by name and reopened when
  // it differs.
  if (name == m_openName && m_decode != kNoHandle) return true;
  CloseHandles();
  m_decode = iconv_open("UTF-16LE", name.c_str());
  m_encode = iconv_open(name.c_str(), "UTF-16LE");
  if (m_decode == kNoHandle || m_encode == kNoHandle) {
    CloseHandles();
    return false;
  }
  m_openName = name;
  return true;
}

bool NarrowCodec::Decode(std::string_view bytes, std::u16string& out) {
  out.clear();
  const std::string name = IconvName();
  if (name.empty()) {
    out = Utf16FromUtf8(bytes);
    return true;
  }
  if (!Prepare(name)) return false;
  iconv(m_decode, nullptr, nullptr, nullptr, nullptr);

  std::string le;
  le.reserve(bytes.size() * 2);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(m_decode, &in, &inLeft, &outPtr, &outLeft);
    le.append(buffer, outPtr - buffer);
    // E2BIG only says that `buffer` is full: iconv has moved `in` past what it converted, and the
    // next round goes on from there.
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An undecodable byte, or a multibyte sequence cut off at the end of the line:
    // one replacement character per byte, then go on with the next byte.
    le.push_back(static_cast<char>(kReplacementChar & 0xFF));
    le.push_back(static_cast<char>(kReplacementChar >> 8));
    ++in;
    --inLeft;
    // Drops any state left by the failed sequence, so the next byte is decoded as the start of a
    // character.
    iconv(m_decode, nullptr, nullptr, nullptr, nullptr);
  }
  out = Utf16FromLeBytes(le.data(), le.size());
  return true;
}

bool NarrowCodec::Encode(std::u16string_view text, char replacement, std::string& out) {
  out.clear();
  const std::string name = IconvName();
  if (name.empty()) {
    out = Utf8FromUtf16(text);
    return true;
  }
  if (!Prepare(name)) return false;
  iconv(m_encode, nullptr, nullptr, nullptr, nullptr);

  std::string le;
  AppendUtf16Le(le, text);
  out.reserve(text.size() * 2);
  char* in = le.data();
  size_t inLeft = le.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(m_encode, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A character the code page cannot hold: one replacement for the whole
    // character, a surrogate pair included.
    out.push_back(replacement);
    // iconv stops at the start of the character it refused, so the bytes consumed give its index
    // in `text`: 6 bytes consumed means unit 3.
    const size_t unit = (le.size() - inLeft) / 2;
    const bool pair = IsHighSurrogate(text[unit]) && unit + 1 < text.size() &&
                      IsLowSurrogate(text[unit + 1]);
    // Skips in bytes: 4 for a surrogate pair, 2 for a single unit, an unpaired surrogate included.
    const size_t skip = pair ? 4 : 2;
    in += skip;
    inLeft -= skip;
    iconv(m_encode, nullptr, nullptr, nullptr, nullptr);
  }
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  // Writes the sequence that returns a stateful code page to its initial shift state; other pages
  // add nothing here.
  iconv(m_encode, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, outPtr - buffer);
  return true;
}

}  // namespace vigil
