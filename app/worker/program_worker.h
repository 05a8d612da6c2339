#pragma once
// The program's scheduled worker: started with the main window, it runs its jobs on its
// own thread with a database connection of its own (in SQL mode): the punch export, the
// reload of the network table before the card text jobs, and the card text import and
// export. The main thread only takes over what they give: the reloaded table and the
// server's values, the name tables an import changed, the failures to show. (The name
// tables are read and stored on the main thread, which keeps the store's copies of
// them.) The returned object stops and joins the worker when it goes, so the window that
// keeps it ends the worker before the record store goes.
#include <wx/datetime.h>

#include <functional>
#include <memory>

namespace vigil {

// `clock` gives the local time of each pass; `networkReloaded`, when given, runs on the
// main thread after a reloaded table was put in place (to draw what shows it).
std::shared_ptr<void> StartProgramWorker(std::function<wxDateTime()> clock,
                                         std::function<void()> networkReloaded = {});

}  // namespace vigil
