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

// 'text' for MariaDB: the apostrophe doubled, the backslash doubled (the server's
// default mode reads backslash escapes), a zero character written as \0.
wxString MariaTextLiteral(const wxString& text);
// 'text' or N'text' for SQL Server: the apostrophe doubled.
wxString MssqlTextLiteral(const wxString& text, bool national);

}  // namespace vigil
