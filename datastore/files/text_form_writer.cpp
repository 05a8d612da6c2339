/*
 * Sends lines through one CStdioFileEx whose Commit puts the new file in place. Call Open, then
 * WriteLine for each line, then Close or Abandon. The first write failure stays in m_error, which
 * is not reset, so it stops later lines and makes Close drop the file instead of committing it.
 */
#include "datastore/files/text_form_writer.h"

#include "platform/system_error.h"

#include <cerrno>

namespace vigil {

TextFormWriter::TextFormWriter(const wxString& path, int codePage) : m_path(path) {
  m_file.SetCodePage(codePage);
  m_file.SetWriteBom(false);
}

bool TextFormWriter::Open(TextFormError& error) {
  int err = 0;
  if (m_file.Open(m_path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeText |
                                      CStdioFileEx::modeReplace,
                  &err))
    return true;
  error.Set(0, wxString::Format("%s: %s", m_path, SystemErrorText(err)));
  return false;
}

bool TextFormWriter::WriteLine(const wxString& text) {
  if (m_error != 0) return false;
  if (m_file.WriteString(text + "\r\n")) return true;
  // EIO fills in when the file names no error; with m_error at 0, Close would commit a form that
  // lacks a line.
  m_error = m_file.LastError() != 0 ? m_file.LastError() : EIO;
  return false;
}

bool TextFormWriter::Close(TextFormError& error) {
  if (m_error != 0) {
    m_file.Close();
  } else if (!m_file.Commit()) {
    m_error = m_file.LastError() != 0 ? m_file.LastError() : EIO;
  }
  if (m_error == 0) return true;
  error.Set(0, wxString::Format("%s: %s", m_path, SystemErrorText(m_error)));
  return false;
}

void TextFormWriter::Abandon() { m_file.Close(); }

}  // namespace vigil
