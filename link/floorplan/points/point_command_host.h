#pragma once
// What a floor-plan point command needs besides the server link: the sounds and the one
// message it gives, and the window actions of jump and tool-button objects. The plan
// view supplies them; tests record them.
#include <wx/string.h>

namespace vigil {

class CJsonClient;
struct AreaNodeTable;

enum class PointSound {
  Success,       // a short high beep
  FloorRelease,  // a longer high beep: a family-22 floor was released
  Failure,       // a long low beep, a pause and a lower one
};

class PointFeedback {
 public:
  virtual ~PointFeedback() = default;
  virtual void Sound(PointSound sound) = 0;
  // "No Support !" for a relay command the controller does not have; why an intercom
  // flag file could not be changed.
  virtual void Message(const wxString& text) = 0;
};

class PlanWindowActions {
 public:
  virtual ~PlanWindowActions() = default;
  // Opens the plan file `path` (or brings its window to the front when it is open).
  virtual void OpenPlan(const wxString& path) = 0;
  // Runs a command of the main window's menu.
  virtual void RunMainCommand(int commandId) = 0;
};

struct PointCommandContext {
  CJsonClient& link;
  AreaNodeTable& table;     // the table that `link` fills and sends from
  wxString user;            // the operator, named in JSON requests
  wxString intercomFolder;  // the server's event folder, ending in "/"
  PointFeedback& feedback;
  PlanWindowActions& windows;
};

}  // namespace vigil
