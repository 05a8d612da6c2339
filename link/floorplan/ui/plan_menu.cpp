#include "link/floorplan/ui/plan_menu.h"

#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_menus.h"

#include <wx/menu.h>

namespace vigil {

wxMenuBar* BuildPlanMenuBar() {
  wxMenuBar* bar = BuildMainMenuBar();
  wxMenu* file = bar->GetMenu(0);
  size_t at = 0;
  if (file->FindChildItem(ID_FILE_OPEN_PLAN, &at)) {
    file->Insert(at + 1, wxID_CLOSE, wxString::FromUTF8("關閉(&C)"));
    file->Insert(at + 2, wxID_SAVE, wxString::FromUTF8("儲存檔案(&S)\tCtrl+S"));
    file->Insert(at + 3, wxID_SAVEAS, wxString::FromUTF8("另存新檔(&A)..."));
  }
  if (file->FindChildItem(ID_FILE_PRINT_SETUP_CMD, &at)) {
    file->Insert(at, kPlanPrintCommand, wxString::FromUTF8("列印(&P)...\tCtrl+P"));
    file->Insert(at + 1, kPlanPrintPreviewCommand, wxString::FromUTF8("預覽列印(&V)"));
  }
  // The document windows call the work-time command by its attendance name.
  bar->SetLabel(ID_SET_WORK_TIME, wxString::FromUTF8("考勤時間"));
  auto* edit = new wxMenu;
  edit->Append(kPlanPropertiesCommand, wxString::FromUTF8("圖檔內容"));
  edit->Append(kPlanClearAllCommand, wxString::FromUTF8("清除IO點"));
  edit->Append(kPopupPictureTableCommand, wxString::FromUTF8("編輯跳圖參數"));
  bar->Insert(1, edit, wxString::FromUTF8("編輯(&E)"));
  return bar;
}

}  // namespace vigil
