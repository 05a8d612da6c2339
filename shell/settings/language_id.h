#pragma once
// The system language as a Windows language ID (primary language in the low 10 bits,
// sub-language above), derived from the locale variables, and the language library
// that it chooses.
#include <wx/string.h>

#include <cstdint>

namespace vigil {

constexpr uint16_t kLangChinese = 0x04;

// The locale text that names the message language: the first non-empty of LC_ALL,
// LC_MESSAGES and LANG.
wxString SystemLocaleName();

// "zh_TW.UTF-8" -> 0x0404, "zh_CN" -> 0x0804, "en_US" -> 0x0409, "da_DK" -> 0x0406;
// "C", "POSIX" and an empty text give English (United States), 0x0409.
uint16_t LanguageIdFromLocale(const wxString& locale);

// The language ID of this session.
uint16_t SystemLanguageId();
bool IsChineseSystemLanguage();

// File name of the language library for a language ID; empty when the built-in
// (Traditional-Chinese) resources stay.
wxString LanguageLibraryForId(uint16_t langId);

// The fallback library tried when the chosen one does not load.
constexpr char kFallbackLanguageLibrary[] = "English.so";

// A library name kept in the profile by a Windows installation ("Danish.dll") becomes
// the same base name with this platform's suffix.
wxString PlatformLibraryName(const wxString& name);

}  // namespace vigil
