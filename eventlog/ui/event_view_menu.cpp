/*
 * Extends the common document menu bar for the event windows, taking every caption by number from
 * MenuItemText.
 */
#include "eventlog/ui/event_view_menu.h"

#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_menus.h"

#include <wx/menu.h>

namespace vigil {

namespace {

// These four numbers are repeated in msg_view.cpp, whose event table handles them; change both
// together.
constexpr int kFontCommand = 33016;
constexpr int kSaveListCommand = 33030;
constexpr int kConvertToTextCommand = 33034;
constexpr int kUserEventCommand = 33096;

}  // namespace

wxMenuBar* BuildEventViewMenuBar() {
  wxMenuBar* bar = BuildDocumentMenuBar(false);
  // Counted from 0, so tools goes in at 3; another menu order in BuildDocumentMenuBar would
  // misplace both.
  constexpr size_t kViewMenu = 2;  // after the file and edit menus
  wxMenu* view = bar->GetMenu(kViewMenu);
  view->AppendSeparator();
  view->Append(kFontCommand, MenuItemText(59));
  view->Append(ID_VIEW_PARAMETERS, MenuItemText(60));
  auto* tools = new wxMenu;
  tools->Append(kSaveListCommand, MenuItemText(62));
  tools->Append(kConvertToTextCommand, MenuItemText(63));
  tools->Append(ID_TIME_CLOCK_CONVERT, MenuItemText(64));
  tools->Append(ID_SET_CARD_TEXT_FORMAT, MenuItemText(65));
  tools->Append(kUserEventCommand, MenuItemText(66));
  bar->Insert(kViewMenu + 1, tools, MenuItemText(61));
  return bar;
}

}  // namespace vigil
