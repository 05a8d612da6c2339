/*
 * Turns the locale variables into a Windows-style language ID and picks a language library from
 * that ID. The locale text is cut down to language and territory, the language is looked up in a
 * table, and only for Chinese does the territory choose the sub-language. The library choice then
 * splits the ID again into its two parts. Nothing is cached, so each call for the system language
 * reads the environment anew.
 */
#include "shell/settings/language_id.h"

#include <cstdlib>
#include <cstring>

namespace vigil {

namespace {

// The sub-language is shifted above the ten primary bits: primary 0x04 with sub 0x02 gives 0x0800
// | 0x04 = 0x0804.
constexpr uint16_t MakeLangId(uint16_t primary, uint16_t sub) {
  return static_cast<uint16_t>(sub << 10 | primary);
}

// ISO 639 language codes and their primary language numbers.
struct PrimaryLanguage {
  const char* code;
  uint16_t primary;
};
// Codes must be lower case, since the locale's language is lowered before the comparison. Several
// codes may share a number, as nb, no and nn do.
constexpr PrimaryLanguage kPrimaryLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"no", 0x14}, {"nn", 0x14}, {"pl", 0x15}, {"pt", 0x16},
    {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D},
    {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20}, {"id", 0x21}, {"uk", 0x22}, {"be", 0x23},
    {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A},
    {"hy", 0x2B}, {"az", 0x2C}, {"eu", 0x2D}, {"mk", 0x2F}, {"af", 0x36}, {"ka", 0x37},
    {"hi", 0x39}, {"ms", 0x3E}, {"kk", 0x3F}, {"sw", 0x41}, {"bn", 0x45}, {"ta", 0x49},
    {"mn", 0x50}, {"gl", 0x56}, {"sah", 0x85},
};

// Sub-languages of Chinese by territory.
struct ChineseTerritory {
  const char* territory;
  uint16_t sub;
};
constexpr ChineseTerritory kChineseTerritories[] = {
    {"TW", 0x01}, {"CN", 0x02}, {"HK", 0x03}, {"SG", 0x04}, {"MO", 0x05},
};

constexpr uint16_t kEnglishUs = MakeLangId(0x09, 0x01);

}  // namespace

// The order is the POSIX precedence for message locales. A variable that is set but empty counts
// as unset, so the next one is tried.
wxString SystemLocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return wxString::FromUTF8(value);
  }
  return wxString();
}

uint16_t LanguageIdFromLocale(const wxString& locale) {
  // language[_territory][.codeset][@modifier]
  wxString text = locale.BeforeFirst('@').BeforeFirst('.');
  const wxString language = text.BeforeFirst('_').Lower();
  const wxString territory = text.Contains("_") ? text.AfterFirst('_').Upper() : wxString();
  // The codeset is already cut off here, so "C.UTF-8" also counts as "c".
  if (language.empty() || language == "c" || language == "posix") return kEnglishUs;
  for (const auto& entry : kPrimaryLanguages) {
    if (language != entry.code) continue;
    // Territories other than Chinese ones are ignored: "en_GB" gives 0x0409 just as "en_US" does,
    // and "pt_PT" and "pt_BR" both give 0x0416.
    uint16_t sub = 0x01;
    if (entry.primary == kLangChinese) {
      // An unknown territory keeps sub-language 1, the built-in resources' own.
      for (const auto& t : kChineseTerritories)
        if (territory == t.territory) sub = t.sub;
    }
    return MakeLangId(entry.primary, sub);
  }
  // Gives 0x0400, whose primary part 0 matches no case in LanguageLibraryForId and so leads to the
  // fallback library.
  return MakeLangId(0x00, 0x01);  // a language without a number of its own
}

uint16_t SystemLanguageId() { return LanguageIdFromLocale(SystemLocaleName()); }

bool IsChineseSystemLanguage() { return (SystemLanguageId() & 0x3FF) == kLangChinese; }

wxString LanguageLibraryForId(uint16_t langId) {
  const uint16_t primary = langId & 0x3FF;
  const uint16_t sub = langId >> 10;
  switch (primary) {
    case kLangChinese:
      // Sub-languages 2 and 4, which the table gives to CN and SG, take the library; TW, HK, MO
      // and unknown territories return an empty name.
      return sub == 0x02 || sub == 0x04 ? "langpack.so" : "";
    case 0x06: return "Danish.so";
    case 0x0A: return "Spanish.so";
    case 0x0E: return "Hungarian.so";
    case 0x16: return "Portuguese.so";
    case 0x19:
    case 0x85: return "russian.so";
    default: return kFallbackLanguageLibrary;
  }
}

wxString PlatformLibraryName(const wxString& name) {
  // The suffix is compared without regard to case, but the base name keeps its own: "Danish.DLL"
  // becomes "Danish.so". Names with another ending pass through unchanged.
  if (name.Lower().EndsWith(".dll")) return name.Left(name.length() - 4) + ".so";
  return name;
}

}  // namespace vigil
