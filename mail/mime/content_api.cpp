// Exported file-name to content-type mapping.
#include <fstream>

#include "mail/mime/content_type.h"
#include "mail/mime/message.h"
#include "mail/mime/mime_api.h"
#include "mail/mime/text_util.h"

namespace vigil::mime {
namespace {

// The content type of a file: the message's own list, the shared MIME database,
// the built-in table, then a look at the file's first 4096 bytes.
int32_t FileContentType(Message* m, std::string_view fileName, std::string& type) {
  // Keeps its leading dot, which is also how SetFileContentTypeA stores its entries, so the two
  // compare directly.
  const std::string_view extension = ExtensionOf(fileName);
  if (!extension.empty()) {
    // The message's own entries come first and so override both tables. Cleared entries have type
    // 0 and are skipped, as are ids without a name.
    for (const auto& e : m->extensions) {
      if (e.contentType != 0 && EqualsNoCase(e.extension, extension) && ContentTypeName(e.contentType)) {
        type = std::string(ContentTypeName(e.contentType)) + "/" + e.subtype;
        return e.contentType;
      }
    }
    // A database type whose major part has no identifier, such as "model/...", is passed over so
    // that the built-in table still gets its turn.
    if (auto system = SystemContentType(extension); system && ContentTypeFromValue(*system) != 0) {
      type = *system;
      return ContentTypeFromValue(type);
    }
    if (auto builtin = BuiltinContentType(extension)) {
      type = *builtin;
      return ContentTypeFromValue(type);
    }
  }
  // Reached only when the extension is absent or unknown, so a known extension is answered without
  // opening the file.
  std::ifstream in(std::string(fileName), std::ios::binary);
  char buffer[4096];
  in.read(buffer, sizeof buffer);
  // A file shorter than the buffer makes the read fail, yet gcount still gives the bytes that
  // arrived.
  const std::streamsize n = in.gcount();
  for (std::streamsize i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(buffer[i]);
    if (c < 0x20 || c > 0x7E) {
      type = "application/octet-stream";
      return MIME_CONTENT_APPLICATION;
    }
  }
  type = "text/plain";
  return MIME_CONTENT_TEXT;
}

}  // namespace

// The buffer is optional: with a null pointer or no room the caller still gets the identifier.
int32_t GetFileContentTypeA(int32_t hMessage, const char* lpszFileName, char* lpszBuffer, int32_t cchBuffer) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  if (!lpszFileName) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string type;
  const int32_t id = FileContentType(m, lpszFileName, type);
  if (lpszBuffer && cchBuffer > 0) CopyOut(type, lpszBuffer, cchBuffer);
  return id;
}

// Adds, replaces or removes the message's own type for an extension; type 0 removes. Since a match
// is changed in place, this function never adds a second entry for the same extension.
int32_t SetFileContentTypeA(int32_t hMessage, int32_t nContentType, const char* lpszSubtype,
                            const char* lpszExtension) {
  Message* m = FindMessage(hMessage);
  if (!m) return 0;
  std::string_view extension = lpszExtension ? lpszExtension : "";
  // Together with the dot added below, this makes "txt" and ".txt" name the same entry.
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  // A subtype is required only when a type is being set, not for removal.
  if (extension.empty() || (nContentType != 0 && (!lpszSubtype || !*lpszSubtype))) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string dotted = "." + std::string(extension);
  for (auto& e : m->extensions) {
    if (e.contentType == 0 && e.extension.empty()) continue;
    if (!EqualsNoCase(e.extension, dotted)) continue;
    e = ExtensionEntry{};
    if (nContentType != 0) e = ExtensionEntry{nContentType, lpszSubtype, dotted};
    return 1;
  }
  // Removing an extension that has no entry returns 0 but sets no error here.
  if (nContentType == 0) return 0;
  m->extensions.push_back(ExtensionEntry{nContentType, lpszSubtype, dotted});
  return 1;
}

int32_t GetFileContentTypeW(int32_t hMessage, const char16_t* lpszFileName, char16_t* lpszBuffer,
                            int32_t cchBuffer) {
  const std::string name = lpszFileName ? Utf8FromUtf16(lpszFileName) : std::string();
  char type[512] = "";
  // A null name is passed on as null, not as an empty string, so that the narrow form reports the
  // invalid parameter.
  const int32_t id = GetFileContentTypeA(hMessage, lpszFileName ? name.c_str() : nullptr, type, sizeof type);
  if (id && lpszBuffer && cchBuffer > 0) CopyOut(Utf16FromUtf8(type), lpszBuffer, cchBuffer);
  return id;
}

// Converts both strings to UTF-8 and leaves all checks to the narrow form, which treats null and
// empty alike.
int32_t SetFileContentTypeW(int32_t hMessage, int32_t nContentType, const char16_t* lpszSubtype,
                            const char16_t* lpszExtension) {
  const std::string s = lpszSubtype ? Utf8FromUtf16(lpszSubtype) : std::string();
  const std::string e = lpszExtension ? Utf8FromUtf16(lpszExtension) : std::string();
  return SetFileContentTypeA(hMessage, nContentType, lpszSubtype ? s.c_str() : nullptr,
                             lpszExtension ? e.c_str() : nullptr);
}

}  // namespace vigil::mime
