// The built-in window labels (ids 46000 to 46999) against those of the Simplified-
// Chinese language library: a window of the built-in language shows no English label
// where the library has a Chinese one, and no Simplified character.
#include "resources/string_table.h"

#include "platform/codepage.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace vigil {
namespace {

constexpr uint32_t kFirstLabel = 46000;
constexpr uint32_t kLastLabel = 46999;

bool HasChineseCharacter(const wxString& text) {
  for (wxUniChar c : text) {
    const uint32_t u = c.GetValue();
    if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x20000 && u <= 0x3FFFF)) return true;
  }
  return false;
}

// English words only: ASCII throughout, with at least one letter ("Node", "Read back";
// not "(1...5)" or "8080").
bool IsAsciiWords(const wxString& text) {
  bool letter = false;
  for (wxUniChar c : text) {
    const uint32_t u = c.GetValue();
    if (u > 0x7F) return false;
    letter = letter || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  }
  return letter;
}

// True when CP950, the Traditional-Chinese code page, holds every character of `text`.
// It lacks the Simplified forms (门, 读, 关, ...), so a character left unconverted
// shows here.
bool FitsTraditionalCodePage(const wxString& text) {
  const std::u16string utf16 = ToU16(text);
  const std::optional<std::string> bytes = EncodeCodePage("CP950", utf16, '\x01');
  if (!bytes) return false;
  const std::optional<std::u16string> back = DecodeCodePage("CP950", *bytes);
  return back && *back == utf16;
}

TEST(BuiltInWindowLabels, AreTraditionalChineseWhereTheLibraryHasChinese) {
  std::map<uint32_t, wxString> builtIn;
  for (uint32_t id = kFirstLabel; id <= kLastLabel; ++id)
    if (wxString text = LoadResString(id); !text.empty()) builtIn.emplace(id, text);
  ASSERT_GT(builtIn.size(), 300u);
  ASSERT_TRUE(LoadLanguageLibrary(test::RequireEnv("LANGPACK")));
  size_t chineseInLibrary = 0;
  for (const auto& [id, text] : builtIn) {
    EXPECT_TRUE(FitsTraditionalCodePage(text)) << id << " \"" << text.utf8_string() << "\" is not Traditional Chinese";
    const wxString library = LoadResString(id);
    if (!HasChineseCharacter(library)) continue;
    ++chineseInLibrary;
    EXPECT_FALSE(IsAsciiWords(text)) << id << " \"" << text.utf8_string() << "\" is English, the library has \""
                                     << library.utf8_string() << "\"";
  }
  FreeLanguageLibrary();
  EXPECT_GT(chineseInLibrary, 300u);
}

}  // namespace
}  // namespace vigil
