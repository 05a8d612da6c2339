// The shell's small dialogs as the operator sees them on a private X display: the
// database login, the About dialog, the server address and the connect progress window.
// Each is shown, every control must lie whole inside the dialog, and a screenshot is kept.
#include "datastore/record_db_login.h"
#include "gui_test_support.h"
#include "shell/settings/server_address.h"
#include "platform/profile.h"
#include "shell/frame/ui/about_dialog.h"
#include "shell/frame/ui/connect_progress_window.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/frame/ui/tray_icon.h"
#include "shell/settings/language_id.h"
#include "shell/settings/ui/odbc_connector_dialog.h"
#include "shell/settings/ui/server_address_dialog.h"
#include "test_support.h"
#include "tools/config/demo_clips.h"
#include "widgets/bitmap_button.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace vigil {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Every shown control of `dialog`, at any depth, whose rectangle reaches outside the
// dialog's client area, named by its class and label.
std::vector<std::string> ControlsOutside(wxWindow& dialog) {
  std::vector<std::string> outside;
  const wxRect client(wxPoint(0, 0), dialog.GetClientSize());
  std::function<void(wxWindow&)> visit = [&](wxWindow& parent) {
    for (wxWindow* child : parent.GetChildren()) {
      if (!child->IsShown() || child->IsTopLevel()) continue;
      const wxRect rect(dialog.ScreenToClient(child->GetScreenPosition()), child->GetSize());
      if (!client.Contains(rect))
        outside.push_back(std::string(wxString(child->GetClassInfo()->GetClassName()).utf8_str()) +
                          " \"" + std::string(child->GetLabel().utf8_str()) + "\"");
      visit(*child);
    }
  };
  visit(dialog);
  return outside;
}

void ShowAndCapture(wxDialog& dialog, const std::string& name) {
  dialog.Show();
  ASSERT_TRUE(WaitForPaint({&dialog}));
  EXPECT_EQ(ControlsOutside(dialog), std::vector<std::string>()) << name;
  const wxBitmap picture = CaptureWindow(&dialog);
  SaveScreenshot(picture, name);
  EXPECT_GT(CountColours(picture), 4u) << name;
}

class ShellDialogScreens : public ::testing::Test {
 protected:
  void SetUp() override { OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf"))); }
  test::TempDir m_tmp;
};

TEST_F(ShellDialogScreens, DatabaseLogin) {
  CDbLoginStore logins(wxString::FromUTF8(m_tmp.File("ODBC_Connection.dat")));
  CDlgOdbcConnector dialog(nullptr, logins);
  ShowAndCapture(dialog, "shell-database-login");
}

TEST_F(ShellDialogScreens, AboutWithEveryStorageMode) {
  int engine = 1;
  int choice = 1;
  CAboutDlg dialog(nullptr, engine, choice, /*mariaDbExists=*/true, /*msSqlExists=*/true,
                   /*chineseSystem=*/true);
  // OK is the bitmap button with the check-mark icon.
  auto* ok = dynamic_cast<widgets::COXBitmapButton*>(dialog.FindWindow(wxID_OK));
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(ok->GetImageList().empty());
  ShowAndCapture(dialog, "shell-about");
}

TEST_F(ShellDialogScreens, ServerAddress) {
  CVigilServerIP dialog(nullptr, ServerAddress{"192.168.7.20", "4000"});
  ShowAndCapture(dialog, "shell-server-address");
}

// With the program's own clip, as the demo writes it.
TEST_F(ShellDialogScreens, ConnectProgressWithItsClip) {
  const wxString clip = wxString::FromUTF8(m_tmp.File("Search.avi"));
  wxString error;
  ASSERT_TRUE(config::WriteAviClip(clip, config::SearchClip(), error)) << error;
  auto* window = new SearchDlg(nullptr, clip);
  window->SetStatusText("Connecting... 06%");
  ShowAndCapture(*window, "shell-connect-progress");
  window->Destroy();
}

// A press and release of the left button on `window`, without moving.
void ClickOn(wxWindow* window) {
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(2, 2));
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    window->GetEventHandler()->ProcessEvent(event);
  }
  widgets::test::DispatchFor(std::chrono::milliseconds(50));
}

