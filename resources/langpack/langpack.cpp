// Simplified-Chinese language library. It carries resources only: a string table with
// the ids of the built-in set. The table is still empty; the client falls back to its
// built-in texts for every id it does not find here.
#include <cstddef>
#include <cstdint>

extern "C" {

struct LangpackString {
  uint32_t id;
  const char* utf8;
};

__attribute__((visibility("default"))) const LangpackString* LangpackStrings(size_t* count) {
  static const LangpackString kNone[1] = {{0, nullptr}};
  *count = 0;
  return kNone;
}

}
