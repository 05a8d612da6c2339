#pragma once
// The program's scheduled worker: started with the main window, its punch export on a
// database connection of its own (in SQL mode), its card text jobs and the reload of
// the network table run on the UI thread, its failures shown there. The returned object
// stops and joins the worker when it goes, so the window that keeps it ends the worker
// before the record store goes.
#include <memory>

namespace vigil {

std::shared_ptr<void> StartProgramWorker();

}  // namespace vigil
