/*
 * Checks how texts are looked up by numeric id: the built-in ones answer until a language library
 * is loaded, and again once it is freed. ResTextCache is tested on top of that lookup, with a
 * Refresh after each load or free. The last test runs the table generator as a separate program
 * and looks only at its exit status.
 */
#include "resources/string_table.h"

#include "resources/res_text_cache.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vigil {
namespace {

const wxString kBuiltinDataError = wxString::FromUTF8("系統資料發現錯誤\n請重新安裝程式 !");
const wxString kLangpackDataError = wxString::FromUTF8("系统资料发现错误\n请重新安装程序 !");

class StringTable : public ::testing::Test {
 protected:
  // The loaded library outlives a single test, so it is freed here even when an ASSERT ended the
  // test early.
  void TearDown() override { FreeLanguageLibrary(); }
};

TEST_F(StringTable, BuiltInTextsAnswerUntilALanguageLibraryIsLoaded) {
  EXPECT_EQ(LoadResString(10252), kBuiltinDataError);
  // An id with no text gives an empty string, not an error.
  EXPECT_TRUE(LoadResString(65000).empty());

  ASSERT_TRUE(LoadLanguageLibrary(test::RequireEnv("LANGPACK")));
  EXPECT_TRUE(LanguageLibraryLoaded());
  EXPECT_EQ(LoadResString(10252), kLangpackDataError);

  FreeLanguageLibrary();
  EXPECT_EQ(LoadResString(10252), kBuiltinDataError);
}

TEST_F(StringTable, KeptTextsFollowALanguageLibraryLoadedOrFreed) {
  ResTextCache texts;
  texts.Refresh();
  const wxString* kept = &texts.Text(10252);
  EXPECT_EQ(*kept, kBuiltinDataError);
  EXPECT_TRUE(texts.Text(65000).empty());
  // Compares addresses, not texts: looking up 65000 in between must not have moved the kept
  // string.
  EXPECT_EQ(&texts.Text(10252), kept) << "a text is converted once and kept";

  ASSERT_TRUE(LoadLanguageLibrary(test::RequireEnv("LANGPACK")));
  texts.Refresh();
  EXPECT_EQ(texts.Text(10252), kLangpackDataError);
  FreeLanguageLibrary();
  texts.Refresh();
  EXPECT_EQ(texts.Text(10252), kBuiltinDataError);
}

TEST_F(StringTable, AFileThatIsNoLanguageLibraryIsRefused) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("fake.so"), "not a shared library");
  EXPECT_FALSE(LoadLanguageLibrary(dir.File("fake.so")));
  EXPECT_FALSE(LoadLanguageLibrary(dir.File("missing.so")));
  // A real shared library without the table export.
  EXPECT_FALSE(LoadLanguageLibrary("libm.so.6"));
  EXPECT_FALSE(LanguageLibraryLoaded());
  EXPECT_EQ(LoadResString(10252), kBuiltinDataError);
}

struct GeneratorCase {
  const char* name;
  const char* input;
  bool accepted;
};

TEST(StringTableGenerator, RefusesMalformedTables) {
  // In the file, "plain" holds a backslash with n and a doubled backslash, both accepted escapes;
  // backslash with q is refused.
  const GeneratorCase cases[] = {
      {"plain", "# comment\n10001\tOpen\n10002\tline\\nbreak\\\\\n", true},
      {"crlf_lines", "10001\tOpen\r\n", true},
      {"duplicate_id", "10001\tOpen\n10001\tClose\n", false},
      {"no_tab", "10001 Open\n", false},
      {"id_not_a_number", "x1\tOpen\n", false},
      {"bad_escape", "10001\tOpen\\q\n", false},
      {"zero_id", "0\tNothing\n", false},
  };
  const std::string generator = test::RequireEnv("STRING_TABLE_GEN");
  for (const auto& c : cases) {
    test::TempDir dir;
    test::WriteFileBytes(dir.File("in.tsv"), c.input);
    std::string command = "'" + generator + "' '" + dir.File("out.cpp") + "' kTable '" +
                          dir.File("in.tsv") + "' 2>/dev/null";
    // Only a zero exit status counts as accepted.
    EXPECT_EQ(std::system(command.c_str()) == 0, c.accepted) << c.name;
  }
}

}  // namespace
}  // namespace vigil
