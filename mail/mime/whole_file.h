#pragma once
// A whole file written by the library (an exported message, an extracted attachment, a
// store's rewrite): written beside its name and renamed over it only once complete, so
// that a write that fails (a full disk) leaves a file that was there as it was. A device
// or a pipe at that name is written into instead.
#include <string>
#include <string_view>

namespace vigil::mime {

enum class WholeFileWrite { Written, NotCreated, WriteFailed };

// Writes `bytes` as the file `name`; a file it replaces keeps its mode.
WholeFileWrite WriteWholeFile(const std::string& name, std::string_view bytes);

}  // namespace vigil::mime
