/*
 * Encodes each part of an address on its own and only then adds the delimiters, so a "/" or "&"
 * inside a part is never taken for a real one.
 */
#include "platform/web_address.h"

namespace vigil {

std::string PercentEncode(const wxString& text, std::string_view kept) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const wxScopedCharBuffer utf8 = text.utf8_str();
  std::string out;
  out.reserve(utf8.length());
  for (size_t i = 0; i < utf8.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
    // A NUL is encoded even when `kept` holds one.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       (c != '\0' && kept.find(static_cast<char>(c)) != std::string_view::npos);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      // The two halves of the byte index the hex digits: a blank (0x20) gives "%20".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

wxString WebAddress(const wxString& origin, const std::vector<wxString>& segments,
                    const std::vector<WebQueryField>& query) {
  std::string path;
  for (const wxString& segment : segments) path += "/" + PercentEncode(segment);
  // Without segments the query still follows a root path, as in "/?a=1".
  if (path.empty()) path = "/";
  char separator = '?';
  for (const WebQueryField& field : query) {
    path += separator + PercentEncode(field.name) + "=" + PercentEncode(field.value);
    separator = '&';
  }
  // Encoding has left only ASCII in `path`, so FromAscii loses nothing.
  return origin + wxString::FromAscii(path.c_str());
}

}  // namespace vigil
