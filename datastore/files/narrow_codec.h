#pragma once
// Conversion of narrow text in a numbered code page to and from UTF-16, as the text
// files use it: -1, 0 (the "ANSI" page) and 1 (the "OEM" page) mean the configured
// legacy code page, 65001 is UTF-8, any other number N is iconv's "CPN".
#include <string>
#include <string_view>

namespace vigil {

constexpr int kCodePageUtf8 = 65001;

class NarrowCodec {
 public:
  explicit NarrowCodec(int codePage = -1) : m_codePage(codePage) {}

  void SetCodePage(int codePage) { m_codePage = codePage; }
  int CodePage() const { return m_codePage; }

  // Narrow bytes to UTF-16. Bytes the code page cannot decode become U+FFFD each.
  // False when iconv does not know the code page.
  bool Decode(std::string_view bytes, std::u16string& out) const;

  // UTF-16 to narrow bytes. Each character the code page cannot hold becomes
  // `replacement` (UTF-8 holds every character and uses no replacement). False when
  // iconv does not know the code page.
  bool Encode(std::u16string_view text, char replacement, std::string& out) const;

 private:
  // iconv name of the current code page; empty for UTF-8.
  std::string IconvName() const;

  int m_codePage;
};

}  // namespace vigil
