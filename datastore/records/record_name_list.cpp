/*
 * Loads a fixed-size name list, giving the loader a converter for the narrow form, which has half
 * the bytes: 500 names of 32 units take 16,000 bytes instead of 32,000.
 */
#include "datastore/records/record_name_list.h"

#include "datastore/files/text_convert.h"
#include "platform/utf16_field.h"

#include <string_view>

namespace vigil {

FixedFileState InitNameListFile(const wxString& path, char16_t* names, size_t count, size_t chars,
                                bool create) {
  const OlderFileForm narrow{int64_t(count * chars), [&](const uint8_t* old) {
                               const auto* text = reinterpret_cast<const char*>(old);
                               // The same product i * chars counts bytes in the old text and
                               // UTF-16 units in `names`, so entry i keeps its place.
                               for (size_t i = 0; i < count; ++i)
                                 StoreU16Field(names + i * chars, chars,
                                               AnsiToWide(std::string_view(text + i * chars, chars)));
                             }};
  return LoadFixedFile(path, names, count * chars * sizeof(char16_t), create, &narrow);
}

}  // namespace vigil
