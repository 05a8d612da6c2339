/*
 * Follows the choice of interface language from a locale name to the text a lookup returns. A
 * locale gives a numeric language id, the id gives a library name, and a profile entry can replace
 * that name. The loader then tries the name in the Language folder and falls back to the English
 * library there, while an empty name stands for the built-in resources throughout. Environment
 * variables and the loaded library belong to the whole process, so the tests that set them also
 * undo them.
 */
#include "platform/profile.h"
#include "resources/string_table.h"
#include "shell/settings/language_id.h"
#include "shell/settings/startup_config.h"
#include "shell_fixture.h"

#include <filesystem>

namespace vigil {
namespace {

struct LocaleCase {
  const char* locale;
  uint16_t langId;
  const char* library;  // "" = the built-in resources
};

TEST(LanguageId, FromLocaleToLibrary) {
  // The Chinese ids share the low ten bits, 0x004, so the region has to decide: 0x0404, 0x0C04 and
  // 0x1404 stay built in, 0x0804 and 0x1004 take langpack.so. German has an id but no library of
  // its own and gets English, as does the unknown tlh with 0x0400.
  const LocaleCase cases[] = {
      {"zh_TW.UTF-8", 0x0404, ""},
      {"zh_TW", 0x0404, ""},
      {"zh_HK.UTF-8", 0x0C04, ""},
      {"zh_MO", 0x1404, ""},
      {"zh", 0x0404, ""},
      {"zh_CN.UTF-8", 0x0804, "langpack.so"},
      {"zh_CN.GB18030@pinyin", 0x0804, "langpack.so"},
      {"zh_SG.UTF-8", 0x1004, "langpack.so"},
      {"en_US.UTF-8", 0x0409, "English.so"},
      {"C", 0x0409, "English.so"},
      {"POSIX", 0x0409, "English.so"},
      {"", 0x0409, "English.so"},
      {"C.UTF-8", 0x0409, "English.so"},
      {"de_DE.UTF-8", 0x0407, "English.so"},
      {"da_DK.UTF-8", 0x0406, "Danish.so"},
      {"es_ES", 0x040A, "Spanish.so"},
      {"hu_HU.UTF-8", 0x040E, "Hungarian.so"},
      {"pt_BR.UTF-8", 0x0416, "Portuguese.so"},
      {"ru_RU.UTF-8", 0x0419, "russian.so"},
      {"sah_RU", 0x0485, "russian.so"},
      {"tlh_XX", 0x0400, "English.so"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageIdFromLocale(c.locale), c.langId) << c.locale;
    // The id computed from the locale is passed on, not c.langId, so this checks the two steps
    // chained.
    EXPECT_EQ(LanguageLibraryForId(LanguageIdFromLocale(c.locale)), c.library) << c.locale;
  }
}

TEST(LanguageId, LocaleVariablesInTheirOrder) {
  // An empty LC_ALL counts as unset, so LC_MESSAGES decides although LANG names another language.
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(SystemLanguageId(), 0x0804);
  EXPECT_TRUE(IsChineseSystemLanguage());
  setenv("LC_ALL", "da_DK.UTF-8", 1);
  EXPECT_EQ(SystemLanguageId(), 0x0406);
  EXPECT_FALSE(IsChineseSystemLanguage());
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  // With the two stronger variables gone, LANG is what remains: en_US gives 0x0409.
  EXPECT_EQ(SystemLanguageId(), 0x0409);
  unsetenv("LANG");
}

class LanguageChoice : public test::ShellFolders {};

TEST_F(LanguageChoice, ProfileNameReplacesTheSystemChoice) {
  Profile& profile = AppProfile();
  EXPECT_EQ(ChooseLanguageLibrary(profile, 0x0404), "");
  EXPECT_EQ(ChooseLanguageLibrary(profile, 0x0804), "langpack.so");
  // A stored name ending in .dll is turned into the .so name.
  profile.WriteProfileString("Files", "Language", "Danish.dll");
  EXPECT_EQ(ChooseLanguageLibrary(profile, 0x0404), "Danish.so");
  // A name outside the known libraries is taken as it stands, even where the id has a library of
  // its own.
  profile.WriteProfileString("Files", "Language", "Custom.so");
  EXPECT_EQ(ChooseLanguageLibrary(profile, 0x0804), "Custom.so");
}

TEST_F(LanguageChoice, FallsBackToTheEnglishLibraryOfTheSameFolder) {
  std::vector<wxString> tried;
  // Records each path and reports failure, so every candidate is tried in turn without a real
  // library.
  auto refuse = [&tried](const wxString& path) {
    tried.push_back(path);
    return false;
  };
  EXPECT_EQ(LoadChosenLanguage("/d/", "Danish.so", refuse), "");
  ASSERT_EQ(tried.size(), 2u);
  EXPECT_EQ(tried[0], "/d/Language/Danish.so");
  EXPECT_EQ(tried[1], "/d/Language/English.so");
  tried.clear();
  // An empty name needs no library, so the loader is not called at all, not even for English.
  EXPECT_EQ(LoadChosenLanguage("/d/", "", refuse), "");
  EXPECT_TRUE(tried.empty());
}

TEST_F(LanguageChoice, SimplifiedChineseLibraryAnswersLookupsOnceLoaded) {
  const std::string built = test::RequireEnv("VIGIL_BINARY_DIR") + "/resources/langpack/langpack.so";
  const std::string folder = Data("Language");
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
  std::filesystem::copy_file(built, folder + "/langpack.so");
  // Kept to prove below that freeing the library brings back this very text.
  const wxString builtIn = LoadResString(kIdsDataFolderMissing);
  ASSERT_FALSE(builtIn.empty());

  const wxString loaded = LoadChosenLanguage(wxString::FromUTF8(m_data), "langpack.so",
                                             [](const wxString& path) { return LoadLanguageLibrary(path); });
  EXPECT_EQ(loaded, wxString::FromUTF8(folder + "/langpack.so"));
  EXPECT_EQ(LoadResString(kIdsDataFolderMissing), wxString::FromUTF8("系统资料发现错误\n请重新安装程序 !"));
  // Without this the Chinese strings would still answer the lookups that follow.
  FreeLanguageLibrary();
  EXPECT_EQ(LoadResString(kIdsDataFolderMissing), builtIn);
  // A library that is missing, and no English library beside it: built-in resources stay.
  EXPECT_EQ(LoadChosenLanguage(wxString::FromUTF8(m_data), "Danish.so",
                               [](const wxString& path) { return LoadLanguageLibrary(path); }),
            "");
  EXPECT_FALSE(LanguageLibraryLoaded());
}

}  // namespace
}  // namespace vigil
