// The main window's command vocabulary as the operator meets it: the entries of the
// menus, the tool bar and the tray menu, greyed by the operator's rights and level,
// each one opening its window or running its action, and the single windows brought
// to the front by a second command.
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/stockitem.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

// The plan window's headers come before X11's, whose macros (Success, None) would clash.
#include "link/floorplan/ui/client_doc.h"
#include "link/floorplan/ui/client_view.h"
#include "link/floorplan/ui/dlg_edit_pic.h"
#include "link/floorplan/ui/plan_commands.h"
#include "link/floorplan/ui/plan_menu.h"
#include "link/floorplan/ui/plan_view_context.h"
#include "link/floorplan/points/point_commands.h"
#include "link/floorplan/ui/plan_window_actions.h"
// The dialogs whose help links are checked, for the same reason.
#include "access/antipassback/ui/card_anti_dialog.h"
#include "access/lift/ui/user_floor_area_dialog.h"
#include "attendance/export/ui/time_att_para_dialog.h"
#include "link/control/ui/reader_control_dialog.h"
#include "link/floorplan/points/ui/io_name_dialog.h"
#include "shell/backup/ui/backup_dialog.h"
#include "shell/frame/ui/about_dialog.h"
#include "shell/login/ui/access_dialog.h"
#include "shell/login/ui/password_dialog.h"
#include "shell/settings/language_id.h"
#include "shell/settings/ui/card_text_dialog.h"
#include "shell/settings/ui/system_para_dialog.h"

#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/textentry.h>
#include <wx/tooltip.h>

#include <dlfcn.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "access/doorgroup/door_group_editor.h"
#include "access/doorname/door_name_editor.h"
#include "access/holiday/holiday_editor.h"
#include "access/timezone/time_zone_editor.h"
#include "access/user/editor/ui/card_edit.h"
#include "app/floor_plan_registration.h"
#include "app/server_link.h"
#include "attendance/worktime/ui/work_time_editor.h"
#include "app/tool_commands.h"
#include "end_every_dialog.h"
#include "fake_program.h"
#include "eventlog/report/ui/msg_view_sel.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_menu.h"
#include "eventlog/ui/event_view_context.h"
#include "file_print_factory.h"
#include "link/area_node_table.h"
#include "link/camera/ui/picture_frame.h"
#include "platform/desktop_open.h"
#include "platform/profile.h"
#include "resources/string_entry.h"
#include "resources/string_table.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/command_rights.h"
#include "shell/frame/ui/help_commands.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/frame/ui/main_menus.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/frame/ui/tray_icon.h"
#include "shell/login/login_accounts.h"
#include "sim_process.h"
#include "stderr_capture.h"
#include "test_support.h"
#include "wired_main_window.h"
#include "widgets/keep_drawn.h"
#include "link/link_wait.h"

namespace vigil {
namespace {

void Dispatch() { test::DispatchWaiting(); }

// Dispatches events until `done` holds or ten seconds have passed; whether it holds.
bool DispatchUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    wxMilliSleep(10);
    Dispatch();
  }
  return done();
}

void CollectMenu(const wxMenu& menu, std::vector<int>& ids) {
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) continue;
    if (item->GetSubMenu()) CollectMenu(*item->GetSubMenu(), ids);
    else ids.push_back(item->GetId());
  }
}

std::vector<int> MenuBarCommands(const wxMenuBar& bar) {
  std::vector<int> ids;
  for (size_t i = 0; i < bar.GetMenuCount(); ++i) CollectMenu(*bar.GetMenu(i), ids);
  return ids;
}

std::vector<int> ToolBarCommands(const wxToolBar& bar) {
  std::vector<int> ids;
  for (size_t i = 0; i < bar.GetToolsCount(); ++i) {
    const wxToolBarToolBase* tool = bar.GetToolByPos(int(i));
    if (!tool->IsSeparator()) ids.push_back(tool->GetId());
  }
  return ids;
}

// Every command of the menu bar, the tool bar and the tray menu, each once.
std::vector<int> AllBarCommands(CMainFrame& frame) {
  std::vector<int> ids = MenuBarCommands(*frame.GetMenuBar());
  for (int id : ToolBarCommands(*frame.GetToolBar())) ids.push_back(id);
  std::unique_ptr<wxMenu> tray(BuildTrayMenu());
  CollectMenu(*tray, ids);
  std::vector<int> unique;
  std::set<int> seen;
  for (int id : ids)
    if (seen.insert(id).second) unique.push_back(id);
  return unique;
}

// A command that a document window runs (printing) or that its view decides.
bool IsDocumentWindowCommand(int id) {
  const CommandRightsRule* rule = FindCommandRule(id);
  return rule && (rule->kind == CommandRightsRule::Kind::kDocumentWindow ||
                  rule->kind == CommandRightsRule::Kind::kDecidedByItsView);
}

// Whether the main window's bars show `command` enabled: the update goes to the frame,
// which hands it to the active document window first.
bool EnabledOnTheBars(wxWindow& frame, int command) {
  wxUpdateUIEvent update(command);
  update.SetEventObject(&frame);
  frame.ProcessWindowEvent(update);
  return !update.GetSetEnabled() || update.GetEnabled();
}

// A window shown at the top level of the X server, with its title (empty for menus,
// which carry none).
struct TopWindow {
  Window window = 0;
  std::string title;
};

// The windows the X server shows at the top level, topmost first (a bare X server has no
// window manager: the program's windows are the root's own children, in stacking order).
std::vector<TopWindow> ViewableTopWindowsTopFirst() {
  Display* display = wxGetX11Display();
  XSync(display, False);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<TopWindow> shown;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return shown;
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  for (unsigned i = count; i-- > 0;) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    TopWindow top{children[i], {}};
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], name, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success && data) {
      top.title.assign(reinterpret_cast<const char*>(data), items);
      XFree(data);
    }
    shown.push_back(std::move(top));
  }
  if (children) XFree(children);
  return shown;
}

// The titled top-level windows on the screen, by title, topmost first.
std::vector<std::string> ShownTitlesTopFirst() {
  std::vector<std::string> titles;
  for (const TopWindow& top : ViewableTopWindowsTopFirst())
    if (!top.title.empty()) titles.push_back(top.title);
  return titles;
}

// Gives the keyboard to the shown top-level window titled `title` (a bare X server has
// no window manager to do it); false when there is none.
bool FocusWindowTitled(const std::string& title) {
  for (const TopWindow& top : ViewableTopWindowsTopFirst()) {
    if (top.title != title) continue;
    Display* display = wxGetX11Display();
    XSetInputFocus(display, top.window, RevertToParent, CurrentTime);
    XSync(display, False);
    return true;
  }
  return false;
}

// The screen pixels under `window` (and whatever is shown over it, such as an open
// menu), read from the X server.
wxBitmap Capture(const wxWindow& window) {
  Display* display = wxGetX11Display();
  XSync(display, False);
  const wxRect rect = window.GetScreenRect();
  wxImage image(rect.width, rect.height);
  XImage* pixels = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, unsigned(rect.width),
                             unsigned(rect.height), AllPlanes, ZPixmap);
  if (!pixels) return wxBitmap(image, 24);
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    return static_cast<unsigned char>((pixel & mask) >> std::countr_zero(mask));
  };
  for (int y = 0; y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(pixels, x, y);
      image.SetRGB(x, y, channel(pixel, pixels->red_mask), channel(pixel, pixels->green_mask),
                   channel(pixel, pixels->blue_mask));
    }
  XDestroyImage(pixels);
  return wxBitmap(image, 24);
}

// How many windows the X server shows at the top level, menus (which carry no title)
// included.
size_t ViewableTopWindows() { return ViewableTopWindowsTopFirst().size(); }

// Lets the window draw, then saves what the screen shows under it as the screenshot
// `name` in the build's screenshot folder.
void SaveScreenshotOf(wxWindow& window, const std::string& name) {
  for (int round = 0; round < 10; ++round) {
    wxMilliSleep(20);
    Dispatch();
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const char* binary = std::getenv("VIGIL_BINARY_DIR");
  const wxString folder = wxString::FromUTF8(binary ? binary : ".") + "/screenshots";
  wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
  EXPECT_TRUE(Capture(window).ConvertToImage().SaveFile(folder + "/" + wxString::FromUTF8(name) + ".png",
                                                        wxBITMAP_TYPE_PNG));
}

// A main window of the program with its menus, tool bar and tools' commands, the
// stand-in server behind its link, and operator 0 logged in with rights bit 0 only at
// level 0 under the default access table (every 4-byte entry 00 0A 14 3F).
class MainWindowCommands : public test::WiredMainWindow {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(CreateMainWindow(0x01)); }

  bool Run(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    return m_frame->GetEventHandler()->ProcessEvent(command);
  }

  // The template of the one-day event lists, shown in this window over the program's
  // store; `day` becomes the path of an empty day file (2026/03/02) in the data folder.
  wxDocTemplate* EventListsOfAnEmptyDay(std::string& day) {
    day = m_dir.File("data/20260302.msg");
    test::WriteFileBytes(day, "");
    EventViewContext context;
    context.store = &theApp();
    context.reportMode = [] { return 0; };
    context.parentFrame = [this]() -> wxMDIParentFrame* { return m_frame; };
    SetEventViewContext(std::move(context));
    return CreateEventLogTemplate(m_manager);
  }
};

// Asks the shown top-level window titled `title` to close, as a window manager does for
// its title bar's close button; false when there is none.
bool AskToCloseWindowTitled(const std::string& title) {
  for (const TopWindow& top : ViewableTopWindowsTopFirst()) {
    if (top.title != title) continue;
    Display* display = wxGetX11Display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = top.window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, top.window, False, NoEventMask, &event) != 0;
    XSync(display, False);
    return sent;
  }
  return false;
}

