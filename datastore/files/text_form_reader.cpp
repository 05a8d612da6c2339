/*
 * Each entry point goes through the file twice: once as raw bytes, only to choose the code page,
 * and once as lines that CStdioFileEx decodes in that page. Both share ReadLines, which appends to
 * the caller's vector until the end or the first failure. The vector is emptied at the start but
 * not after a failure, so it can hold the lines before the bad one, and a caller must check the
 * result before using them.
 */
#include "datastore/files/text_form_reader.h"

#include "datastore/files/record_file.h"
#include "datastore/files/stdio_file_ex.h"
#include "platform/system_error.h"

#include <string>

namespace vigil {

namespace {

constexpr int kUtf8CodePage = 65001;

// `err` is set only when the result is false. An empty file succeeds with empty `bytes`, since
// nothing is read at length 0.
bool ReadAllBytes(const wxString& path, std::string& bytes, int& err) {
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) {
    err = file.Error();
    return false;
  }
  const int64_t length = file.Length();
  if (length < 0) {
    err = file.Error();
    return false;
  }
  bytes.assign(static_cast<size_t>(length), '\0');
  if (length > 0 && !file.ReadAt(0, bytes.data(), bytes.size())) {
    err = file.Error();
    return false;
  }
  return true;
}

bool IsUtf16(const std::string& bytes) {
  return bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE;
}

bool HasUtf8Mark(const std::string& bytes) {
  return bytes.size() >= 3 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB && uint8_t(bytes[2]) == 0xBF;
}

// Reads the lines of `path` with narrow text in `codePage`.
bool ReadLines(const wxString& path, int codePage, std::vector<wxString>& lines, TextFormError& error);

// The whole file, or false with `error` set.
bool ReadFileBytes(const wxString& path, std::string& bytes, TextFormError& error) {
  int err = 0;
  if (ReadAllBytes(path, bytes, err)) return true;
  error.Set(0, wxString::Format("%s: %s", path, SystemErrorText(err)));
  return false;
}

}  // namespace

bool ReadTextFormLines(const wxString& path, std::vector<wxString>& lines, TextFormError& error) {
  lines.clear();
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so a text with a lone E9
  // byte is read in page -1. Plain ASCII passes as UTF-8.
  const bool utf8 = !IsUtf16(bytes) && !bytes.empty() && !wxString::FromUTF8(bytes.data(), bytes.size()).empty();
  return ReadLines(path, utf8 ? kUtf8CodePage : -1, lines, error);
}

bool ReadTextFormLinesInCodePage(const wxString& path, int codePage, std::vector<wxString>& lines,
                                 TextFormError& error) {
  lines.clear();
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  // Only the mark overrides `codePage` here; the bytes C3 A9 without one are read in `codePage`,
  // though they are valid UTF-8.
  return ReadLines(path, HasUtf8Mark(bytes) ? kUtf8CodePage : codePage, lines, error);
}

namespace {

bool ReadLines(const wxString& path, int codePage, std::vector<wxString>& lines, TextFormError& error) {
  int err = 0;
  CStdioFileEx file;
  file.SetCodePage(codePage);
  if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText, &err)) {
    error.Set(0, wxString::Format("%s: %s", path, SystemErrorText(err)));
    return false;
  }
  wxString line;
  while (file.ReadString(line)) {
    if (line.length() > kTextFormMaxLineChars) {
      error.Set(int(lines.size()) + 1,
                wxString::Format("the line holds %zu characters, more than %zu", line.length(),
                                 kTextFormMaxLineChars));
      return false;
    }
    lines.push_back(line);
  }
  // ReadString ends the loop both at the end of the file and on a read failure; only LastError
  // tells them apart.
  if (file.LastError() != 0) {
    error.Set(int(lines.size()) + 1, SystemErrorText(file.LastError()));
    return false;
  }
  return true;
}

}  // namespace

}  // namespace vigil
