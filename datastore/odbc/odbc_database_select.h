#pragma once
// Telling from a driver's diagnostics that the database a connection asks for does not
// exist on the server, as opposed to a refused login or a server out of reach.
#include <sql.h>

namespace vigil {

// Whether a diagnostic record of `handle` (of type `handleType`) carries the server's
// error for an unknown database: MariaDB 1049 ("Unknown database"), SQL Server 4060
// ("Cannot open database"). Either comes from the login, when the data source names
// the database, or from selecting it afterwards.
bool DiagnosticsTellUnknownDatabase(SQLSMALLINT handleType, SQLHANDLE handle);

}  // namespace vigil