// How many pixels of two pictures of one place differ.
int DifferingPixels(const wxImage& a, const wxImage& b) {
  if (a.GetSize() != b.GetSize()) return a.GetWidth() * a.GetHeight() + 1;
  int differing = 0;
  for (int i = 0; i < a.GetWidth() * a.GetHeight() * 3; i += 3)
    differing += std::memcmp(a.GetData() + i, b.GetData() + i, 3) != 0;
  return differing;
}

TEST_F(MainWindowCommands, AccessControlOperatorAtLevelZeroSeesTheOtherCommandsGreyed) {
  // Greyed for this operator in file mode, logged in, with no document window open;
  // every other entry is enabled.
  const std::set<int> greyed = {
      ID_FILE_DAILY_REPORT, ID_FILE_MONTHLY_REPORT, ID_FILE_STATISTICS_REPORT,
      ID_FILE_INSURANCE_REPORT, ID_SET_PROJECT, ID_SET_BACKUP, ID_SET_OPERATION_RIGHTS,
      ID_SET_WORK_TIME, ID_SET_REPORT_TITLES, ID_SET_SALARY, ID_SET_PARKING_TIME,
      ID_APP_EXIT_CMD, ID_STOP_SCANNING, ID_SET_MONITOR_FORMAT, ID_PRINT, ID_REPORT_RECALCULATE,
      ID_REPORT_PREVIOUS, ID_REPORT_NEXT, ID_PLAN_START_ANIMATION};
  BindToolCommands(*m_frame);
  m_frame->Show();
  m_frame->DoMenuUpdates();
  m_frame->GetToolBar()->UpdateWindowUI();
  Dispatch();

  const std::vector<int> menu = MenuBarCommands(*m_frame->GetMenuBar());
  for (int id : {ID_SET_CARD_EDIT, ID_SET_TIME_ZONE, ID_SET_DOOR_GROUP, ID_SET_DOOR_NAME, ID_SET_HOLIDAY,
                 ID_SET_DOWNLOAD, ID_SET_READER_CONTROL, ID_SET_SALARY, ID_FILE_DAILY_REPORT})
    ASSERT_NE(std::find(menu.begin(), menu.end(), id), menu.end()) << id;
  for (int id : menu)
    EXPECT_EQ(m_frame->GetMenuBar()->IsEnabled(id), greyed.count(id) == 0) << "menu entry " << id;
  for (int id : ToolBarCommands(*m_frame->GetToolBar()))
    EXPECT_EQ(m_frame->GetToolBar()->GetToolEnabled(id), greyed.count(id) == 0) << "tool " << id;

  // The tool bar shows the greyed buttons.
  m_frame->Refresh();
  SaveScreenshotOf(*m_frame, "main_window_access_control_operator");

  // The File and Settings menus as the operator opens them from the keyboard (F10, then
  // two steps to the right), with their greyed entries.
  ASSERT_TRUE(FocusWindowTitled(m_frame->GetTitle().utf8_string()));
  Dispatch();
  wxUIActionSimulator keyboard;
  const size_t closed = ViewableTopWindows();
  ASSERT_TRUE(keyboard.Char(WXK_F10));
  ASSERT_TRUE(DispatchUntil([closed] { return ViewableTopWindows() > closed; })) << "the File menu did not open";
  SaveScreenshotOf(*m_frame, "main_window_access_control_operator_file_menu");
  ASSERT_TRUE(keyboard.Char(WXK_RIGHT));
  ASSERT_TRUE(keyboard.Char(WXK_RIGHT));
  SaveScreenshotOf(*m_frame, "main_window_access_control_operator_settings_menu");
  ASSERT_TRUE(keyboard.Char(WXK_ESCAPE));
  ASSERT_TRUE(keyboard.Char(WXK_ESCAPE));
  EXPECT_TRUE(DispatchUntil([closed] { return ViewableTopWindows() <= closed; })) << "the menu did not close";

  // An operator with every right sees them enabled at once, the document windows'
  // commands and the never-enabled parking time apart.
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  m_frame->DoMenuUpdates();
  EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(ID_SET_SALARY));
  EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(ID_FILE_DAILY_REPORT));
  EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(ID_SET_PARKING_TIME));
  EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(ID_SET_MONITOR_FORMAT));
}

// The tool bar's tips are the texts of the commands' menu items without the mnemonic
// and the accelerator that the menu shows.
TEST_F(MainWindowCommands, ToolTipsShowNoMnemonic) {
  wxToolBar& bar = *m_frame->GetToolBar();
  const std::pair<int, const char*> tips[] = {
      {ID_HELP_LOGIN_AGAIN, "重新登錄"},        {ID_FILE_ONE_DAY, "單日訊息..."},
      {ID_FILE_DAILY_REPORT, "日報表"},          {ID_FILE_MONTHLY_REPORT, "月報表"},
      {ID_FILE_STATISTICS_REPORT, "統計報表"},  {ID_SET_CARD_EDIT, "卡片編輯"}};
  for (const auto& [id, tip] : tips) EXPECT_EQ(bar.GetToolShortHelp(id).utf8_string(), tip) << id;
  for (int id : ToolBarCommands(bar)) EXPECT_EQ(bar.GetToolShortHelp(id).Find('&'), wxNOT_FOUND) << id;

  // The log-in-again tip as the operator sees it: the mouse goes along the bar until it
  // rests on that button (the toolkit tells which tool the mouse entered).
  m_frame->Show();
  m_frame->GetToolBar()->UpdateWindowUI();
  Dispatch();
  ASSERT_TRUE(FocusWindowTitled(m_frame->GetTitle().utf8_string()));
  int entered = wxID_NONE;
  const auto onEnter = [&entered](wxCommandEvent& event) {
    entered = event.GetSelection();
    event.Skip();
  };
  bar.Bind(wxEVT_TOOL_ENTER, onEnter);
  const size_t shown = ViewableTopWindows();
  wxUIActionSimulator mouse;
  const wxSize size = bar.GetClientSize();
  for (int x = 2; x < size.x && entered != ID_HELP_LOGIN_AGAIN; x += 6) {
    mouse.MouseMove(bar.ClientToScreen(wxPoint(x, size.y / 2)));
    Dispatch();
  }
  bar.Unbind(wxEVT_TOOL_ENTER, onEnter);
  // The picture is for the eye; whether the tip came up in time decides nothing.
  if (entered == ID_HELP_LOGIN_AGAIN) DispatchUntil([shown] { return ViewableTopWindows() > shown; });
  SaveScreenshotOf(*m_frame, "main_window_tool_tip");
  mouse.MouseMove(m_frame->GetScreenRect().GetBottomRight() + wxPoint(20, 20));
  Dispatch();
}

// The animation button has no menu item: its tip and its status-bar prompt are those of
// its own string, and the prompt shows while the mouse is on the button.
TEST_F(MainWindowCommands, AnimationButtonCarriesItsTipAndPrompt) {
  wxToolBar& bar = *m_frame->GetToolBar();
  EXPECT_EQ(bar.GetToolShortHelp(ID_PLAN_START_ANIMATION).utf8_string(), "啟動動畫");
  EXPECT_EQ(bar.GetToolLongHelp(ID_PLAN_START_ANIMATION).utf8_string(), "啟動動畫");
  wxStatusBar* status = m_frame->GetStatusBar();
  ASSERT_NE(status, nullptr);
  const wxString ready = status->GetStatusText(0);
  bar.OnMouseEnter(ID_PLAN_START_ANIMATION);  // as the toolkit reports the mouse on the button
  EXPECT_EQ(status->GetStatusText(0).utf8_string(), "啟動動畫");
  bar.OnMouseEnter(wxID_ANY);  // the mouse left the bar
  EXPECT_EQ(status->GetStatusText(0), ready);
}

// The exit command, in the main menu and in the tray menu (whose updates the tray icon
// hands to the main window), is greyed while an operator is logged in and enabled once
// he is logged out; the tray's run command stays enabled.
TEST_F(MainWindowCommands, ExitOnlyWhileLoggedOutInTheMenuAndTheTrayMenu) {
  CXTTrayIconEx tray(*m_frame, {});
  std::unique_ptr<wxMenu> trayMenu(BuildTrayMenu());
  for (const bool loggedIn : {true, false}) {
    SCOPED_TRACE(loggedIn);
    g_login.m_bLoggedIn = loggedIn ? 1 : 0;
    m_frame->DoMenuUpdates();
    trayMenu->UpdateUI(&tray);
    EXPECT_EQ(m_frame->GetMenuBar()->IsEnabled(ID_APP_EXIT_CMD), !loggedIn);
    EXPECT_EQ(trayMenu->IsEnabled(ID_APP_EXIT_CMD), !loggedIn);
    EXPECT_TRUE(trayMenu->IsEnabled(ID_RUN_PROGRAM));
    EXPECT_TRUE(trayMenu->IsEnabled(ID_APP_ABOUT_CMD));
  }
}

// The work-time command is "上班時段" in the main window's menu and "考勤時間" in the
// menus of the plan and event windows.
TEST(DocumentWindowMenus, NameTheWorkTimeCommandByItsAttendanceName) {
  const std::pair<const char*, std::function<wxMenuBar*()>> bars[] = {
      {"上班時段", &BuildMainMenuBar}, {"考勤時間", &BuildPlanMenuBar}, {"考勤時間", &BuildEventViewMenuBar}};
  for (const auto& [label, build] : bars) {
    std::unique_ptr<wxMenuBar> bar(build());
    EXPECT_EQ(bar->GetLabel(ID_SET_WORK_TIME).utf8_string(), label);
  }
}

