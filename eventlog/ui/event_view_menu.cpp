#include "eventlog/ui/event_view_menu.h"

#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_menus.h"

#include <wx/menu.h>

namespace vigil {

namespace {

constexpr int kFontCommand = 33016;
constexpr int kSaveListCommand = 33030;
constexpr int kConvertToTextCommand = 33034;
constexpr int kUserEventCommand = 33096;

}  // namespace

wxMenuBar* BuildEventViewMenuBar() {
  wxMenuBar* bar = BuildMainMenuBar();
  wxMenu* file = bar->GetMenu(0);
  size_t at = 0;
  if (file->FindChildItem(ID_FILE_OPEN_PLAN, &at))
    file->Insert(at + 1, wxID_CLOSE, wxString::FromUTF8("關閉(&C)"));
  if (file->FindChildItem(ID_FILE_PRINT_SETUP_CMD, &at)) {
    file->Insert(at, ID_PRINT, wxString::FromUTF8("列印(&P)...\tCtrl+P"));
    file->Insert(at + 1, ID_FILE_PRINT_PREVIEW, wxString::FromUTF8("預覽列印(&V)"));
  }
  if (wxMenu* view = bar->GetMenu(1)) {
    view->AppendSeparator();
    view->Append(kFontCommand, wxString::FromUTF8("字型(&F)..."));
    view->Append(ID_VIEW_PARAMETERS, wxString::FromUTF8("檢視參數(&V)..."));
  }
  // The document windows call the work-time command by its attendance name.
  bar->SetLabel(ID_SET_WORK_TIME, wxString::FromUTF8("考勤時間"));
  auto* tools = new wxMenu;
  tools->Append(kSaveListCommand, wxString::FromUTF8("存成文字檔"));
  tools->Append(kConvertToTextCommand, wxString::FromUTF8("轉換文字檔(&T)"));
  tools->Append(ID_TIME_CLOCK_CONVERT, wxString::FromUTF8("轉成卡鐘格式"));
  tools->Append(ID_SET_CARD_TEXT_FORMAT, wxString::FromUTF8("卡片匯出入格式"));
  tools->Append(kUserEventCommand, wxString::FromUTF8("人員刷卡狀況"));
  bar->Insert(2, tools, wxString::FromUTF8("工具(&T)"));
  return bar;
}

}  // namespace vigil
