#pragma once
// The program's scheduled worker: started with the main window, it runs its jobs on its
// own thread with a database connection of its own (in SQL mode): the punch export, and
// the card text import and export, each after a reload of the network table. The main
// thread only takes over what they give: the reloaded table and the server's values, the
// name tables an import changed, the failures to show; it does so once no dialog or other
// wait of its own is under way, as the code below such a wait holds the table and the
// windows. (The name tables are read and
// stored on the main thread, which keeps the store's copies of them.) While the user and
// card editor is open, a card text job runs through it instead, on the main thread: with
// the editor's name tables and download ticks, and the editor then shows what the job
// stored (its start loaded the network table: no reload). The returned object stops and
// joins the worker when it goes, so the window that keeps it ends the worker before the
// record store goes.
//
// A box the pass raises (a controller's Retry/Cancel box of the import's download) is
// shown by the main thread and holds the pass until the operator answers it.
//
// The program's close waits for the pass under way (Finish): an import of the card text
// file that has begun stores all it brought, its users, door sets and the department and
// duty names, before the program ends; a box of the pass not yet answered is answered
// Cancel by the close.
#include <wx/datetime.h>

#include <functional>
#include <memory>

namespace vigil {

class CCardEdit;
class CMainFrame;

// On the main thread: the user and card editor when it is open, else null.
using OpenCardEditor = std::function<CCardEdit*()>;

class ProgramWorker {
 public:
  virtual ~ProgramWorker() = default;
  // On the main thread: ends the worker after the pass under way, running on this
  // thread what the pass asks of it (the name tables, a failure to show) meanwhile,
  // with the windows drawn and no input taken. No pass begins afterwards.
  virtual void Finish() = 0;
};

// `clock` gives the local time of each pass; `networkReloaded`, when given, runs on the
// main thread after a reloaded table was put in place (to draw what shows it);
// `openEditor`, when given, tells of an open user and card editor.
std::shared_ptr<ProgramWorker> StartProgramWorker(std::function<wxDateTime()> clock,
                                                  std::function<void()> networkReloaded = {},
                                                  OpenCardEditor openEditor = {});

// The worker of `frame`: kept as long as the window, finished when the window closes.
// A reloaded network table is drawn on the floor plans.
void RunProgramWorkerWithWindow(CMainFrame& frame, std::function<wxDateTime()> clock,
                                OpenCardEditor openEditor = {});

}  // namespace vigil