// One key, one command: no two items of a bar take the same key, and Ctrl+S stays the
// statistics report's in the plan window too, whose save takes no key. An item that
// names no key of its own still takes the toolkit's stock key when its id is one of the
// toolkit's stock ids.
TEST(DocumentWindowMenus, NoKeyNamesTwoCommands) {
  for (const auto& build : {&BuildMainMenuBar, &BuildPlanMenuBar, &BuildEventViewMenuBar}) {
    std::unique_ptr<wxMenuBar> bar(build());
    std::map<wxString, int> commandOfKey;
    std::function<void(const wxMenu&)> collect = [&](const wxMenu& menu) {
      for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->GetSubMenu()) collect(*item->GetSubMenu());
        std::unique_ptr<wxAcceleratorEntry> key(item->GetAccel());
        if (!key && wxGetStockGtkID(item->GetId())) {
          const wxAcceleratorEntry stock = wxGetStockAccelerator(item->GetId());
          if (stock.IsOk()) key = std::make_unique<wxAcceleratorEntry>(stock);
        }
        if (!key) continue;
        const auto [at, added] = commandOfKey.emplace(key->ToString(), item->GetId());
        EXPECT_TRUE(added) << key->ToString() << ": " << at->second << " and " << item->GetId();
      }
    };
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) collect(*bar->GetMenu(i));
    EXPECT_EQ(commandOfKey["Ctrl+S"], 33023);
  }
  std::unique_ptr<wxMenuBar> plan(BuildPlanMenuBar());
  ASSERT_NE(plan->FindItem(57603), nullptr);
}

// The document windows' edit menu (undo, cut, copy, paste, then a plan's properties,
// clear-all and pop-up picture table) and window menu (new window, cascade, tile,
// arrange icons), in a plan window and in an event window.
TEST(DocumentWindowMenus, CarryTheEditAndWindowMenus) {
  const std::vector<int> windowMenu = {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE};
  const std::vector<int> editMenu = {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
  std::vector<int> planEdit = editMenu;
  planEdit.insert(planEdit.end(), {kPlanPropertiesCommand, kPlanClearAllCommand, kPopupPictureTableCommand});
  const std::pair<std::function<wxMenuBar*()>, std::vector<int>> bars[] = {{&BuildPlanMenuBar, planEdit},
                                                                           {&BuildEventViewMenuBar, editMenu}};
  for (const auto& [build, edit] : bars) {
    std::unique_ptr<wxMenuBar> bar(build());
    std::vector<int> ids;
    CollectMenu(*bar->GetMenu(1), ids);
    EXPECT_EQ(ids, edit);
    ids.clear();
    CollectMenu(*bar->GetMenu(bar->GetMenuCount() - 2), ids);
    EXPECT_EQ(ids, windowMenu);
  }
}

// The addresses of the hyperlinks inside `window` that the operator can follow (a
// disabled link hands out nothing), each with the title of the window that shows it.
void CollectLinkAddresses(wxWindow& window, const std::string& title, std::map<std::string, std::string>& links) {
  if (auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(&window); link && link->IsThisEnabled())
    links[link->GetURL().utf8_string()] = title;
  for (wxWindow* child : window.GetChildren()) CollectLinkAddresses(*child, title, links);
}

// True when `address` holds nothing that an opener could read otherwise: ASCII letters
// and digits, "-._~", the delimiters ":/?&=", and "%" only before two hex digits.
bool IsPercentEncoded(const std::string& address) {
  for (size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    if (std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~:/?&=").find(c) != std::string_view::npos)
      continue;
    if (c != '%' || i + 2 >= address.size() || !std::isxdigit(static_cast<unsigned char>(address[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(address[i + 2])))
      return false;
  }
  return true;
}

// What a command changed: a modal dialog shown, a window opened, a bar shown or hidden,
// the server scan stopped, the network table loaded from the server.
struct Observed {
  size_t dialogs = 0;
  std::set<wxWindow*> windows;
  bool toolBar = false;
  bool statusBar = false;
  int pollingStopped = 0;
  int family = 0;  // of node 1 in area 0
  bool operator==(const Observed&) const = default;
};

TEST_F(MainWindowCommands, EveryCommandOfTheBarsOpensItsWindowOrRunsItsAction) {
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  // Every help link of the dialogs and windows the commands open, by its address.
  std::map<std::string, std::string> links;
  test::EndEveryDialog dialogs([&links](wxDialog* dialog) {
    CollectLinkAddresses(*dialog, dialog->GetTitle().utf8_string(), links);
    return dialog->GetTitle().utf8_string();
  });
  const auto observe = [&] {
    Observed now;
    now.dialogs = dialogs.opened.size();
    for (wxWindow* window : wxTopLevelWindows)
      if (window->IsShown() && !window->IsBeingDeleted()) now.windows.insert(window);
    now.toolBar = m_frame->GetToolBar()->IsShown();
    now.statusBar = m_frame->GetStatusBar()->IsShown();
    now.pollingStopped = theServerLink().m_linkState.m_bPollingStopped;
    now.family = m_table->area[0].NetFamily[1];
    return now;
  };
  // Run by tests of their own: the event-log and report windows (with the event-log
  // template, tests/eventlog/report), the floor plans (with the plan template), the web
  // site (with a stand-in for the desktop's handler), the connect command (with the
  // server address dialog, tests/shell) and the exit, which ends the window.
  const std::set<int> ownTests = {ID_FILE_NEW_PLAN, ID_FILE_OPEN_PLAN, ID_FILE_ONE_DAY,
                                  ID_FILE_MULTI_DAY, ID_FILE_DAILY_REPORT, ID_FILE_MONTHLY_REPORT,
                                  ID_FILE_STATISTICS_REPORT, ID_FILE_INSURANCE_REPORT,
                                  ID_FILE_SUPERVISION_REPORT, ID_FILE_SEARCH_REPORT, ID_WEB_SITE,
                                  ID_CONNECT_SERVER, ID_APP_EXIT_CMD};
  // The print set-up shows the toolkit's own page set-up dialog, which the hook ends.
  test::FilePrinting printing(m_dir.Path());

  for (int id : AllBarCommands(*m_frame)) {
    // Not run here: the exit ends the window (below), the web site would start the
    // desktop's own handler.
    if (id == ID_APP_EXIT_CMD || id == ID_WEB_SITE) continue;
    m_table->area[0].NetFamily[1] = 0;
    const Observed before = observe();
    if (!EnabledOnTheBars(*m_frame, id)) {
      // Greyed even for this operator: a document window's command with no such window
      // open, the parking time (its dialog opens for an over-stay event), the stop of the
      // scan in file mode.
      EXPECT_TRUE(IsDocumentWindowCommand(id) || id == ID_SET_PARKING_TIME || id == ID_STOP_SCANNING) << id;
      continue;
    }
    EXPECT_TRUE(Run(id)) << "command " << id << " has no handler";
    Dispatch();
    if (!ownTests.count(id)) {
      EXPECT_FALSE(observe() == before) << "command " << id << " did nothing";
    }
    for (wxWindow* window : wxTopLevelWindows) CollectLinkAddresses(*window, window->GetLabel().utf8_string(), links);
  }
  // The addresses go to the desktop's opener as they are: a manual's name with blanks
  // must arrive percent-encoded.
  size_t manuals = 0;
  for (const auto& [address, title] : links) {
    EXPECT_TRUE(IsPercentEncoded(address)) << address << " in " << title;
    if (address.find("%20") != std::string::npos && address.ends_with(".pdf")) ++manuals;
  }
  EXPECT_GE(manuals, 5u) << "too few manual links seen to speak for the windows";
  // In database mode the scan stops.
  theApp().m_bDbMode = 1;
  EXPECT_TRUE(Run(ID_STOP_SCANNING));
  EXPECT_EQ(theServerLink().m_linkState.m_bPollingStopped, 1);
  theApp().m_bDbMode = 0;
  // The exit command closes the main window.
  wxWeakRef<CMainFrame> frame(m_frame);
  g_login.m_bLoggedIn = 0;
  EXPECT_TRUE(Run(ID_APP_EXIT_CMD));
  Dispatch();
  EXPECT_FALSE(frame);
  if (!frame) m_frame = nullptr;
}

// With a floor plan in front, the commands that only an event or report window runs (the
// recalculation, previous and next, the door report's set-up) are greyed on the main
// window's bars, as nothing would run them; printing stays, the plan prints. The view
// parameters open the report options dialog from the main window, with or without a
// plan in front.
TEST_F(MainWindowCommands, PlanInFrontGreysTheReportWindowsCommands) {
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  m_frame->Show();
  Dispatch();
  const int reportCommands[] = {ID_REPORT_RECALCULATE, ID_REPORT_PREVIOUS, ID_REPORT_NEXT, ID_SET_MONITOR_FORMAT};
  test::EndEveryDialog dialogs([](wxDialog* dialog) {
    return std::string(dynamic_cast<CMsgViewSel*>(dialog) ? "report options" : "other");
  });
  EXPECT_FALSE(EnabledOnTheBars(*m_frame, ID_PRINT));
  EXPECT_TRUE(EnabledOnTheBars(*m_frame, ID_VIEW_PARAMETERS));
  EXPECT_TRUE(Run(ID_VIEW_PARAMETERS));
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"report options"});

  PlanViewContext context;
  context.parentFrame = [this]() -> wxMDIParentFrame* { return m_frame; };
  SetPlanViewContext(std::move(context));
  auto* plans = new wxDocTemplate(&m_manager, "Floor plane layout", "*.pic", wxEmptyString, "pic", "CClientDoc",
                                  "CClientView", CLASSINFO(CClientDoc), CLASSINFO(CClientView));
  NewFloorPlan(*plans);
  ASSERT_TRUE(DispatchUntil([this] { return m_frame->GetActiveChild() != nullptr; }));
  for (int id : reportCommands) EXPECT_FALSE(EnabledOnTheBars(*m_frame, id)) << id;
  EXPECT_TRUE(EnabledOnTheBars(*m_frame, ID_PRINT));
  EXPECT_TRUE(Run(ID_VIEW_PARAMETERS));
  EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"report options", "report options"}));
  m_manager.CloseDocuments(true);
  Dispatch();
  SetPlanViewContext({});
}

