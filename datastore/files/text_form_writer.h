#pragma once
// Writes a text form: UTF-8 (or the given code page) without a byte-order mark, every
// line ending with CR LF. The lines go to a temporary file that replaces the file only
// when all of them were written (Close), so a form given up or failing part-way leaves
// the file that was there as it was. Failures are kept for the caller's message.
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
  // Closes the file and puts it in place; false when a write, the close or the
  // replacement failed (the old file then kept).
  bool Close(TextFormError& error);
  // Gives the form up: the file at the path stays as it was.
  void Abandon();

 private:
  wxString m_path;
  CStdioFileEx m_file;
  int m_error = 0;
};

}  // namespace vigil
