#include "link/floorplan/ui/plan_menu.h"

#include "resources/string_table.h"
#include "shell/frame/ui/main_menus.h"

#include <wx/menu.h>
#include <wx/string.h>

namespace vigil {

namespace {

// The status-bar prompt of a command: its string's text before the line end.
wxString CommandPrompt(int command) { return LoadResString(uint32_t(command)).BeforeFirst('\n'); }

}  // namespace

wxMenuBar* BuildPlanMenuBar() {
  wxMenuBar* bar = BuildDocumentMenuBar(true);
  wxMenu* edit = bar->GetMenu(1);
  edit->AppendSeparator();
  edit->Append(kPlanPropertiesCommand, MenuItemText(51), CommandPrompt(kPlanPropertiesCommand));
  edit->Append(kPlanClearAllCommand, MenuItemText(52), CommandPrompt(kPlanClearAllCommand));
  edit->Append(kPopupPictureTableCommand, MenuItemText(53));
  return bar;
}

}  // namespace vigil
