#pragma once
// Reads a whole text form before anything is imported from it, so that a damaged file
// is refused as a whole. The encoding follows the file: UTF-16LE after the mark FF FE,
// UTF-8 when the bytes are valid UTF-8 (the exports write UTF-8, with or without a
// mark), otherwise the configured ANSI code page. A line longer than the line limit is
// refused. A last line without a line end (as many editors save a file) is a line: it
// runs to the end of the file.
#include "datastore/files/text_form_error.h"

#include <wx/string.h>

#include <vector>

namespace vigil {

constexpr size_t kTextFormMaxLineChars = 1023;

// All lines of `path` without their line ends. False with `error` set when the file
// cannot be read or holds an over-long line.
bool ReadTextFormLines(const wxString& path, std::vector<wxString>& lines, TextFormError& error);

// The same for a form whose writer chose the encoding: narrow text is read in
// `codePage` (as CStdioFileEx::SetCodePage takes it), unless the file begins with a
// UTF-8 mark (read as UTF-8) or FF FE (read as UTF-16LE).
bool ReadTextFormLinesInCodePage(const wxString& path, int codePage, std::vector<wxString>& lines,
                                 TextFormError& error);

}  // namespace vigil
