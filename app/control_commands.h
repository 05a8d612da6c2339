#pragma once
// The main window's commands of controller control and monitoring: reader control
// (33060) and the I/O controllers' names and control (33091), each a modal dialog
// without a parent, the parking time (33097; its menu entry is never enabled), and the
// guests inside (33093), a single modeless window that a second command brings to the
// front and that goes with the main window.
#include <wx/string.h>

#include <functional>
#include <memory>

#include "link/control/reader_control.h"

class wxFrame;

namespace vigil {

class CJsonClient;
class Profile;
struct AreaNodeTable;

// What the dialogs work with.
struct DirectControlContext {
  std::function<CJsonClient&()> link;
  std::function<AreaNodeTable&()> table;
  DoorNameSource doorName;
  OperatorEventWriter writeEvent;
  std::function<wxString()> dataFolder;           // where the I/O names and guest files are
  std::function<wxString(int address)> userName;  // a user's name; empty when unreadable
  std::function<Profile&()> profile;
};

// The program's context: its server link and network table, the record store's door
// and user names, the logged-in operator's events and the profile's data folder.
DirectControlContext ProgramDirectControlContext();

// The returned object is to be kept exactly as long as `frame`: when it goes, it
// destroys the open guest monitor.
[[nodiscard]] std::shared_ptr<void> BindControlCommands(wxFrame& frame, DirectControlContext context);

}  // namespace vigil