// Ends every save dialog at once, keeping the file types and the name it offered.
class SaveDialogSeen : public wxModalDialogHook {
 public:
  SaveDialogSeen() { Register(); }
  ~SaveDialogSeen() override { Unregister(); }
  std::vector<std::string> wildcards, names;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
      wildcards.push_back(files->GetWildcard().utf8_string());
      names.push_back(files->GetFilename().utf8_string());
    }
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

// A new plan is named as the program names its plans: "VigilClient" and the number of
// the new plans made so far, on its document and its tab; its save dialog offers that
// name and the plan files as "Picture" files.
TEST_F(MainWindowCommands, NewPlansTakeTheProgramsNameForPlansWithTheirNumber) {
  CClientApp& app = theApp();
  // The plans' pictures and pop-up table in the data folder, as the start-up sets them.
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(m_dir.File("data") + "/"));
  wxDocTemplate* const programPlans = app.m_pPicDocTemplate;
  app.m_pPicDocTemplate = MakeFloorPlanTemplate(m_manager);
  // The plans open in this test's main window.
  PlanViewContext context = GetPlanViewContext();
  context.parentFrame = [this]() -> wxMDIParentFrame* { return m_frame; };
  SetPlanViewContext(std::move(context));
  BindFloorPlanCommands(*m_frame);
  m_frame->Show();
  Dispatch();

  EXPECT_TRUE(Run(ID_FILE_NEW_PLAN));
  EXPECT_TRUE(Run(ID_FILE_NEW_PLAN));
  std::vector<std::string> titles, tabs;
  for (wxDocument* doc : m_manager.GetDocumentsVector()) {
    titles.push_back(doc->GetUserReadableName().utf8_string());
    wxWindow* tab = doc->GetFirstView() ? doc->GetFirstView()->GetFrame() : nullptr;
    tabs.push_back(tab ? tab->GetLabel().utf8_string() : std::string());
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"VigilClient1", "VigilClient2"}));
  EXPECT_EQ(tabs, titles);
  SaveScreenshotOf(*m_frame, "main_window_new_plans");

  if (!m_manager.GetDocumentsVector().empty()) {
    SaveDialogSeen seen;
    EXPECT_FALSE(m_manager.GetDocumentsVector().front()->SaveAs());
    EXPECT_EQ(seen.names, std::vector<std::string>{"VigilClient1"});
    ASSERT_EQ(seen.wildcards.size(), 1u);
    EXPECT_EQ(seen.wildcards[0].rfind("Picture (*.pic)|*.pic", 0), 0u) << seen.wildcards[0];
  }
  m_manager.CloseDocuments(true);
  Dispatch();
  app.m_pPicDocTemplate = programPlans;
  SetPlanViewContext({});
}

// A view of a floor-plan document that counts the requests to draw its background anew.
class CountingPlanView : public wxView {
 public:
  static int updates;
  void OnDraw(wxDC*) override {}
  void OnUpdate(wxView*, wxObject*) override { ++updates; }

 private:
  wxDECLARE_DYNAMIC_CLASS(CountingPlanView);
};
int CountingPlanView::updates = 0;
wxIMPLEMENT_DYNAMIC_CLASS(CountingPlanView, wxView);

class PlainPlanDoc : public wxDocument {
  wxDECLARE_DYNAMIC_CLASS(PlainPlanDoc);
};
wxIMPLEMENT_DYNAMIC_CLASS(PlainPlanDoc, wxDocument);

// A move or a resize of the main window has the open floor plans draw their background
// anew.
TEST_F(MainWindowCommands, MovingOrResizingTheWindowRedrawsTheFloorPlans) {
  auto* plans = new wxDocTemplate(&m_manager, "Floor plane layout", "*.pic", wxEmptyString, "pic", "PlanDoc",
                                  "CountingPlanView", CLASSINFO(PlainPlanDoc), CLASSINFO(CountingPlanView));
  wxDocTemplate* const program = theApp().m_pPicDocTemplate;
  theApp().m_pPicDocTemplate = plans;
  ASSERT_NE(plans->CreateDocument(wxEmptyString, wxDOC_NEW | wxDOC_SILENT), nullptr);
  m_frame->SetSize(wxRect(20, 20, 800, 500));
  m_frame->Show();
  ASSERT_TRUE(DispatchUntil([this] { return m_frame->IsShownOnScreen(); }));
  Dispatch();
  const struct {
    const char* what;
    wxRect rect;
  } changes[] = {{"moved", wxRect(60, 40, 800, 500)}, {"resized", wxRect(60, 40, 700, 450)}};
  for (const auto& change : changes) {
    CountingPlanView::updates = 0;
    m_frame->SetSize(change.rect);
    EXPECT_TRUE(DispatchUntil([] { return CountingPlanView::updates > 0; })) << change.what;
  }
  m_manager.CloseDocuments(true);
  theApp().m_pPicDocTemplate = program;
  Dispatch();
}

// With a one-day event list in front, the plan's animation is greyed on the main
// window's bars (no plan would run it), and so is the daily report's recalculation,
// which the list's view decides; printing and the list's neighbouring day stay.
TEST_F(MainWindowCommands, EventListInFrontGreysThePlansAnimation) {
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  m_frame->Show();
  Dispatch();
  std::string day;
  wxDocTemplate* events = EventListsOfAnEmptyDay(day);
  ASSERT_NE(events->CreateDocument(wxString::FromUTF8(day), wxDOC_SILENT), nullptr);
  ASSERT_TRUE(DispatchUntil([this] { return m_frame->GetActiveChild() != nullptr; }));
  EXPECT_FALSE(EnabledOnTheBars(*m_frame, ID_PLAN_START_ANIMATION));
  EXPECT_FALSE(EnabledOnTheBars(*m_frame, ID_REPORT_RECALCULATE));
  EXPECT_TRUE(EnabledOnTheBars(*m_frame, ID_PRINT));
  EXPECT_TRUE(EnabledOnTheBars(*m_frame, ID_REPORT_NEXT));
  m_manager.CloseDocuments(true);
  Dispatch();
  SetEventViewContext({});
}

// Opens the menu `steps` to the right of the File menu of the active window from the
// keyboard (F10, then the arrow keys), saves the screen under the main window as the
// screenshot `name`, and closes the menu again.
void ScreenshotOfMenu(CMainFrame& frame, int steps, const std::string& name) {
  ASSERT_TRUE(FocusWindowTitled(frame.GetTitle().utf8_string()));
  Dispatch();
  wxUIActionSimulator keyboard;
  const size_t closed = ViewableTopWindows();
  ASSERT_TRUE(keyboard.Char(WXK_F10));
  ASSERT_TRUE(DispatchUntil([closed] { return ViewableTopWindows() > closed; })) << "no menu opened";
  for (int step = 0; step < steps; ++step) ASSERT_TRUE(keyboard.Char(WXK_RIGHT));
  SaveScreenshotOf(frame, name);
  ASSERT_TRUE(keyboard.Char(WXK_ESCAPE));
  ASSERT_TRUE(keyboard.Char(WXK_ESCAPE));
  EXPECT_TRUE(DispatchUntil([closed] { return ViewableTopWindows() <= closed; })) << "the menu did not close";
}

