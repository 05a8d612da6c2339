#pragma once
// The client's 25 SQL tables with their columns in both dialects, in creation order,
// and the CREATE TABLE statements built from them.
#include <wx/string.h>

#include <vector>

namespace vigil {

struct SchemaColumn {
  wxString name;
  wxString maria;         // MariaDB type and clauses
  wxString mssql;         // SQL Server type and clauses
  wxString comment;       // MariaDB column comment, empty for none
  bool mariaQuoted = true;  // the MariaDB statement writes the name in backquotes
};

struct SchemaTable {
  wxString name;
  std::vector<SchemaColumn> columns;
  std::vector<wxString> mariaTail;  // index and key clauses after the columns
  std::vector<wxString> mssqlTail;
  wxString mariaVersion;  // table comment, empty for none
  wxString mssqlVersion;  // "Ver_x" property, empty for none
};

// All tables in creation order.
const std::vector<SchemaTable>& SchemaTables();
// The table of this name (exact spelling); null when it is not one of the client's.
const SchemaTable* FindSchemaTable(const wxString& name);

// Tables created together: a family is created as a whole when its key table is
// missing. MariaDB keeps the weekly and monthly duty tables in the duty-name family;
// SQL Server creates each alone.
struct SchemaFamily {
  wxString key;
  std::vector<const SchemaTable*> members;
};
std::vector<SchemaFamily> SchemaFamilies(bool dutyTablesWithNames);

// The column of this name in `table` (exact spelling); null when it has none.
const SchemaColumn* FindSchemaColumn(const SchemaTable& table, const wxString& column);
// The width in characters of a text type of fixed width: 30 for "nchar(30)", 16 for
// "VARCHAR(16)"; 0 for every other type ("NVARCHAR(max)", numbers, dates, binaries).
size_t TextTypeWidth(const wxString& type);

// Tables of older clients, dropped when found.
const std::vector<wxString>& ObsoleteTables();

// Whether `names` holds `table`, compared as a whole name without regard to case.
bool NameListed(const std::vector<wxString>& names, const wxString& table);

wxString MariaCreateTable(const SchemaTable& table);
wxString MssqlCreateTable(const SchemaTable& table);

}  // namespace vigil
