#pragma once
// The punch export in the program: the export semaphore that the main window creates,
// the live tail's immediate export, and the manual time-clock conversion command.
#include "datastore/records/event_record.h"

#include <wx/string.h>

#include <functional>

namespace vigil {

class CMainFrame;

// The name of the program's export semaphore: one per system user and settings file, as
// one program runs per settings file.
wxString ProgramPunchExportSemaphore();

// The live tail's callback: when "Settings"/"ATT_CHK_IMMTEXT" is 1 (read for every
// event) the record is exported at once. A punch that could not be exported is
// reported once; the next failure is reported again only after an export succeeded.
std::function<void(const EventRecord&, int year, int month, int day)> MakeLivePunchExport();

// Creates the export semaphore for the window's lifetime and binds the manual
// conversion command (ID_TIME_CLOCK_CONVERT).
void BindPunchExportCommands(CMainFrame& frame);

}  // namespace vigil
