#pragma once
// What the access-rule tool windows get from the program: the record store and its
// connection, the area names of the network table, whether the operator may change
// what the tool keeps, the help links, the window that receives the tool's close event,
// the file chooser (a file dialog in the data folder; tests answer it themselves), and
// for the tools that send to controllers the server link and the controller families.
#include "access/doorgroup/door_group_text.h"
#include "datastore/client_record_store.h"
#include "platform/current_value.h"
#include "widgets/save_path.h"

#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxSizer;
class wxWindow;

namespace vigil {

class CJsonClient;

struct ToolHelpLinks {
  wxString manual;
  wxString faq;      // empty: the tool has no FAQ page
  bool video = true;  // the video link opens the maker's playlist; false: it is disabled
};

struct FileChoice {
  bool save = false;        // a save dialog with an overwrite prompt, else an open dialog
  wxString defaultName;     // "AreaDoorName", "*.grp", ...
  wxString defaultExtension;
  wxString wildcard;        // "Door Group Text File(*.txt)|*.txt|Excel File(*.csv)|*.csv"
  // With `save`: the dialog is an open dialog (a new name may be typed), and the
  // overwrite question is asked all the same.
  bool openStyle = false;
  // With `save`: whether an extension the operator typed is kept or replaced by
  // `defaultExtension` in the file written.
  widgets::TypedExtension typed = widgets::TypedExtension::kKept;
};

// The chosen path, empty when the operator cancelled.
using ChooseFileFn = std::function<wxString(wxWindow* parent, const FileChoice& choice)>;

struct AccessToolContext {
  CClientRecordStore* store = nullptr;
  ZOdbcConnection* conn = nullptr;
  // Asked where a tool fills a list or writes a file with them, so a network table
  // loaded again shows its names.
  AreaNamesFn areaNames;
  // The operator's level reaches the tool's entry of the operation access table; read at
  // each use, since a login, a logout or the access table change it while a tool is open.
  CurrentValue<bool> canWrite = true;
  ToolHelpLinks help;
  // Receives the tool's close event; the receiver destroys the tool window.
  wxWindow* mainWindow = nullptr;
  ChooseFileFn chooseFile;
  // The server link, and the family of the controller at a node of an area (read from
  // the network table when asked).
  CJsonClient* link = nullptr;
  std::function<uint8_t(int area, int node)> controllerFamily;
};

// Asks the main window to destroy the tool: queues a `closedEvent` with the value 2
// (exit) to it. False when the tool has no main window and so closes itself.
bool PostToolClosed(const AccessToolContext& context, wxEventType closedEvent);

// A file dialog in the profile's "Files"/"Path" folder.
wxString ChooseFileInDataFolder(wxWindow* parent, const FileChoice& choice);
// The style of that dialog (wxFD_...). The question before replacing a file is not the
// dialog's: ChooseFileInDataFolder asks it of the name with its extension.
long FileDialogStyle(const FileChoice& choice);
// The extension a name takes with each file type of a save dialog: the first type's is
// `defaultExtension`, each other type's its own pattern's; a dialog without a default
// extension adds none.
std::vector<wxString> SaveExtensions(const FileChoice& choice);

// The "PDF", "FAQ" and "VIDEO" links, with the ids `firstId` to `firstId` + 2 (most tools:
// 2338 to 2340); the FAQ link of a tool without a FAQ page is disabled.
void AddHelpLinks(wxWindow* parent, wxSizer* sizer, const ToolHelpLinks& help, int firstId = 2338);

// "%02d.%03d  %s.%-20s" (`gap` blanks between the numbers and the area name) and back.
wxString DoorEntryText(int area, int door, const wxString& areaName, const wxString& name, int gap);
bool ParseDoorEntryText(const wxString& text, int& area, int& door);

}  // namespace vigil
