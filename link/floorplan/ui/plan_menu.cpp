#include "link/floorplan/ui/plan_menu.h"

#include "shell/frame/ui/main_menus.h"

#include <wx/menu.h>
#include <wx/string.h>

namespace vigil {

wxMenuBar* BuildPlanMenuBar() {
  wxMenuBar* bar = BuildDocumentMenuBar(true);
  wxMenu* edit = bar->GetMenu(1);
  edit->AppendSeparator();
  edit->Append(kPlanPropertiesCommand, MenuItemText(51));
  edit->Append(kPlanClearAllCommand, MenuItemText(52));
  edit->Append(kPopupPictureTableCommand, MenuItemText(53));
  return bar;
}

}  // namespace vigil
