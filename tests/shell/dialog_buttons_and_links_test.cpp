// The command buttons and the maker links of the shell's dialogs on a private X display.
// Each button is the bitmap button with its own icon (and its tip where it has one), and
// no button shows a picture of the desktop's theme instead. The links draw the link
// colours whatever the theme (blue, purple once followed, red under the pointer), a click
// hands the address to the desktop's opener (a stand-in on PATH here) and an opener that
// cannot run is named to the operator; the video link opens the playlist, opens nothing
// or is disabled, as its dialog sets it.
#include "bare_record_store.h"
#include "datastore/record_db_login.h"
#include "fake_program.h"
#include "gui_test_support.h"
#include "icon_check.h"
#include "shell/backup/ui/backup_dialog.h"
#include "shell/frame/ui/about_dialog.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/login/ui/access_dialog.h"
#include "shell/login/ui/login_dialog.h"
#include "shell/login/ui/password_dialog.h"
#include "shell/settings/server_address.h"
#include "shell/settings/ui/card_text_dialog.h"
#include "shell/settings/ui/odbc_connector_dialog.h"
#include "shell/settings/ui/project_dialog.h"
#include "shell/settings/ui/server_address_dialog.h"
#include "shell/settings/ui/system_para_dialog.h"
#include "resources/string_table.h"
#include "shell/shell_strings.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>
#include <wx/anybutton.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vigil {
namespace {

struct ExpectedButton {
  int id;
  int icon;        // 0: the caption alone
  wxString tip;
};

// The dialog's "VIDEO" link.
enum class VideoState { kNoLinks, kPlaylist, kDisabled, kOpensNothing };

struct DialogCase {
  std::string name;
  std::function<wxDialog*()> open;
  std::vector<ExpectedButton> buttons;
  VideoState video;
};

// The buttons of `window`, at any depth, that show a picture of the desktop's theme.
void CollectThemePictures(wxWindow& window, std::vector<std::string>& found) {
  if (auto* button = dynamic_cast<wxAnyButton*>(&window); button && button->GetBitmap().IsOk())
    found.push_back(button->GetLabel().utf8_string());
  for (wxWindow* child : window.GetChildren()) CollectThemePictures(*child, found);
}

// The maker links of `window`, at any depth, by their captions.
void CollectLinks(wxWindow& window, std::map<wxString, CMakerLink*>& links) {
  if (auto* link = dynamic_cast<CMakerLink*>(&window)) links[link->GetLabel()] = link;
  for (wxWindow* child : window.GetChildren()) CollectLinks(*child, links);
}

// Whether `window`, drawn again, shows pixels of `colour` and none of the other link
// colours.
bool DrawnIn(wxWindow* window, const wxColour& colour) {
  const auto holds = [window, colour] {
    const wxImage image = widgets::test::CaptureWindow(window).ConvertToImage();
    for (const wxColour& other : {CMakerLink::kLinkColour, CMakerLink::kVisitedColour, CMakerLink::kHoverColour})
      if (other != colour && widgets::test::CountPixels(image, other) > 0) return false;
    return widgets::test::CountPixels(image, colour) > 0;
  };
  return widgets::test::WaitForPaint({window}) && widgets::test::WaitUntil(holds);
}

// Mouse events of `types` on the middle of the link (its caption, which the link is
// sized to).
void MouseOn(wxGenericHyperlinkCtrl& link, std::initializer_list<wxEventType> types) {
  for (wxEventType type : types) {
    wxMouseEvent event(type);
    event.SetEventObject(&link);
    event.SetPosition(wxPoint(link.GetClientSize().x / 2, link.GetClientSize().y / 2));
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    link.GetEventHandler()->ProcessEvent(event);
  }
}

void ClickOn(wxGenericHyperlinkCtrl& link) { MouseOn(link, {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}); }

class DialogButtons : public test::ShellFolders {
 protected:
  std::vector<DialogCase> Cases() {
    const auto browse = [](int id) { return ExpectedButton{id, 1064, {}}; };
    return {
        {"login", [this] { return new CLoginDlg(nullptr, m_login); },
         {{wxID_OK, 1056, {}}, {wxID_CANCEL, 1061, {}}},
         VideoState::kNoLinks},
        {"database login", [this] { return new CDlgOdbcConnector(nullptr, m_logins); },
         {{wxID_OK, 1060, {}}, {wxID_CANCEL, 1061, {}}},
         VideoState::kNoLinks},
        {"server address", [] { return new CVigilServerIP(nullptr, ServerAddress{"127.0.0.1", "1631"}); },
         {{wxID_OK, 1032, {}}, {wxID_CANCEL, 1050, {}}},
         VideoState::kNoLinks},
        {"about", [this] { return new CAboutDlg(nullptr, m_engine, 0, true, true, false); },
         {{wxID_OK, 1032, {}}},
         VideoState::kPlaylist},
        {"account editor", [this] { return new CPassword(nullptr, m_accounts, 1, "taken", false); },
         {{wxID_OK, 1060, {}}, {wxID_CANCEL, 1061, {}}},
         VideoState::kOpensNothing},
        {"operation access", [this] {
           return new CAccess(nullptr, m_levels, m_account, wxString::FromUTF8(Data("Default.acc")), false, {});
         },
         {{wxID_OK, 1065, {}}, {wxID_CANCEL, 1050, {}}, {CAccess::IDC_SAVE_AS, 1066, {}}},
         VideoState::kDisabled},
        {"project", [] { return new CProject(nullptr, AppProfile()); },
         {{CProject::IDC_LOAD, 1068, {}}, {CProject::IDC_SAVE, 1066, {}}, {wxID_OK, 1032, {}},
          browse(1232), browse(1233), browse(1234), browse(1235), browse(1236), browse(1237),
          browse(1238), browse(1239), browse(1240), browse(1242)},
         VideoState::kNoLinks},
        {"system parameters", [this] { return new CSystemPara(nullptr, AppProfile(), m_store, false); },
         {{CSystemPara::IDC_PREVIOUS, 1051, {}}, {CSystemPara::IDC_NEXT, 1052, {}}, {wxID_CANCEL, 1050, {}}},
         VideoState::kPlaylist},
        {"card text format", [] { return new DlgCardTextFormat(nullptr, AppProfile(), false, {}); },
         {{wxID_CANCEL, 1050, {}}},
         VideoState::kPlaylist},
        {"backup", [] { return new CDlgBackup(nullptr, AppProfile(), false, [] { return wxString(); }); },
         {{wxID_OK, 1032, {}},
          {wxID_CANCEL, 1050, {}},
          {CDlgBackup::IDC_RESTORE, 0, {}},
          {CDlgBackup::IDC_PATH, 1704, "Select Folder"}},
         VideoState::kDisabled},
    };
  }

