// Simplified-Chinese language library: its only export hands the client the string
// table, sorted by id.
#include "resources/string_entry.h"

#include <cstddef>

namespace vigil {
extern const StringEntry kLangpackStrings[];
extern const unsigned kLangpackStringsCount;
}  // namespace vigil

extern "C" __attribute__((visibility("default"))) const vigil::StringEntry* LangpackStrings(size_t* count) {
  *count = vigil::kLangpackStringsCount;
  return vigil::kLangpackStrings;
}
