#pragma once
// Quoting of names and text for SQL statements that carry them in their text.
// Prefer parameters (sql_param.h) for values; these are for the places where the text
// itself must hold the value (names of databases, statements built for one dialect).
#include <wx/string.h>

namespace vigil {

// `name` with every backquote doubled, between backquotes (MariaDB).
wxString BacktickName(const wxString& name);
// [name] with every closing bracket doubled (SQL Server).
wxString BracketName(const wxString& name);

// 'text' for MariaDB with the apostrophe doubled; a text holding a backslash or a zero
// character as _utf8mb4 X'..' (its UTF-8 bytes), which reads the same whether or not
// the server runs with NO_BACKSLASH_ESCAPES.
wxString MariaTextLiteral(const wxString& text);
// 'text' or N'text' for SQL Server: the apostrophe doubled.
wxString MssqlTextLiteral(const wxString& text, bool national);

}  // namespace vigil
