/*
 * Builds the scratch database, then creates its event table straight away.
 */
#include "scratch_db.h"

#include "tools/vigilserver-sim/server/eventlog_table.h"

namespace vigil::test {

ShellScratchDb::ShellScratchDb() : ScratchDatabase(wxString(), "vshell_") { Exec(sim::kEventlogTableSql); }

}  // namespace vigil::test