// On the tabbed document area the window menu's new window shows the active plan or
// event list once more, in a window of its own; cascade, tile and arrange icons have
// nothing to arrange among tabs and are greyed, as are undo, cut, copy and paste, which
// neither a plan nor a list offers. The edit and window menus as the operator sees them.
TEST_F(MainWindowCommands, NewWindowShowsTheDocumentAgainAndWhatTabsCannotDoIsGreyed) {
  ASSERT_TRUE(wxMDIParentFrame::IsTDI()) << "these cases are those of a tabbed document area";
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  m_frame->Show();
  Dispatch();
  const int greyed[] = {ID_EDIT_UNDO,      ID_EDIT_CUT,         ID_EDIT_COPY,     ID_EDIT_PASTE,
                        ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE};
  // Without a document window there is nothing to show again.
  EXPECT_FALSE(EnabledOnTheBars(*m_frame, ID_WINDOW_NEW));

  PlanViewContext planContext;
  planContext.parentFrame = [this]() -> wxMDIParentFrame* { return m_frame; };
  planContext.menuBar = &BuildPlanMenuBar;
  SetPlanViewContext(std::move(planContext));
  auto* plans = new wxDocTemplate(&m_manager, "Floor plane layout", "*.pic", wxEmptyString, "pic", "CClientDoc",
                                  "CClientView", CLASSINFO(CClientDoc), CLASSINFO(CClientView));
  NewFloorPlan(*plans);
  ASSERT_TRUE(DispatchUntil([this] { return m_frame->GetActiveChild() != nullptr; }));
  wxDocument* plan = m_manager.GetCurrentDocument();
  ASSERT_NE(plan, nullptr);
  for (int id : greyed) EXPECT_FALSE(EnabledOnTheBars(*m_frame, id)) << id;
  EXPECT_TRUE(EnabledOnTheBars(*m_frame, ID_WINDOW_NEW));
  // The plan window's menus: file, edit, view, settings, window, help.
  ScreenshotOfMenu(*m_frame, 1, "plan_window_edit_menu");
  ScreenshotOfMenu(*m_frame, 4, "plan_window_window_menu");

  wxMDIChildFrame* firstPlanWindow = m_frame->GetActiveChild();
  EXPECT_TRUE(Run(ID_WINDOW_NEW));
  ASSERT_TRUE(DispatchUntil([plan] { return plan->GetViewsVector().size() == 2; }));
  EXPECT_TRUE(DispatchUntil([&] { return m_frame->GetActiveChild() != firstPlanWindow; }))
      << "the new window is not in front";

  std::string day;
  wxDocTemplate* events = EventListsOfAnEmptyDay(day);
  wxDocument* list = events->CreateDocument(wxString::FromUTF8(day), wxDOC_SILENT);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(DispatchUntil([&] { return m_manager.GetCurrentDocument() == list; }));
  for (int id : greyed) EXPECT_FALSE(EnabledOnTheBars(*m_frame, id)) << id;
  // The event window's menus: file, edit, view, tools, settings, window, help.
  ScreenshotOfMenu(*m_frame, 5, "event_window_window_menu");
  EXPECT_TRUE(Run(ID_WINDOW_NEW));
  ASSERT_TRUE(DispatchUntil([list] { return list->GetViewsVector().size() == 2; }));
  EXPECT_EQ(plan->GetViewsVector().size(), 2u);

  m_manager.CloseDocuments(true);
  Dispatch();
  SetEventViewContext({});
  SetPlanViewContext({});
}

// The main window's one-second tick writes the status bar's panes. When it comes right
// after a tab was added to the document area (an opening that took longer than the rest
// of the second, so that the tick is due before the toolkit lays the window out), it
// draws nothing ahead of that layout: the toolkit would draw the tab row, from the third
// tab on, before the new tab has a size and warn of a part drawn at a negative size. The
// clock still shows the new time.
TEST_F(MainWindowCommands, AClockTickRightAfterATabIsAddedDrawsNothingBeforeTheLayout) {
  ASSERT_TRUE(wxMDIParentFrame::IsTDI()) << "the case of a tabbed document area";
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  m_frame->Show();
  Dispatch();
  std::string day;
  wxDocTemplate* events = EventListsOfAnEmptyDay(day);
  wxDocument* list = events->CreateDocument(wxString::FromUTF8(day), wxDOC_SILENT);
  ASSERT_NE(list, nullptr);
  // Shows the list in one more tab, with `between` run before the window is laid out;
  // whether the new tab came to its size in the document area (no longer the size it
  // was made with).
  const auto openTab = [&](const std::function<void()>& between) {
    const size_t tabs = list->GetViewsVector().size();
    EXPECT_TRUE(Run(ID_WINDOW_NEW));
    if (list->GetViewsVector().size() != tabs + 1) return false;
    wxWindow* tab = list->GetViewsVector().back()->GetFrame();
    const wxSize madeWith = tab->GetSize();
    between();
    const bool laidOut = DispatchUntil([tab, madeWith] { return tab->GetSize() != madeWith; });
    Dispatch();
    return laidOut;
  };
  ASSERT_TRUE(openTab([] {}));

  wxStatusBar* bar = m_frame->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  const int clockPane = bar->GetFieldsCount() - 1;
  for (int tab = 3; tab <= 4; ++tab) {
    SCOPED_TRACE(tab);
    // The clock shows a time of before the opening: the tick has a new time to write.
    bar->SetStatusText("00:00:00", clockPane);
    test::StderrCapture said(m_dir.File("stderr.txt"));
    ASSERT_TRUE(openTab([this] {
      wxTimer clock(m_frame);
      wxTimerEvent tick(clock);
      m_frame->ProcessWindowEvent(tick);
    }));
    const std::string text = said.Text();
    EXPECT_EQ(text.find("negative dimensions"), std::string::npos) << text;
    EXPECT_NE(bar->GetStatusText(clockPane), "00:00:00");
  }
  SaveScreenshotOf(*m_frame, "main_window_list_tabs_after_a_tick");

  m_manager.CloseDocuments(true);
  Dispatch();
  SetEventViewContext({});
}

TEST_F(MainWindowCommands, SecondCommandBringsTheSingleWindowToTheFront) {
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  m_frame->Show();
  Dispatch();
  const int single[] = {ID_SET_CARD_EDIT, ID_SET_TIME_ZONE, ID_SET_HOLIDAY, ID_SET_DOOR_GROUP,
                        ID_SET_WORK_TIME, ID_SET_DOOR_NAME, ID_SET_SALARY, ID_VIEW_GUESTS,
                        ID_SET_PICTURES};
  // Each command opens its window; it comes out on top.
  std::map<int, std::string> titles;
  for (int id : single) {
    const std::vector<std::string> before = ShownTitlesTopFirst();
    ASSERT_TRUE(Run(id)) << id;
    Dispatch();
    const std::vector<std::string> after = ShownTitlesTopFirst();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(std::count(before.begin(), before.end(), after.front()), 0) << "command " << id << " opened no window";
    titles[id] = after.front();
  }
  // A second command opens no second window and brings the first to the front.
  for (int id : {ID_SET_DOOR_NAME, ID_SET_CARD_EDIT, ID_SET_PICTURES, ID_SET_HOLIDAY, ID_VIEW_GUESTS,
                 ID_SET_WORK_TIME, ID_SET_SALARY, ID_SET_TIME_ZONE, ID_SET_DOOR_GROUP}) {
    const size_t shown = ShownTitlesTopFirst().size();
    ASSERT_TRUE(Run(id)) << id;
    Dispatch();
    const std::vector<std::string> now = ShownTitlesTopFirst();
    EXPECT_EQ(now.size(), shown) << id;
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(now.front(), titles[id]) << "command " << id;
  }
}

// A plan's tool buttons (the user editor, door names, door groups, time zones, holidays,
// download, view parameters) run only what the bars show enabled: an operator with the
// attendance right alone gets the view parameters and none of the access tools.
TEST_F(MainWindowCommands, PlanToolButtonsRunOnlyTheCommandsTheOperatorMayUse) {
  g_login.SetAccount(0, "desk", "desk", 63, 0x02);
  BindToolCommands(*m_frame);
  m_frame->Show();
  Dispatch();
  test::EndEveryDialog dialogs([](wxDialog* dialog) {
    return std::string(dynamic_cast<CMsgViewSel*>(dialog) ? "report options" : "other");
  });
  PlanWindows plans([] { return static_cast<wxDocTemplate*>(nullptr); }, [this]() -> wxWindow* { return m_frame; });
  for (int subKind = 0; subKind < 6; ++subKind) {
    plans.RunMainCommand(ToolButtonCommand(subKind));
    Dispatch();
    EXPECT_EQ(wxTopLevelWindows.size(), 1u) << subKind;
    EXPECT_TRUE(dialogs.opened.empty()) << subKind;
  }
  plans.RunMainCommand(ToolButtonCommand(6));
  EXPECT_TRUE(DispatchUntil([&dialogs] { return !dialogs.opened.empty(); }));
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"report options"});
  // With the access-control right the user editor opens.
  g_login.SetAccount(0, "desk", "desk", 0, 0x01);
  plans.RunMainCommand(ToolButtonCommand(0));
  EXPECT_TRUE(DispatchUntil([] { return wxTopLevelWindows.size() == 2; }));
}

// A window that carries a single tool's title while it is not the window the command
// opened (here a plain frame) keeps the tool from opening, and the command brings
// nothing to the front: the windows on the screen and their order stay as they were.
TEST_F(MainWindowCommands, WindowWithAToolsTitleKeepsTheToolFromOpening) {
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  m_frame->Show();
  Dispatch();
  struct TitledTool {
    int command;
    uint32_t title;  // string-table id
  };
  const TitledTool tools[] = {{ID_SET_CARD_EDIT, 10290}, {ID_SET_DOOR_NAME, 10289}, {ID_SET_TIME_ZONE, 10291},
                              {ID_SET_WORK_TIME, 10292}, {ID_SET_HOLIDAY, 10293},   {ID_SET_DOOR_GROUP, 10294},
                              {ID_SET_SALARY, 10299},    {ID_VIEW_GUESTS, 10363}};
  for (const TitledTool& tool : tools) {
    SCOPED_TRACE(tool.command);
    auto* namesake = new wxFrame(nullptr, wxID_ANY, LoadResString(tool.title), wxPoint(40, 40), wxSize(300, 200));
    namesake->Show();
    Dispatch();
    m_frame->Raise();
    Dispatch();
    const std::vector<std::string> before = ShownTitlesTopFirst();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.front(), m_frame->GetTitle().utf8_string());
    EXPECT_TRUE(Run(tool.command));
    Dispatch();
    EXPECT_EQ(ShownTitlesTopFirst(), before);
    EXPECT_EQ(wxTopLevelWindows.size(), 2u);
    namesake->Destroy();
    Dispatch();
  }
}

