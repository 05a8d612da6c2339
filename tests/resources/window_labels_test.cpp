// The built-in window labels (ids 46000 to 46999) against those of the Simplified-
// Chinese language library. The labels that a window shows in English by design (and the
// model names, the formula and the symbols) stand in a table with their exact texts,
// which the library keeps too; every other built-in label is Traditional Chinese, with
// no English word and no Simplified character, and the library's is Chinese as well.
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

struct FixedLabel {
  uint32_t id;
  const char* text;
};

// The labels that are not Chinese in any language.
const FixedLabel kNotChinese[] = {
    // Monthly duty table: the copy and paste buttons' tips.
    {46207, "Copy to Buffer"},
    {46208, "Paste from Buffer"},
    // Download window: the selection buttons and the "to" of the user range.
    {46311, "All On-line"},
    {46312, "Deselect All"},
    {46313, "to"},
    // User editor: the mail address and the notification token's fields.
    {46425, "E-mail:"},
    {46427, "Line Token"},
    {46428, "Package"},
    {46437, "Sticker"},
    // Reader card-data dialog: the area list's label, the kinds' group and three kinds
    // that are model names only.
    {46526, "LAN Base"},
    {46527, "Controller Type"},
    {46534, "435E V3  (15000)"},
    {46535, "514E/EF  (10000)"},
    {46536, "538EV3/435EV3/573E/451Ev2/538Ev5/546E"},
    // Plan object dialog: the formula, its A and B, and the colour's parts.
    {46671, "A"},
    {46672, "B"},
    {46673, "Val=A*(X)+B (AI/AO)"},
    {46677, "RGB"},
    // I/O controller dialog: the input and output points.
    {46843, "DI %d"},
    {46846, "DO %d"},
    // Guest window: the list's columns.
    {46880, "Index"},
    {46881, "Time"},
    // Picture window: the layout switch.
    {46890, "Small"},
    {46892, "Video"},
    // Database login dialog.
    {46950, "ODBC Connector"},
    {46951, "User Name"},
    {46952, "Password"},
    {46953, "OK"},
    {46954, "Cancel"},
};

bool HasChineseCharacter(const wxString& text) {
  for (wxUniChar c : text) {
    const uint32_t u = c.GetValue();
    if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x20000 && u <= 0x3FFFF)) return true;
  }
  return false;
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

// Every label of the range, by id, in the language that answers now.
std::map<uint32_t, wxString> Labels() {
  std::map<uint32_t, wxString> labels;
  for (uint32_t id = kFirstLabel; id <= kLastLabel; ++id)
    if (wxString text = LoadResString(id); !text.empty()) labels.emplace(id, text);
  return labels;
}

class WindowLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    m_builtIn = Labels();
    ASSERT_GT(m_builtIn.size(), 300u);
    ASSERT_TRUE(LoadLanguageLibrary(test::RequireEnv("LANGPACK")));
    m_library = Labels();
    FreeLanguageLibrary();
  }
  void TearDown() override { FreeLanguageLibrary(); }

  std::map<uint32_t, wxString> m_builtIn;
  std::map<uint32_t, wxString> m_library;
};

TEST_F(WindowLabels, ThoseOfTheTableReadTheSameInEveryLanguage) {
  for (const FixedLabel& label : kNotChinese) {
    SCOPED_TRACE(label.id);
    EXPECT_EQ(m_builtIn[label.id].utf8_string(), label.text);
    EXPECT_EQ(m_library[label.id].utf8_string(), label.text);
  }
}

TEST_F(WindowLabels, AllOthersAreTraditionalChineseAndChineseInTheLibrary) {
  std::map<uint32_t, wxString> others = m_builtIn;
  for (const FixedLabel& label : kNotChinese) others.erase(label.id);
  for (const auto& [id, text] : others) {
    EXPECT_TRUE(HasChineseCharacter(text) && FitsTraditionalCodePage(text))
        << id << " \"" << text.utf8_string() << "\" is not Traditional Chinese";
    EXPECT_TRUE(HasChineseCharacter(m_library[id]))
        << id << " \"" << m_library[id].utf8_string() << "\" of the library is not Chinese";
  }
}

}  // namespace
}  // namespace vigil
