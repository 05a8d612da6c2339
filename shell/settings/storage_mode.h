#pragma once
// The storage-mode choice of the About dialog: flat files (0), MariaDB (1) or Microsoft
// SQL Server (2), stored as "ODBC"/"DB_ENGINE" for the next start.
#include <wx/string.h>

namespace vigil {

class Profile;

// The dialog's first choice for the engine code of the connection: the mode it runs in
// (engine code 3 is MariaDB, as 1), files for a code that names no mode.
int StorageModeFromEngine(int engine);

// After the dialog: when the choice differs from the engine code (3 counting as
// MariaDB), stores it, beeps and
// tells the operator (in Traditional Chinese on a Chinese system) that it takes effect
// after a restart. True when the choice was stored, so the program should close.
bool ApplyStorageModeChoice(Profile& profile, int engine, int choice, bool chineseSystem);

// Data source names of the two SQL modes.
constexpr char kMariaDbDsn[] = "VigilServer";
constexpr char kMsSqlDsn[] = "VigilServerSQL";

}  // namespace vigil