// The modeless tool windows go with the main window, each destroyed before the window
// it reports to: none is left on the screen, and none is left to be deleted later.
TEST_F(MainWindowCommands, ToolWindowsGoWithTheMainWindow) {
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  m_frame->Show();
  Dispatch();
  const int tools[] = {ID_SET_CARD_EDIT, ID_SET_TIME_ZONE, ID_SET_HOLIDAY, ID_SET_DOOR_GROUP, ID_SET_WORK_TIME,
                       ID_SET_DOOR_NAME, ID_SET_SALARY, ID_VIEW_GUESTS, ID_SET_PICTURES};
  for (int id : tools) ASSERT_TRUE(Run(id)) << id;
  Dispatch();
  std::vector<wxWeakRef<wxWindow>> opened;
  for (wxWindow* window : wxTopLevelWindows)
    if (window != m_frame) opened.emplace_back(window);
  ASSERT_EQ(opened.size(), std::size(tools));

  m_frame->Destroy();
  m_frame = nullptr;
  Dispatch();
  for (const wxWeakRef<wxWindow>& window : opened)
    EXPECT_FALSE(window) << "a window titled \"" << window->GetLabel() << "\" outlived the main window";
  EXPECT_TRUE(wxTopLevelWindows.empty());
  EXPECT_TRUE(ShownTitlesTopFirst().empty());
}

// The four help commands, and F1 and Shift+F1 on the main window, open the client's
// manual with the desktop's handler (xdg-open, here a stand-in that reports its
// arguments).
TEST_F(MainWindowCommands, HelpCommandsAndKeysOpenTheClientsManual) {
  widgets::test::FakeProgram xdgOpen("xdg-open");
  const std::string manual = ClientManualUrl().utf8_string();
  EXPECT_NE(manual.find("/VigilClientSQL_Installation%20and%20Execution-"), std::string::npos) << manual;
  for (int id : {ID_HELP_FINDER_CMD, ID_HELP_CMD, ID_CONTEXT_HELP_CMD, ID_DEFAULT_HELP_CMD}) {
    EXPECT_TRUE(Run(id)) << id;
    EXPECT_EQ(xdgOpen.WaitForArguments(), manual + "\n") << id;
  }
  EXPECT_TRUE(m_messages.Texts().empty());

  // The keys, typed on the main window: the X server gives it the keyboard, GTK its
  // document area.
  std::vector<int> commands;
  for (int id : {ID_HELP_CMD, ID_CONTEXT_HELP_CMD})
    m_frame->Bind(wxEVT_MENU, [&commands](wxCommandEvent& event) {
      commands.push_back(event.GetId());
      event.Skip();
    }, id);
  m_frame->Show();
  Dispatch();
  ASSERT_TRUE(FocusWindowTitled(m_frame->GetTitle().utf8_string()));
  m_frame->GetClientWindow()->SetFocus();
  Dispatch();
  wxUIActionSimulator keyboard;
  const auto typed = [&](int modifiers) {
    const size_t before = commands.size();
    EXPECT_TRUE(keyboard.Char(WXK_F1, modifiers));
    return DispatchUntil([&] { return commands.size() > before; }) ? commands.back() : 0;
  };
  EXPECT_EQ(typed(wxMOD_NONE), ID_HELP_CMD);
  EXPECT_EQ(xdgOpen.WaitForArguments(), manual + "\n");
  EXPECT_EQ(typed(wxMOD_SHIFT), ID_CONTEXT_HELP_CMD);
  EXPECT_EQ(xdgOpen.WaitForArguments(), manual + "\n");

  // A desktop without a handler: the operator is told which address did not open.
  {
    widgets::test::PathOverride noHandler(m_dir.File("data"));
    EXPECT_TRUE(Run(ID_DEFAULT_HELP_CMD));
  }
  ASSERT_TRUE(DispatchUntil([this] { return !m_messages.Texts().empty(); }));
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find(manual), std::string::npos) << m_messages.Texts()[0];
}

// The addresses of the maker's manuals and FAQ reach the desktop's handler (xdg-open,
// here a stand-in that reports its arguments) percent-encoded, each part of the path on
// its own: a blank, a letter outside ASCII, '#', '%', '/', '?', '&', and the characters
// that an address may never hold raw ('[', ']', '^', '\\', '`') in a manual's name stay
// part of that name.
TEST_F(MainWindowCommands, MakerAddressesReachTheDesktopHandlerPercentEncoded) {
  widgets::test::FakeProgram xdgOpen("xdg-open");
  constexpr char kEnglish[] = "https://download.vigilclient.example/EN/download/manual/";
  constexpr char kChinese[] = "https://download.vigilclient.example/TW/download/manual/";
  const struct {
    const char* stem;
    bool chinese;
    std::string address;
  } cases[] = {
      {"VigilClientSQL_User Card Edit", false, kEnglish + std::string("VigilClientSQL_User%20Card%20Edit-en.pdf")},
      {"VigilClientSQL_門禁 設定", true,
       kChinese + std::string("VigilClientSQL_%E9%96%80%E7%A6%81%20%E8%A8%AD%E5%AE%9A-tw.pdf")},
      {"Doors #2", false, kEnglish + std::string("Doors%20%232-en.pdf")},
      {"100% Rates", false, kEnglish + std::string("100%25%20Rates-en.pdf")},
      {"a/b?c&d=e~f", false, kEnglish + std::string("a%2Fb%3Fc%26d%3De~f-en.pdf")},
      {"Doors [2]", false, kEnglish + std::string("Doors%20%5B2%5D-en.pdf")},
      {"x^2", false, kEnglish + std::string("x%5E2-en.pdf")},
      {"C:\\Manuals", false, kEnglish + std::string("C%3A%5CManuals-en.pdf")},
      {"`Quoted`", false, kEnglish + std::string("%60Quoted%60-en.pdf")},
  };
  const auto opened = [&xdgOpen](const wxString& address) {
    bool done = false;
    OpenWithDesktop(address, [&done](const wxString& error) {
      EXPECT_TRUE(error.empty()) << error;
      done = true;
    });
    const std::string arguments = xdgOpen.WaitForArguments();
    EXPECT_TRUE(DispatchUntil([&done] { return done; }));
    return arguments;
  };
  for (const auto& c : cases)
    EXPECT_EQ(opened(MakerManualUrl(wxString::FromUTF8(c.stem), c.chinese)), c.address + "\n") << c.stem;
  EXPECT_EQ(opened(MakerFaqUrl(65, true)), "https://tw.vigilclient.example/faq.php?act=list&cid=65\n");
  EXPECT_EQ(opened(MakerWebSiteUrl(false)), "https://www.vigilclient.example/\n");
}


// The characters that only the built-in (Traditional-Chinese) texts use: those of the
// built-in string table that no text of the language library at `library` has. Asked
// while no language library is loaded.
std::set<wchar_t> BuiltInOnlyCharacters(const std::string& library) {
  std::set<wchar_t> builtIn;
  for (uint32_t id = 1; id <= 0xFFFF; ++id)
    for (wxUniChar c : LoadResString(id)) builtIn.insert(wchar_t(c.GetValue()));
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return {};
  using TableFn = const StringEntry* (*)(size_t*);
  auto table = reinterpret_cast<TableFn>(dlsym(handle, "LangpackStrings"));
  size_t count = 0;
  const StringEntry* entries = table ? table(&count) : nullptr;
  for (size_t i = 0; i < count; ++i)
    for (wxUniChar c : wxString::FromUTF8(entries[i].utf8)) builtIn.erase(wchar_t(c.GetValue()));
  dlclose(handle);
  return builtIn;
}

void CollectMenuTexts(const wxMenu& menu, std::vector<wxString>& texts) {
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) continue;
    texts.push_back(item->GetItemLabel());
    if (item->GetSubMenu()) CollectMenuTexts(*item->GetSubMenu(), texts);
  }
}

void CollectMenuBarTexts(const wxMenuBar& bar, std::vector<wxString>& texts) {
  for (size_t i = 0; i < bar.GetMenuCount(); ++i) {
    texts.push_back(bar.GetMenuLabel(i));
    CollectMenuTexts(*bar.GetMenu(i), texts);
  }
}

// The texts that `window` and its children show of their own: titles, labels, buttons,
// check boxes, group boxes, radio items, list columns, tool tips, menus and tool bar
// tips; the values of edits, lists and choices are data, not texts of the window.
void CollectWindowTexts(wxWindow& window, std::vector<wxString>& texts) {
  if (dynamic_cast<wxTextEntry*>(&window) || dynamic_cast<wxItemContainer*>(&window)) return;
  texts.push_back(window.GetLabel());
  if (const wxToolTip* tip = window.GetToolTip()) texts.push_back(tip->GetTip());
  if (auto* radio = wxDynamicCast(&window, wxRadioBox))
    for (unsigned i = 0; i < radio->GetCount(); ++i) texts.push_back(radio->GetString(i));
  if (auto* list = wxDynamicCast(&window, wxListCtrl); list && list->InReportView())
    for (int c = 0; c < list->GetColumnCount(); ++c) {
      wxListItem column;
      column.SetMask(wxLIST_MASK_TEXT);
      list->GetColumn(c, column);
      texts.push_back(column.GetText());
    }
  if (auto* bar = wxDynamicCast(&window, wxToolBar))
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) texts.push_back(bar->GetToolByPos(int(i))->GetShortHelp());
  if (auto* frame = wxDynamicCast(&window, wxFrame); frame && frame->GetMenuBar())
    CollectMenuBarTexts(*frame->GetMenuBar(), texts);
  for (wxWindow* child : window.GetChildren()) CollectWindowTexts(*child, texts);
}

// A main window made while the Simplified-Chinese language library answers the string
// table, as the program makes it under a zh_CN or zh_SG locale.
class LanguageLibraryWindows : public MainWindowCommands {
 protected:
  void SetUp() override {
    m_builtInOnly = BuiltInOnlyCharacters(test::RequireEnv("LANGPACK"));
    ASSERT_TRUE(LoadLanguageLibrary(test::RequireEnv("LANGPACK")));
    MainWindowCommands::SetUp();
  }
  void TearDown() override {
    MainWindowCommands::TearDown();
    FreeLanguageLibrary();
  }

