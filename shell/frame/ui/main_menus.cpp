/*
 * Builds the main window's menus and tool bar, the tray menu and the wider menu bar of document
 * windows. Texts are addressed by slot number, so a menu item and a tool for the same command can
 * share one. The document bar starts as a fresh main bar and is then edited in place, which ties
 * it to that bar's menu order. The file commands it adds reach the document framework through
 * handlers bound on the window's frame.
 */
#include "shell/frame/ui/main_menus.h"

#include "resources/string_table.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/menu_tip_text.h"
#include "shell/shell_strings.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/window.h>

#include <initializer_list>
#include <utility>

namespace vigil {

namespace {

// Marks a separator row, so no real command in a MenuEntry table may have the id 0.
constexpr int kSeparator = 0;

struct MenuEntry {
  int command;   // kSeparator for a separator
  int textSlot;  // IDS_MENU_ITEM_BASE + slot
};

// Makes plain items only. The caller owns the menu until a bar takes it.
wxMenu* BuildMenu(std::initializer_list<MenuEntry> entries) {
  auto* menu = new wxMenu;
  for (const MenuEntry& e : entries) {
    if (e.command == kSeparator) menu->AppendSeparator();
    else menu->Append(e.command, MenuItemText(e.textSlot));
  }
  return menu;
}

}  // namespace

wxString MenuItemText(int slot) { return LoadResString(IDS_MENU_ITEM_BASE + slot); }

// File must stay the first menu and help the last: BuildDocumentMenuBar takes menu 0 as file and
// inserts the window menu before the last one.
wxMenuBar* BuildMainMenuBar() {
  auto* bar = new wxMenuBar;
  bar->Append(BuildMenu({{ID_FILE_NEW_PLAN, 1},
                         {ID_FILE_OPEN_PLAN, 2},
                         {ID_FILE_ONE_DAY, 3},
                         {ID_FILE_MULTI_DAY, 4},
                         {ID_FILE_DAILY_REPORT, 5},
                         {ID_FILE_MONTHLY_REPORT, 6},
                         {ID_FILE_STATISTICS_REPORT, 7},
                         {ID_FILE_INSURANCE_REPORT, 8},
                         {ID_FILE_SUPERVISION_REPORT, 9},
                         {ID_FILE_SEARCH_REPORT, 10},
                         {kSeparator, 0},
                         {ID_FILE_PRINT_SETUP_CMD, 11},
                         {kSeparator, 0},
                         {ID_APP_EXIT_CMD, 12}}),
              LoadResString(IDS_MENU_FILE));
  // Built by hand because its first two items carry a check mark, which BuildMenu cannot make.
  auto* view = new wxMenu;
  view->AppendCheckItem(ID_VIEW_TOOLBAR_CMD, MenuItemText(13));
  view->AppendCheckItem(ID_VIEW_STATUS_BAR_CMD, MenuItemText(14));
  view->Append(ID_VIEW_GUESTS, MenuItemText(15));
  bar->Append(view, LoadResString(IDS_MENU_VIEW));
  bar->Append(BuildMenu({{ID_SET_PROJECT, 16},
                         {ID_SET_BACKUP, 17},
                         {ID_SET_OPERATION_RIGHTS, 18},
                         {kSeparator, 0},
                         {ID_SET_CARD_EDIT, 19},
                         {ID_SET_TIME_ZONE, 20},
                         {ID_SET_HOLIDAY, 21},
                         {ID_SET_DOOR_GROUP, 22},
                         {ID_SET_WORK_TIME, 23},
                         {ID_SET_DOOR_NAME, 24},
                         {kSeparator, 0},
                         {ID_SET_DOWNLOAD, 25},
                         {ID_SET_ACCESS_STATUS, 26},
                         {ID_SET_SYSTEM_PARAMETERS, 27},
                         {ID_SET_REPORT_TITLES, 28},
                         {kSeparator, 0},
                         {ID_SET_READER_CONTROL, 29},
                         {ID_SET_MONITOR_FORMAT, 30},
                         {ID_SET_CONTROLLER_NAMES, 31},
                         {ID_SET_IO_NAMES, 32},
                         {ID_SET_SALARY, 33},
                         {ID_SET_PICTURES, 34},
                         {ID_SET_PARKING_TIME, 35}}),
              LoadResString(IDS_MENU_SETTINGS));
  bar->Append(BuildMenu({{ID_APP_ABOUT_CMD, 36}, {ID_HELP_LOGIN_AGAIN, 37}, {ID_HELP_CHANGE_PASSWORD, 38}, {ID_WEB_SITE, 39}}),
              LoadResString(IDS_MENU_HELP));
  return bar;
}

wxMenuBar* BuildDocumentMenuBar(bool saves) {
  wxMenuBar* bar = BuildMainMenuBar();
  wxMenu* file = bar->GetMenu(0);
  size_t at = 0;
  // FindChildItem stores the position of the open command in `at`, here 1. Each ++at then puts the
  // next item behind the last one: close at 2, save at 3, save as at 4.
  if (file->FindChildItem(ID_FILE_OPEN_PLAN, &at)) {
    file->Insert(++at, ID_FILE_CLOSE_CMD, MenuItemText(40));
    if (saves) {
      file->Insert(++at, ID_FILE_SAVE_CMD, MenuItemText(41));
      file->Insert(++at, ID_FILE_SAVE_AS_CMD, MenuItemText(42));
    }
  }
  // Looked up anew because the insertions above moved it: from 11 to 12 with close alone, to 14
  // with the save items too. Print takes that position and preview the next, which pushes the
  // set-up command down by two.
  if (file->FindChildItem(ID_FILE_PRINT_SETUP_CMD, &at)) {
    file->Insert(at, ID_PRINT, MenuItemText(43));
    file->Insert(at + 1, ID_FILE_PRINT_PREVIEW, MenuItemText(44));
  }
  // The item keeps its id, so it still sends the same command as in the main bar.
  bar->SetLabel(ID_SET_WORK_TIME, MenuItemText(45));
  bar->Insert(1, BuildMenu({{ID_EDIT_UNDO, 47}, {kSeparator, 0}, {ID_EDIT_CUT, 48}, {ID_EDIT_COPY, 49},
                            {ID_EDIT_PASTE, 50}}),
              MenuItemText(46));
  // With the edit menu in, the bar holds five menus, so this inserts at 4 and help moves to 5.
  bar->Insert(bar->GetMenuCount() - 1,
              BuildMenu({{ID_WINDOW_NEW, 55}, {ID_WINDOW_CASCADE, 56}, {ID_WINDOW_TILE_HORZ, 57},
                         {ID_WINDOW_ARRANGE, 58}}),
              MenuItemText(54));
  return bar;
}

void RouteDocumentFileCommands(wxWindow& frame) {
  // The items carry ids of their own because the toolkit gives the framework's stock
  // ids its stock keys (Ctrl+W, Ctrl+S, Shift+Ctrl+S) when an item names none, and
  // Ctrl+S is the statistics report's.
  static const std::pair<int, int> kRoutes[] = {
      {ID_FILE_CLOSE_CMD, wxID_CLOSE}, {ID_FILE_SAVE_CMD, wxID_SAVE}, {ID_FILE_SAVE_AS_CMD, wxID_SAVEAS}};
  for (const auto& [own, framework] : kRoutes) {
    // Sends a second event under the framework's id through the same frame. The two ids of a route
    // must differ, or the handler would call itself without end.
    frame.Bind(wxEVT_MENU, [&frame, framework](wxCommandEvent&) {
      wxCommandEvent command(wxEVT_MENU, framework);
      command.SetEventObject(&frame);
      frame.ProcessWindowEvent(command);
    }, own);
    frame.Bind(wxEVT_UPDATE_UI, [&frame, framework](wxUpdateUIEvent& event) {
      wxUpdateUIEvent update(framework);
      update.SetEventObject(&frame);
      frame.ProcessWindowEvent(update);
      // The inner event has been handled by the time ProcessWindowEvent returns, so its answer can
      // be copied. If no handler set an enabled state, the menu item keeps the one it has.
      if (update.GetSetEnabled()) event.Enable(update.GetEnabled());
    }, own);
  }
}

void FillMainToolBar(wxToolBar* toolBar) {
  struct Tool {
    int command;
    wxArtID art;
    int textSlot;  // 0: no tip
  };
  // Tool bar 128 in its order; 0 is a separator. Commands without a menu item carry the
  // tip of their own string (the command's id: the status-bar prompt, a line end, the
  // tip), when they have one, and no tip otherwise.
  static const Tool kTools[] = {
      {ID_PRINT, wxART_PRINT, 0},
      {ID_HELP_LOGIN_AGAIN, wxART_GO_HOME, 37},
      {0, wxART_MISSING_IMAGE, 0},
      {ID_FILE_ONE_DAY, wxART_LIST_VIEW, 3},
      {ID_FILE_DAILY_REPORT, wxART_REPORT_VIEW, 5},
      {ID_REPORT_RECALCULATE, wxART_REPORT_VIEW, 0},
      {ID_FILE_MONTHLY_REPORT, wxART_REPORT_VIEW, 6},
      {ID_FILE_STATISTICS_REPORT, wxART_REPORT_VIEW, 7},
      {0, wxART_MISSING_IMAGE, 0},
      {ID_SET_CARD_EDIT, wxART_EDIT, 19},
      {ID_SET_DOOR_GROUP, wxART_FOLDER, 22},
      {ID_SET_DOOR_NAME, wxART_FOLDER_OPEN, 24},
      {ID_SET_TIME_ZONE, wxART_TIP, 20},
      {ID_SET_WORK_TIME, wxART_TIP, 23},
      {ID_SET_HOLIDAY, wxART_TIP, 21},
      {0, wxART_MISSING_IMAGE, 0},
      {ID_SET_PICTURES, wxART_NORMAL_FILE, 34},
      {ID_SET_DOWNLOAD, wxART_GO_DOWN, 25},
      {ID_SET_READER_CONTROL, wxART_EXECUTABLE_FILE, 29},
      {0, wxART_MISSING_IMAGE, 0},
      {ID_REPORT_PREVIOUS, wxART_FIND, 0},
      {ID_VIEW_PARAMETERS, wxART_HELP_SETTINGS, 0},
      {ID_REPORT_NEXT, wxART_FIND_AND_REPLACE, 0},
      {ID_SET_PARKING_TIME, wxART_WARNING, 35},
      {ID_PLAN_START_ANIMATION, wxART_INFORMATION, 0},
      {ID_CONNECT_SERVER, wxART_GO_FORWARD, 0},
      {ID_STOP_SCANNING, wxART_CROSS_MARK, 0},
      {ID_SET_LIFT_FLOORS, wxART_GO_UP, 0},
  };
  const wxSize size(32, 32);
  toolBar->SetToolBitmapSize(size);
  for (const Tool& t : kTools) {
    if (t.command == 0) {
      toolBar->AddSeparator();
      continue;
    }
    // A tool with a menu slot takes its tip from there and leaves `own` empty, so its long help is
    // empty too. With slot 0 the command id serves as the string id: the part before the first
    // line end becomes the long help and the rest the tip. Without a line end the whole text is
    // long help and the tip stays empty.
    const wxString own = t.textSlot ? wxString() : LoadResString(uint32_t(t.command));
    const wxString tip = t.textSlot ? MenuTipText(MenuItemText(t.textSlot)) : own.AfterFirst('\n');
    toolBar->AddTool(t.command, wxString(), wxArtProvider::GetBitmapBundle(t.art, wxART_TOOLBAR, size), tip);
    toolBar->SetToolLongHelp(t.command, own.BeforeFirst('\n'));
  }
  // Must follow the last AddTool, since added tools do not show until the bar is realized.
  toolBar->Realize();
}

// Makes a new menu at each call. About and exit use the main menu's ids and so send the same
// commands.
wxMenu* BuildTrayMenu() {
  auto* menu = new wxMenu;
  menu->Append(ID_APP_ABOUT_CMD, MenuItemText(36));
  menu->Append(ID_RUN_PROGRAM, LoadResString(IDS_TRAY_RUN));
  menu->Append(ID_APP_EXIT_CMD, LoadResString(IDS_TRAY_EXIT));
  return menu;
}

}  // namespace vigil
