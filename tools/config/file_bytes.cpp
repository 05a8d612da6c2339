/*
 * Writes a byte string to a file in binary mode and turns failure into a message.
 */
#include "tools/config/file_bytes.h"

#include <wx/ffile.h>

#include <cerrno>
#include <cstring>

namespace vigil::config {

bool WriteFileBytes(const wxString& path, const std::string& bytes, wxString& error) {
  wxFFile file;
  // Close is checked too, since buffered bytes may fail only then.
  if (file.Open(path, "wb") && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close()) return true;
  error = wxString::Format("cannot write %s: %s", path, wxString::FromUTF8(std::strerror(errno)));
  return false;
}

}  // namespace vigil::config