  std::set<wchar_t> m_builtInOnly;
};

// Every text of the windows comes from the language library: the menus of the main,
// plan and event windows and the tray, the main window with its tool bar, and every
// window that a command of the bars opens carry no character that only the built-in
// texts use.
TEST_F(LanguageLibraryWindows, ShowNoTextOfTheBuiltInLanguage) {
  const std::set<wchar_t>& builtInOnly = m_builtInOnly;
  ASSERT_GT(builtInOnly.size(), 100u) << "the built-in texts are Traditional Chinese";
  const auto expectLibraryTexts = [&builtInOnly](const std::vector<wxString>& texts, const std::string& where) {
    for (const wxString& text : texts)
      for (wxUniChar c : text)
        if (builtInOnly.count(wchar_t(c.GetValue()))) {
          ADD_FAILURE() << where << ": \"" << text.utf8_string() << "\" is a built-in text";
          break;
        }
  };
  std::vector<wxString> texts;
  for (const auto& build : {&BuildMainMenuBar, &BuildPlanMenuBar, &BuildEventViewMenuBar}) {
    std::unique_ptr<wxMenuBar> bar(build());
    CollectMenuBarTexts(*bar, texts);
  }
  std::unique_ptr<wxMenu> tray(BuildTrayMenu());
  CollectMenuTexts(*tray, texts);
  EXPECT_GT(texts.size(), 100u);
  expectLibraryTexts(texts, "menus");
  texts.clear();
  CollectWindowTexts(*m_frame, texts);
  expectLibraryTexts(texts, "main window");

  // Every window the bars open, the modal ones as they are shown.
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  test::FilePrinting printing(m_dir.Path());
  test::EndEveryDialog dialogs([&](wxDialog* dialog) {
    std::vector<wxString> shown;
    CollectWindowTexts(*dialog, shown);
    expectLibraryTexts(shown, "dialog \"" + dialog->GetTitle().utf8_string() + "\"");
    return dialog->GetTitle().utf8_string();
  });
  size_t windows = 0;
  for (int id : AllBarCommands(*m_frame)) {
    if (id == ID_APP_EXIT_CMD || id == ID_WEB_SITE || !EnabledOnTheBars(*m_frame, id)) continue;
    const std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    Run(id);
    Dispatch();
    for (wxWindow* window : wxTopLevelWindows) {
      if (before.count(window) || !window->IsShown() || window->IsBeingDeleted()) continue;
      ++windows;
      std::vector<wxString> shown;
      CollectWindowTexts(*window, shown);
      expectLibraryTexts(shown, "command " + std::to_string(id) + ", window \"" + window->GetLabel().utf8_string() + "\"");
    }
  }
  // The tool windows and the modal dialogs of the bars.
  EXPECT_GE(windows, 7u);
  EXPECT_GE(dialogs.opened.size(), 15u);
  for (wxMDIChildFrame* child = m_frame->GetActiveChild(); child; child = m_frame->GetActiveChild()) {
    texts.clear();
    CollectWindowTexts(*child, texts);
    expectLibraryTexts(texts, "document window \"" + child->GetTitle().utf8_string() + "\"");
    if (!child->Close(true)) break;
    Dispatch();
  }
}

}  // namespace
// While a held exchange keeps the program busy, the main window's tool bar and menu bar
// both look as when idle (neither greyed while the other is not), and a close of the
// window asked for meanwhile comes once the exchange has ended, not from inside it.
TEST_F(MainWindowCommands, AHeldExchangeLeavesBothBarsLookingIdleAndHoldsTheWindowsClose) {
  m_frame->Show();
  Dispatch();
  SaveScreenshotOf(*m_frame, "main_window_idle");
  wxWindow* topBefore = wxTheApp->GetTopWindow();
  wxTheApp->SetTopWindow(m_frame);
  int closes = 0;
  bool busyAtClose = true;
  m_frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    ++closes;
    busyAtClose = widgets::IsBusy();
    event.Veto();  // the fixture destroys the window
  });
  wxToolBar* toolBar = m_frame->GetToolBar();
  wxMenuBar* menuBar = m_frame->GetMenuBar();
  ASSERT_TRUE(toolBar && menuBar);
  const wxImage toolsIdle = Capture(*toolBar).ConvertToImage();
  const wxImage menusIdle = Capture(*menuBar).ConvertToImage();

  wxImage toolsBusy, menusBusy;
  int calls = 0, closesDuring = -1;
  bool asked = false, released = false;
  ASSERT_EQ(m_sim.Control("MISBEHAVE hold"), "OK");
  LinkWaitHook program;
  program = SetLinkWaitHook([&] {
    program();
    if (released || !widgets::IsBusy()) return;
    if (!asked) asked = AskToCloseWindowTitled(m_frame->GetTitle().utf8_string());
    // Chances enough to draw for the bars to show the busy state (well within the
    // link's wait for the reply).
    if (++calls == 8) {
      toolsBusy = Capture(*toolBar).ConvertToImage();
      menusBusy = Capture(*menuBar).ConvertToImage();
      closesDuring = closes;
      released = m_sim.Control("RELEASE") == "OK";
    }
  });
  EXPECT_EQ(theServerLink().m_jsonClient.RequestServerInfo("tarvo"), 1);
  SetLinkWaitHook(program);
  EXPECT_TRUE(released);
  EXPECT_TRUE(asked);
  EXPECT_EQ(closesDuring, 0);
  EXPECT_TRUE(DispatchUntil([&] { return closes == 1; }));
  EXPECT_FALSE(busyAtClose);
  wxTheApp->SetTopWindow(topBefore);

  SaveScreenshotOf(*toolBar, "main_window_tool_bar_idle");
  ASSERT_TRUE(toolsBusy.IsOk() && menusBusy.IsOk());
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const char* binary = std::getenv("VIGIL_BINARY_DIR");
  const wxString folder = wxString::FromUTF8(binary ? binary : ".") + "/screenshots/";
  toolsBusy.SaveFile(folder + "main_window_tool_bar_busy.png", wxBITMAP_TYPE_PNG);
  menusBusy.SaveFile(folder + "main_window_menu_bar_busy.png", wxBITMAP_TYPE_PNG);
  menusIdle.SaveFile(folder + "main_window_menu_bar_idle.png", wxBITMAP_TYPE_PNG);
  const int toolsChanged = DifferingPixels(toolsIdle, toolsBusy), menusChanged = DifferingPixels(menusIdle, menusBusy);
  EXPECT_EQ(toolsChanged == 0, menusChanged == 0) << "one bar looks busy, the other idle";
  EXPECT_EQ(toolsChanged, 0);
  EXPECT_EQ(menusChanged, 0);
}

namespace {

// A view that counts the updates its document hands it.
class CountingView : public wxView {
 public:
  void OnDraw(wxDC*) override {}
  void OnUpdate(wxView*, wxObject*) override { ++updates; }
  int updates = 0;
};

// Closing the user editor, the door names, the work times or the holidays updates every
// view of every open event-log document, and no other document's; closing the door
// groups or the time zones updates none.
TEST_F(MainWindowCommands, ClosingToolsWhoseRecordsTheListsNameUpdatesEveryEventLogView) {
  BindToolCommands(*m_frame);
  CClientApp& app = theApp();
  wxDocTemplate* const programEventLogs = app.m_pMsgDocTemplate;
  auto* eventLogs = new wxDocTemplate(&m_manager, "Message", "*.msg", wxEmptyString, "msg", "Message.Document",
                                      "Message View", nullptr, nullptr);
  auto* plans = new wxDocTemplate(&m_manager, "Plan", "*.pic", wxEmptyString, "pic", "Plan.Document",
                                  "Plan View", nullptr, nullptr);
  app.m_pMsgDocTemplate = eventLogs;
  // Two event-log documents, one with two views, and a plan.
  std::vector<CountingView*> logViews, planViews;
  const auto addDocument = [this](wxDocTemplate* kind, int views, std::vector<CountingView*>& made) {
    auto* doc = new wxDocument;
    doc->SetDocumentTemplate(kind);
    m_manager.AddDocument(doc);
    for (int v = 0; v < views; ++v) {
      made.push_back(new CountingView);
      made.back()->SetDocument(doc);
    }
  };
  addDocument(eventLogs, 2, logViews);
  addDocument(eventLogs, 1, logViews);
  addDocument(plans, 1, planViews);

  const struct {
    wxEventType closed;
    int updates;
  } cases[] = {{EVT_CARDEDIT_CLOSED, 1},  {EVT_DOORNAME_CLOSED, 1},  {EVT_WORKTIME_CLOSED, 1},
               {EVT_HOLIDAY_CLOSED, 1},   {EVT_DOORGROUP_CLOSED, 0}, {EVT_TIMEZONE_CLOSED, 0}};
  for (const auto& c : cases) {
    std::vector<int> before;
    for (CountingView* view : logViews) before.push_back(view->updates);
    wxCommandEvent closed(c.closed);
    closed.SetInt(2);
    m_frame->GetEventHandler()->ProcessEvent(closed);
    for (size_t v = 0; v < logViews.size(); ++v)
      EXPECT_EQ(logViews[v]->updates, before[v] + c.updates) << "event " << c.closed << ", view " << v;
  }
  EXPECT_EQ(planViews[0]->updates, 0);

  // The last view of a document takes the document with it.
  for (CountingView* view : logViews) delete view;
  for (CountingView* view : planViews) delete view;
  EXPECT_TRUE(m_manager.GetDocumentsVector().empty());
  app.m_pMsgDocTemplate = programEventLogs;
}

// The pictures command opens the camera window and then waits a second before the
// main window goes on.
TEST_F(MainWindowCommands, PicturesCommandWaitsASecondAfterOpeningTheCameraWindow) {
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  m_frame->Show();
  Dispatch();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Run(ID_SET_PICTURES));
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_NE(CDlgPictureFrame::Find(), nullptr);
  EXPECT_TRUE(CDlgPictureFrame::Find()->IsShown());
  EXPECT_GE(waited, std::chrono::seconds(1));
}