// A notice holds three items: the title, the text and the close button, which is its
// icon 1687 at 308,14 to 324,30. A click on the text or on the close button closes the
// notice; a click on its background leaves it open.
TEST(TrayNotices, CloseOnTheirTextOrCloseButtonOnly) {
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
  {
    CXTTrayIconEx tray(*owner, [] {});
    tray.ShowPopup("Door 1", "Forced open", wxString());
    widgets::test::DispatchFor(std::chrono::milliseconds(50));
    ASSERT_EQ(tray.Popups().size(), 1u);
    CPopupNotice* notice = tray.Popups()[0];
    auto* close = dynamic_cast<wxStaticBitmap*>(notice->ItemWindow(CPopupNotice::kCloseItem));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetRect(), wxRect(308, 14, 16, 16));
    EXPECT_TRUE(close->GetBitmap().IsOk()) << "icon 1687 is missing";
    ASSERT_TRUE(WaitForPaint({notice}));
    SaveScreenshot(CaptureWindow(notice), "shell-tray-notice");
    ASSERT_EQ(notice->GetChildren().size(), 1u);
    wxWindow* background = notice->GetChildren()[0];
    const std::set<wxWindow*> items(background->GetChildren().begin(), background->GetChildren().end());
    EXPECT_EQ(items, (std::set<wxWindow*>{notice->ItemWindow(CPopupNotice::kTitleItem),
                                          notice->ItemWindow(CPopupNotice::kTextItem), close}));
    ClickOn(background);
    EXPECT_EQ(tray.Popups().size(), 1u);
    ClickOn(notice->ItemWindow(CPopupNotice::kTextItem));
    EXPECT_TRUE(tray.Popups().empty());

    tray.ShowPopup("Door 2", "Held open", wxString());
    widgets::test::DispatchFor(std::chrono::milliseconds(50));
    ASSERT_EQ(tray.Popups().size(), 1u);
    ClickOn(tray.Popups()[0]->ItemWindow(CPopupNotice::kCloseItem));
    EXPECT_TRUE(tray.Popups().empty());
  }
  owner->Destroy();
  widgets::test::DispatchFor(std::chrono::milliseconds(50));
}

// The left button pressed on `window` at `from` (its own coordinates), the pointer
// moved with the button down to `to`, and released there. One move: once the window
// follows the pointer, its own coordinates of a screen point change.
void DragOn(wxWindow* window, const wxPoint& from, const wxPoint& to) {
  const auto send = [window](wxEventType type, const wxPoint& at, bool down) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(at);
    event.m_leftDown = down;
    window->GetEventHandler()->ProcessEvent(event);
  };
  send(wxEVT_LEFT_DOWN, from, true);
  send(wxEVT_MOTION, to, true);
  send(wxEVT_LEFT_UP, to, false);
  widgets::test::DispatchFor(std::chrono::milliseconds(50));
}

// A notice the operator drags elsewhere stays open there, and the next notices start
// from the place where it was dropped, above it.
TEST(TrayNotices, DraggedNoticeIsWhereTheNextOnesStart) {
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
  {
    CXTTrayIconEx tray(*owner, [] {});
    tray.ShowPopup("Door 1", "Forced open", wxString());
    widgets::test::DispatchFor(std::chrono::milliseconds(50));
    ASSERT_EQ(tray.Popups().size(), 1u);
    CPopupNotice* dragged = tray.Popups()[0];
    const PopupPoint before = dragged->Position();
    wxWindow* background = dragged->GetChildren()[0];
    DragOn(background, wxPoint(10, 60), wxPoint(10 - 200, 60 - 300));
    ASSERT_EQ(tray.Popups().size(), 1u) << "a drag is not a click";
    const PopupPoint dropped = dragged->Position();
    EXPECT_EQ(dropped, (PopupPoint{before.x - 200, before.y - 300}));

    tray.ShowPopup("Door 2", "Held open", wxString());
    ASSERT_EQ(tray.Popups().size(), 2u);
    EXPECT_EQ(tray.Popups()[1]->Position(), (PopupPoint{dropped.x, dropped.y - kPopupHeight}));
    tray.CloseAllPopups();
  }
  owner->Destroy();
  widgets::test::DispatchFor(std::chrono::milliseconds(50));
}

// A click on a notice's title hands the maker's web site to the desktop's opener (here a
// script in front of the search path that records its arguments) and closes the notice.
TEST_F(ShellDialogScreens, ClickOnANoticesTitleOpensTheWebSite) {
  const std::string bin = m_tmp.File("bin");
  ASSERT_EQ(0, ::mkdir(bin.c_str(), 0755));
  const std::string received = m_tmp.File("received");
  test::WriteFileBytes(received, "");
  const std::string opener = bin + "/xdg-open";
  test::WriteFileBytes(opener, "#!/bin/sh\nprintf '%s|' \"$@\" >> " + received + "\n");
  ASSERT_EQ(0, ::chmod(opener.c_str(), 0755));
  wxString path;
  ASSERT_TRUE(wxGetEnv("PATH", &path));
  ASSERT_TRUE(wxSetEnv("PATH", wxString::FromUTF8(bin) + ":" + path));
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
  {
    CXTTrayIconEx tray(*owner, [] {});
    tray.ShowPopup("Door 1", "Forced open", wxString());
    widgets::test::DispatchFor(std::chrono::milliseconds(50));
    ASSERT_EQ(tray.Popups().size(), 1u);
    ClickOn(tray.Popups()[0]->ItemWindow(CPopupNotice::kTitleItem));
    EXPECT_TRUE(tray.Popups().empty());
    const std::string address = MakerWebSiteUrl(IsChineseSystemLanguage()).utf8_string() + "|";
    EXPECT_TRUE(widgets::test::WaitUntil([&] { return test::ReadFileBytes(received) == address; }))
        << test::ReadFileBytes(received);
  }
  wxSetEnv("PATH", path);
  owner->Destroy();
  widgets::test::DispatchFor(std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace vigil
