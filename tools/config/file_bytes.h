#pragma once
// Writing a whole file, as the tool writes the files it makes.
#include <wx/string.h>

#include <string>

namespace vigil::config {

// Creates or truncates `path` and writes `bytes`; false with the file and the reason in
// `error`.
bool WriteFileBytes(const wxString& path, const std::string& bytes, wxString& error);

}  // namespace vigil::config
