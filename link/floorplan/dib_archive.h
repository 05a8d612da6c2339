#pragma once
// A file that a stored object is loaded from or stored to in sequence, each object
// reading or writing at the file's current position.
#include <wx/ffile.h>

namespace vigil {

class DibArchive {
 public:
  enum class Mode { Load, Store };
  DibArchive(wxFFile& file, Mode mode) : m_file(file), m_mode(mode) {}

  bool IsLoading() const { return m_mode == Mode::Load; }
  bool IsStoring() const { return m_mode == Mode::Store; }
  wxFFile& GetFile() const { return m_file; }
  // Hands what was written so far to the file.
  bool Flush() { return !IsStoring() || m_file.Flush(); }

 private:
  wxFFile& m_file;
  Mode m_mode;
};

}  // namespace vigil
