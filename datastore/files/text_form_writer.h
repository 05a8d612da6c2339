#pragma once
// Writes a text form: UTF-8 (or the given code page) without a byte-order mark, every
// line ending with CR LF, the file created or emptied. Failures are kept for the
// caller's message.
#include "datastore/files/text_form_error.h"
#include "datastore/files/stdio_file_ex.h"

#include <wx/string.h>

namespace vigil {

class TextFormWriter {
 public:
  static constexpr int kUtf8CodePage = 65001;
  // `codePage` as CStdioFileEx::SetCodePage takes it (-1 the configured ANSI page).
  explicit TextFormWriter(const wxString& path, int codePage = kUtf8CodePage);
  bool Open(TextFormError& error);
  // Appends `text` and CR LF; after a failure further lines are not written.
  bool WriteLine(const wxString& text);
  // Closes the file; false when a write or the close failed.
  bool Close(TextFormError& error);

 private:
  wxString m_path;
  CStdioFileEx m_file;
  int m_error = 0;
};

}  // namespace vigil
