#pragma once
// Content types and transfer encodings: the name tables, parameter lookup inside a
// header value, and the file-name to content-type mapping (built-in table and the
// system's shared MIME database).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vigil::mime {

// Identifier of the major type before the first '/' (prefix match, ignoring case);
// 0 when absent.
int32_t ContentTypeFromValue(std::string_view value);
// Name of a content-type identifier ("text"), null when absent.
const char* ContentTypeName(int32_t id);
// Transfer encodings: whole name ignoring case; 0 when absent.
int32_t EncodingFromName(std::string_view name);
const char* EncodingName(int32_t id);

// The value of parameter `name` of a header value ("text/plain; charset=utf-8"),
// quotes removed; nullopt when absent or not shorter than `maxSize`.
std::optional<std::string> GetParameter(std::string_view value, std::string_view name, size_t maxSize = 2048);

// "type/subtype" of an extension (with its dot) from the built-in table; nullopt when
// the extension is not listed under a known major type.
std::optional<std::string> BuiltinContentType(std::string_view extension);

// "type/subtype" of an extension from the shared MIME database (globs2 files under
// $XDG_DATA_HOME/mime and each $XDG_DATA_DIRS/mime); nullopt when none names it.
std::optional<std::string> SystemContentType(std::string_view extension);

// The base name of a path (after the last '\' or '/') and its extension (from the
// last '.', dot included; empty when none).
std::string_view BaseNameOf(std::string_view path);
std::string_view ExtensionOf(std::string_view path);

}  // namespace vigil::mime
