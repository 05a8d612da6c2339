#pragma once
// The program's scheduled worker: started with the main window, its punch export on a
// database connection of its own (in SQL mode), its card text jobs and the reload of
// the network table run on the UI thread, its failures shown there. The returned object
// stops and joins the worker when it goes, so the window that keeps it ends the worker
// before the record store goes.
#include <wx/datetime.h>

#include <functional>
#include <memory>

namespace vigil {

// `clock` gives the local time of each pass.
std::shared_ptr<void> StartProgramWorker(std::function<wxDateTime()> clock);

}  // namespace vigil