  // Opens each dialog of the table in turn for `check`, and destroys it afterwards.
  void ForEachDialog(const std::function<void(const DialogCase&, wxDialog&)>& check) {
    const wxString cwd = wxGetCwd();  // the project dialog makes the data folder the working folder
    for (const DialogCase& c : Cases()) {
      wxDialog* dialog = c.open();
      check(c, *dialog);
      dialog->Destroy();
      widgets::test::DispatchPending();
    }
    wxSetWorkingDirectory(cwd);
  }

  int m_engine = 0;
  CDbLoginStore m_logins{wxString::FromUTF8(m_tmp.File("ODBC_Connection.dat"))};
  LoginAccountTable m_accounts{};
  uint8_t m_levels[kAccessTableSize] = {};
  MailAccountRecord m_account{};
  test::BareRecordStore m_store;
};

TEST_F(DialogButtons, EveryButtonShowsItsOwnIconAndTip) {
  ForEachDialog([](const DialogCase& c, wxDialog& dialog) {
    dialog.Show();
    ASSERT_TRUE(widgets::test::WaitForPaint({&dialog})) << c.name;
    for (const ExpectedButton& expected : c.buttons) {
      auto* button = dynamic_cast<widgets::COXBitmapButton*>(dialog.FindWindow(expected.id));
      ASSERT_NE(button, nullptr) << c.name << ": button " << expected.id << " is not a bitmap button";
      if (expected.icon != 0) {
        EXPECT_TRUE(widgets::test::ShowsIcon(button, wxString::Format("%d", expected.icon)))
            << c.name << ": button " << expected.id << " does not show icon " << expected.icon;
      } else {
        EXPECT_TRUE(button->GetImageList().empty()) << c.name << ": button " << expected.id;
      }
      EXPECT_EQ(button->GetToolTipText(), expected.tip) << c.name << ": button " << expected.id;
    }
    std::vector<std::string> themePictures;
    CollectThemePictures(dialog, themePictures);
    EXPECT_EQ(themePictures, std::vector<std::string>()) << c.name;
    if (c.name == "login") widgets::test::SaveScreenshot(widgets::test::CaptureWindow(&dialog), "shell-login-dialog");
  });
}

// Escape ends a dialog as its cancel or exit button does, a dialog without one as
// cancelled (the project dialog, whose OK closes it, as its OK does).
TEST_F(DialogButtons, EscapeEndsTheDialogAsItsCancelButton) {
  ForEachDialog([](const DialogCase& c, wxDialog& dialog) {
    const int expected = dialog.GetEscapeId() == wxID_OK ? wxID_OK : wxID_CANCEL;
    dialog.CallAfter([&dialog] {
      wxKeyEvent escape(wxEVT_CHAR_HOOK);
      escape.m_keyCode = WXK_ESCAPE;
      escape.SetEventObject(&dialog);
      dialog.GetEventHandler()->ProcessEvent(escape);
      widgets::test::DispatchPending();
      if (dialog.IsModal()) dialog.EndModal(wxID_NONE);  // Escape did nothing
    });
    EXPECT_EQ(dialog.ShowModal(), expected) << c.name;
  });
}

TEST_F(DialogButtons, VideoLinkIsAsItsDialogSetsIt) {
  ForEachDialog([](const DialogCase& c, wxDialog& dialog) {
    std::map<wxString, CMakerLink*> links;
    CollectLinks(dialog, links);
    if (c.video == VideoState::kNoLinks) {
      EXPECT_TRUE(links.empty()) << c.name;
      return;
    }
    ASSERT_EQ(links.size(), 3u) << c.name;
    EXPECT_TRUE(links.at("PDF")->IsEnabled()) << c.name;
    EXPECT_TRUE(links.at("FAQ")->IsEnabled()) << c.name;
    const CMakerLink* video = links.at("VIDEO");
    EXPECT_EQ(video->IsEnabled(), c.video != VideoState::kDisabled) << c.name;
    EXPECT_EQ(video->GetURL(), c.video == VideoState::kPlaylist ? MakerVideoUrl() : wxString()) << c.name;
  });
}

// The account editor's links as drawn: blue, red under the pointer, purple once
// followed; a disabled link is drawn in none of these.
TEST_F(DialogButtons, LinksAreDrawnInTheLinkColoursAndHandTheirAddressToTheOpener) {
  widgets::test::FakeProgram opener("xdg-open");
  CPassword dialog(nullptr, m_accounts, 1, "taken", true);
  dialog.Show();
  ASSERT_TRUE(widgets::test::WaitForPaint({&dialog}));
  std::map<wxString, CMakerLink*> links;
  CollectLinks(dialog, links);
  ASSERT_EQ(links.size(), 3u);
  for (const auto& [caption, link] : links) EXPECT_TRUE(DrawnIn(link, CMakerLink::kLinkColour)) << caption;

  CMakerLink& manual = *links.at("PDF");
  MouseOn(manual, {wxEVT_ENTER_WINDOW, wxEVT_MOTION});
  EXPECT_TRUE(DrawnIn(&manual, CMakerLink::kHoverColour));
  MouseOn(manual, {wxEVT_LEAVE_WINDOW});
  EXPECT_TRUE(DrawnIn(&manual, CMakerLink::kLinkColour));

  ClickOn(manual);
  EXPECT_EQ(opener.WaitForArguments(), manual.GetURL().utf8_string() + "\n");
  EXPECT_TRUE(DrawnIn(&manual, CMakerLink::kVisitedColour));
  widgets::test::SaveScreenshot(widgets::test::CaptureWindow(&dialog), "shell-maker-links");
  EXPECT_TRUE(m_messages.Texts().empty());

  // A followed link disabled and enabled again (the backup dialog does it around a
  // copy) is drawn grey while disabled, then as followed again.
  manual.Disable();
  EXPECT_TRUE(widgets::test::WaitForPaint({&manual}));
  EXPECT_TRUE(widgets::test::WaitUntil([&manual] {
    const wxImage image = widgets::test::CaptureWindow(&manual).ConvertToImage();
    return widgets::test::CountPixels(image, CMakerLink::kVisitedColour) == 0;
  }));
  manual.Enable();
  EXPECT_TRUE(DrawnIn(&manual, CMakerLink::kVisitedColour));

  CMakerLink& video = *links.at("VIDEO");
  video.Disable();
  ASSERT_TRUE(widgets::test::WaitForPaint({&video}));
  EXPECT_TRUE(widgets::test::WaitUntil([&video] {
    const wxImage image = widgets::test::CaptureWindow(&video).ConvertToImage();
    for (const wxColour& colour : {CMakerLink::kLinkColour, CMakerLink::kVisitedColour, CMakerLink::kHoverColour})
      if (widgets::test::CountPixels(image, colour) > 0) return false;
    return true;
  }));
  dialog.Destroy();
  widgets::test::DispatchPending();
}

// Without a desktop opener the address and the reason are named to the operator.
TEST_F(DialogButtons, LinkWhoseOpenerCannotRunIsNamedToTheOperator) {
  widgets::test::PathOverride noPrograms(m_tmp.Path());
  CPassword dialog(nullptr, m_accounts, 1, "taken", false);
  dialog.Show();
  ASSERT_TRUE(widgets::test::WaitForPaint({&dialog}));
  std::map<wxString, CMakerLink*> links;
  CollectLinks(dialog, links);
  ASSERT_EQ(links.count("FAQ"), 1u);
  ClickOn(*links.at("FAQ"));
  EXPECT_TRUE(widgets::test::WaitUntil([this] { return !m_messages.Texts().empty(); }));
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  const wxString text = wxString::FromUTF8(m_messages.Texts()[0]);
  EXPECT_TRUE(text.StartsWith(wxString::Format(LoadResString(IDS_LINK_FAILED), links.at("FAQ")->GetURL(), wxString())))
      << text;
  dialog.Destroy();
  widgets::test::DispatchPending();
}

}  // namespace
}  // namespace vigil
