/*
 * Maps the code page number to a converter name, then converts through the UTF-8 routines when the
 * name is empty and through the code page routines otherwise. On failure `out` keeps its old
 * content.
 */
#include "datastore/files/narrow_codec.h"

#include "platform/codepage.h"

namespace vigil {

std::string NarrowCodec::IconvName() const {
  if (m_codePage == kCodePageUtf8) return std::string();
  if (m_codePage == -1 || m_codePage == 0 || m_codePage == 1) return AnsiCodePage();
  // 1252, for instance, gives CP1252. The number is not checked here; an unknown one fails in the
  // conversion.
  return "CP" + std::to_string(m_codePage);
}

bool NarrowCodec::Decode(std::string_view bytes, std::u16string& out) const {
  const std::string name = IconvName();
  if (name.empty()) {
    out = Utf16FromUtf8(bytes);
    return true;
  }
  auto text = DecodeCodePage(name, bytes);
  if (!text) return false;
  out = std::move(*text);
  return true;
}

bool NarrowCodec::Encode(std::u16string_view text, char replacement, std::string& out) const {
  const std::string name = IconvName();
  if (name.empty()) {
    out = Utf8FromUtf16(text);
    return true;
  }
  auto bytes = EncodeCodePage(name, text, replacement);
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

}  // namespace vigil
