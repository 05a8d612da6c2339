#pragma once
// What the plan windows take from the program: the point states' link, the point
// commands, the folders plans and pictures resolve in, and the main window. The
// program sets it once before the first plan opens; tests set their own.
#include "link/floorplan/plan_link.h"

#include <wx/string.h>

#include <functional>

class wxMDIParentFrame;
class wxMenuBar;

namespace vigil {

class PlanPointCommands;
class Profile;

struct PlanViewContext {
  PlanLink* link = nullptr;
  PlanPointCommands* commands = nullptr;  // none: objects take no commands
  Profile* profile = nullptr;             // "Settings"/"SKIP_JPG_FILE"
  // The data folder ("Files"/"Path") and the picture folder ("Files"/"PopGra"), each
  // ending in a path separator.
  std::function<wxString()> dataFolder;
  std::function<wxString()> pictureFolder;
  std::function<wxMDIParentFrame*()> parentFrame;
  // Whether the current operator may edit plans (the edit command's rule); none: no one.
  std::function<bool()> mayEditPlans;
  // The menu bar of a plan window; none: the window shows the main window's menus.
  std::function<wxMenuBar*()> menuBar;
  // Whether the help links of the editor point to the Chinese pages.
  bool chineseSystem = false;
};

void SetPlanViewContext(PlanViewContext context);
const PlanViewContext& GetPlanViewContext();

// `name` as a path: absolute names stay, others are taken in the data folder.
wxString ResolvePlanPath(const wxString& name);

}  // namespace vigil
