#pragma once
// The program's string table. Texts are built in (Traditional Chinese); a language
// library, once loaded, answers every lookup it has an entry for.
#include <wx/string.h>

#include <cstdint>

namespace vigil {

// Text of string `id`; empty when neither the language library nor the built-in
// table has it.
wxString LoadResString(uint32_t id);

// Loads the language library at `path` (a shared library exporting LangpackStrings)
// in place of any loaded before. False, with nothing changed, when it cannot be
// loaded or lacks the table.
bool LoadLanguageLibrary(const wxString& path);
// Frees the loaded language library; lookups answer from the built-in table again.
void FreeLanguageLibrary();
bool LanguageLibraryLoaded();
// A number that changes whenever a language library is loaded or freed, so that texts
// kept from earlier lookups can be dropped.
uint64_t StringTableGeneration();

}  // namespace vigil
