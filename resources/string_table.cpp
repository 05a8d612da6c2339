/*
 * Looks up texts by id in two sorted tables, the loaded language library's first and then the
 * built-in one. One mutex guards the library's handle, table and count, which are replaced
 * together. Each load or free also raises an atomic generation number, which can be read without
 * the lock to notice that kept texts are out of date.
 */
#include "resources/string_table.h"

#include "resources/string_entry.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>

namespace vigil {

extern const StringEntry kBuiltinStrings[];
extern const unsigned kBuiltinStringsCount;

namespace {

using LangpackStringsFn = const StringEntry* (*)(size_t*);

struct LanguageLibrary {
  void* handle = nullptr;
  const StringEntry* table = nullptr;
  size_t count = 0;
};

std::mutex g_mutex;
LanguageLibrary g_library;
std::atomic<uint64_t> g_generation{0};

const char* Find(const StringEntry* table, size_t count, uint32_t id) {
  const StringEntry* end = table + count;
  // Finds the first id not below the key, so with ids 10 and 20 a search for 15 stops at 20 and
  // gives null.
  const StringEntry* it =
      std::lower_bound(table, end, id, [](const StringEntry& e, uint32_t key) { return e.id < key; });
  return it != end && it->id == id ? it->utf8 : nullptr;
}

}  // namespace

wxString LoadResString(uint32_t id) {
  // Held until the text is converted, since freeing the library may unmap its strings.
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_library.table) {
    if (const char* text = Find(g_library.table, g_library.count, id)) return wxString::FromUTF8(text);
  }
  const char* text = Find(kBuiltinStrings, kBuiltinStringsCount, id);
  return text ? wxString::FromUTF8(text) : wxString();
}

bool LoadLanguageLibrary(const wxString& path) {
  void* handle = dlopen(path.utf8_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  auto fn = reinterpret_cast<LangpackStringsFn>(dlsym(handle, "LangpackStrings"));
  size_t count = 0;
  const StringEntry* table = fn ? fn(&count) : nullptr;
  if (!table) {
    dlclose(handle);
    return false;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  // The new library is already open here; if it is the same one, dlopen's reference count keeps it
  // loaded.
  if (g_library.handle) dlclose(g_library.handle);
  g_library = LanguageLibrary{handle, table, count};
  // Raised after the swap, still under the lock.
  g_generation.fetch_add(1, std::memory_order_release);
  return true;
}

void FreeLanguageLibrary() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_library.handle) dlclose(g_library.handle);
  g_library = LanguageLibrary{};
  g_generation.fetch_add(1, std::memory_order_release);
}

uint64_t StringTableGeneration() { return g_generation.load(std::memory_order_acquire); }

bool LanguageLibraryLoaded() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_library.handle != nullptr;
}

}  // namespace vigil
