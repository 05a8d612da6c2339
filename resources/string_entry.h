#pragma once
// One entry of a compiled string table: an id and its UTF-8 text. Tables are sorted
// by id.
#include <cstdint>

namespace vigil {

struct StringEntry {
  uint32_t id;
  const char* utf8;
};

}  // namespace vigil