// One help link as the operator meets it: the address a click hands to the desktop's
// opener (empty: a click opens nothing) and whether it is enabled.
struct HelpLinkSeen {
  std::string url;
  bool enabled = true;
  bool operator==(const HelpLinkSeen&) const = default;
};

// A window's "PDF", "FAQ" and "VIDEO" links.
struct HelpLinkRowSeen {
  HelpLinkSeen pdf, faq, video;
  bool operator==(const HelpLinkRowSeen&) const = default;
};

void PrintTo(const HelpLinkSeen& link, std::ostream* os) {
  *os << (link.url.empty() ? std::string("<no target>") : link.url) << (link.enabled ? "" : " (disabled)");
}

void PrintTo(const HelpLinkRowSeen& row, std::ostream* os) {
  *os << "PDF ";
  PrintTo(row.pdf, os);
  *os << ", FAQ ";
  PrintTo(row.faq, os);
  *os << ", VIDEO ";
  PrintTo(row.video, os);
}

// The kind of a window that carries a help link row; empty for any other window.
std::string HelpLinkWindowKind(wxWindow* window) {
  if (dynamic_cast<CAboutDlg*>(window)) return "about";
  if (dynamic_cast<CPassword*>(window)) return "account editor";
  if (dynamic_cast<CAccess*>(window)) return "operation access";
  if (dynamic_cast<CSystemPara*>(window)) return "system parameters";
  if (dynamic_cast<DlgCardTextFormat*>(window)) return "card text format";
  if (dynamic_cast<CDlgBackup*>(window)) return "backup";
  if (dynamic_cast<CDlgRdrDDC*>(window)) return "reader control";
  if (dynamic_cast<CDlgEditPic*>(window)) return "plan picture editor";
  if (dynamic_cast<DlgEditIOName*>(window)) return "io point names";
  if (dynamic_cast<CMsgViewSel*>(window)) return "report options";
  if (dynamic_cast<CCardEdit*>(window)) return "user editor";
  if (dynamic_cast<CDlgUserFloorArea*>(window)) return "lift floors";
  if (dynamic_cast<CEditDoorName*>(window)) return "door names";
  if (dynamic_cast<CGroupEdit*>(window)) return "door groups";
  if (dynamic_cast<CTimeZoneEdit*>(window)) return "time zones";
  if (dynamic_cast<CCardAnti*>(window)) return "anti-passback";
  if (dynamic_cast<CHolidayEdit*>(window)) return "holidays";
  if (dynamic_cast<CWorkTime*>(window)) return "working times";
  if (dynamic_cast<CTimeAttPara*>(window)) return "punch export";
  return {};
}

void CollectHelpLinks(wxWindow& window, std::map<std::string, HelpLinkSeen>& links) {
  if (auto* link = dynamic_cast<CMakerLink*>(&window))
    links[link->GetLabel().utf8_string()] = {link->GetURL().utf8_string(), link->IsThisEnabled()};
  for (wxWindow* child : window.GetChildren()) CollectHelpLinks(*child, links);
}

// Notes the help link row of `window` under its kind.
void NoteHelpLinkRow(wxWindow* window, std::map<std::string, HelpLinkRowSeen>& rows) {
  const std::string kind = HelpLinkWindowKind(window);
  if (kind.empty()) return;
  std::map<std::string, HelpLinkSeen> links;
  CollectHelpLinks(*window, links);
  EXPECT_EQ(links.size(), 3u) << kind;
  rows[kind] = {links["PDF"], links["FAQ"], links["VIDEO"]};
}

// Every window with a help link row, opened as the operator opens it, against the table
// of what each one's links open: the manual, the FAQ page, the video playlist, a link
// that opens nothing, or a disabled one.
TEST_F(MainWindowCommands, EveryHelpLinkRowIsAsItsWindowSetsIt) {
  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  BindToolCommands(*m_frame);
  std::map<std::string, HelpLinkRowSeen> seen;
  {
    test::EndEveryDialog dialogs([&seen](wxDialog* dialog) {
      NoteHelpLinkRow(dialog, seen);
      return dialog->GetTitle().utf8_string();
    });
    for (int id : {ID_APP_ABOUT_CMD, ID_HELP_CHANGE_PASSWORD, ID_SET_OPERATION_RIGHTS, ID_SET_SYSTEM_PARAMETERS,
                   ID_SET_CARD_TEXT_FORMAT, ID_SET_READER_CONTROL, ID_SET_IO_NAMES, ID_VIEW_PARAMETERS,
                   ID_SET_CARD_EDIT, ID_SET_LIFT_FLOORS, ID_SET_DOOR_NAME, ID_SET_DOOR_GROUP, ID_SET_TIME_ZONE,
                   ID_SET_ACCESS_STATUS, ID_SET_HOLIDAY, ID_SET_WORK_TIME, ID_TIME_CLOCK_CONVERT}) {
      EXPECT_TRUE(Run(id)) << id;
      Dispatch();
      for (wxWindow* window : wxTopLevelWindows) NoteHelpLinkRow(window, seen);
    }
    // The picture editor of a floor plan, from the plan's window.
    PlanViewContext context;
    context.parentFrame = [this]() -> wxMDIParentFrame* { return m_frame; };
    context.mayEditPlans = [] { return true; };
    SetPlanViewContext(std::move(context));
    auto* plans = new wxDocTemplate(&m_manager, "Floor plane layout", "*.pic", wxEmptyString, "pic", "CClientDoc",
                                    "CClientView", CLASSINFO(CClientDoc), CLASSINFO(CClientView));
    NewFloorPlan(*plans);
    ASSERT_TRUE(DispatchUntil([this] { return m_frame->GetActiveChild() != nullptr; }));
    auto* view = dynamic_cast<CClientView*>(m_manager.GetCurrentView());
    ASSERT_NE(view, nullptr);
    view->EditPlan();
    // The plan closes without its question to save it; the backup last: it closes the
    // tools and the documents first.
    view->GetDocument()->Modify(false);
    m_manager.CloseDocuments(true);
    Dispatch();
    SetPlanViewContext({});
    EXPECT_TRUE(Run(ID_SET_BACKUP));
    Dispatch();
  }

  const bool chinese = IsChineseSystemLanguage();
  const auto manual = [chinese](const char* stem) {
    return HelpLinkSeen{MakerManualUrl(wxString::FromUTF8(stem), chinese).utf8_string(), true};
  };
  const auto faq = [chinese](int category) { return HelpLinkSeen{MakerFaqUrl(category, chinese).utf8_string(), true}; };
  const HelpLinkSeen playlist{MakerVideoUrl().utf8_string(), true};
  const HelpLinkSeen opensNothing{"", true};
  const HelpLinkSeen disabled{"", false};
  const std::map<std::string, HelpLinkRowSeen> expected = {
      {"about", {manual("VigilClientSQL_Database"), faq(43), playlist}},
      {"account editor", {manual("VigilClientSQL_Installation and Execution"), faq(63), opensNothing}},
      {"operation access", {manual("VigilClientSQL_Installation and Execution"), faq(63), disabled}},
      {"system parameters", {manual("VigilClientSQL_Time Attendance"), faq(66), playlist}},
      {"card text format", {manual("VigilClientSQL_Export User data"), faq(82), playlist}},
      {"backup", {manual("VigilClientSQL_Backup"), faq(65), disabled}},
      {"reader control", {manual("VigilClientSQL_Reader Status Monitor"), faq(69), opensNothing}},
      {"plan picture editor", {manual("VigilClientSQL_Graphic Animation Software"), faq(70), playlist}},
      {"io point names", {manual("VigilClientSQL_DIDO Number Name"), opensNothing, opensNothing}},
      {"report options", {manual("VigilClientSQL_Daily Transaction Report"), faq(67), opensNothing}},
      {"user editor", {manual("VigilClientSQL_User Card Edit"), faq(82), playlist}},
      {"lift floors", {manual("VigilClientSQL_Lift Floor Setting"), faq(71), playlist}},
      {"door names", {manual("VigilClientSQL_Door Name"), faq(78), disabled}},
      {"door groups", {manual("VigilClientSQL_Door Groups"), faq(79), disabled}},
      {"time zones", {manual("VigilClientSQL_Time Zone"), faq(80), playlist}},
      {"anti-passback", {manual("VigilClientSQL_Check Anti-pass Map"), disabled, disabled}},
      {"holidays", {manual("VigilClientSQL_Holiday"), faq(81), disabled}},
      {"working times", {manual("VigilClientSQL_Attendance Shift Setting"), faq(66), playlist}},
      {"punch export",
       {manual(chinese ? "VigilClientSQL_Export User data" : "VigilClientSQL_Time Attendance Export Format"), faq(66),
        opensNothing}},
  };
  for (const auto& [kind, row] : expected) {
    ASSERT_EQ(seen.count(kind), 1u) << kind << " was not opened";
    EXPECT_EQ(seen.at(kind), row) << kind;
  }
  EXPECT_EQ(seen.size(), expected.size());
}

}  // namespace
}  // namespace vigil
