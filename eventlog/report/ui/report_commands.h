#pragma once
// The File-menu commands that open the event-log and report windows: one day's events,
// daily attendance, statistics, several days' events, search, supervision and
// insurance. Each sets the report mode of the window it opens and brings an open window
// of the same report to the front instead of opening another. The monthly command
// writes the month of every user of the range, one sheet each, into a workbook the
// operator names, computed without a window per user (the first ten users' monthly
// windows open and stay open).
#include <wx/string.h>

#include <functional>

class wxDocTemplate;
class wxEvtHandler;
class wxWindow;

namespace vigil {

class Profile;

struct ReportFileChoice {
  wxString extension;  // default extension, also the "*.ext" shown first
  wxString filter;     // the dialog's filter text
  wxString folder;     // the folder the dialog starts in
  wxString name;       // a file to save: the suggested name
  bool save = false;   // a file to save (an existing one is replaced after asking)
};

struct ReportCommandContext {
  wxDocTemplate* eventLog = nullptr;       // the template of the event-log windows
  std::function<void(int mode)> setReportMode;
  int dbMode = 0;                          // 1: events in "Eventlog"
  Profile* profile = nullptr;
  // The file the operator chose; empty when cancelled. Null: a file dialog.
  std::function<wxString(wxWindow* parent, const ReportFileChoice& choice)> chooseFile;
  wxWindow* dialogParent = nullptr;
  // The report options dialog; true when the operator confirmed it. Null: the options
  // dialog over the event views' record store.
  std::function<bool()> chooseOptions;
};

// Runs the report command `commandId` (the File-menu ids of one day, daily, monthly,
// statistics, several days, search, supervision and insurance); false for another id.
bool RunReportCommand(const ReportCommandContext& context, int commandId);

// Binds the eight commands on `handler` (the main window).
void BindReportCommands(wxEvtHandler& handler, ReportCommandContext context);

}  // namespace vigil
