// The user capacity the server reports reaches the program at every load of the network
// table, not only at the start: the main window's connect command, the user and card
// editor's opening and the scheduled jobs' reload each load the table again, and what
// the server answers then is what the program (and the editor it opens) counts its
// users by.
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/modalhook.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <bit>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "access/user/editor/ui/card_edit.h"
#include "app/server_link.h"
#include "app/tool_commands.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/login/login_accounts.h"
#include "shell/settings/ui/server_address_dialog.h"
#include "wired_main_window.h"

namespace vigil {
namespace {

void Dispatch() { test::DispatchWaiting(); }

// Lets `window` draw, then saves what the screen shows under it as the screenshot `name`
// in the build's screenshot folder.
void SaveScreenshotOf(const wxWindow& window, const std::string& name) {
  for (int round = 0; round < 10; ++round) {
    wxMilliSleep(20);
    Dispatch();
  }
  Display* display = wxGetX11Display();
  XSync(display, False);
  const wxRect rect = window.GetScreenRect();
  XImage* pixels = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, unsigned(rect.width),
                             unsigned(rect.height), AllPlanes, ZPixmap);
  ASSERT_NE(pixels, nullptr);
  wxImage image(rect.width, rect.height);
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
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const char* binary = std::getenv("VIGIL_BINARY_DIR");
  const wxString folder = wxString::FromUTF8(binary ? binary : ".") + "/screenshots";
  wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
  EXPECT_TRUE(image.SaveFile(folder + "/" + wxString::FromUTF8(name) + ".png", wxBITMAP_TYPE_PNG));
}

CCardEdit* OpenEditor() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* editor = dynamic_cast<CCardEdit*>(window); editor && !editor->IsBeingDeleted()) return editor;
  return nullptr;
}

// Connects each server address dialog to the address it offers, as an operator who
// only presses its connect button.
class ConnectAsOffered : public wxModalDialogHook {
 public:
  ConnectAsOffered() { Register(); }
  ~ConnectAsOffered() override { Unregister(); }
  int shown = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* server = dynamic_cast<CVigilServerIP*>(dialog)) {
      ++shown;
      server->CallAfter([server] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(server->FindWindow(wxID_OK));
        server->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
      });
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

// The hex text of the server information reply that reports `users` users, with the
// table layout the program expects.
std::string ServerInfoReply(unsigned users) {
  const std::string text =
      R"({"resp_array":[{"c_cmd":1000,"name":"Site","MemVersion":2306,"MemSize":548,"AreaNodeSize":2438336,)"
      R"("db_used":false,"Users":)" + std::to_string(users) + R"(,"DutyType":0,"ServerPath":"","ClientPath":""}]})";
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char c : text) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

constexpr uint8_t kAllButLimitedCards = uint8_t(0xFF & ~(1u << kRightLimitedCards));

class ReloadCapacity : public test::WiredMainWindow {
 protected:
  void SetUp() override {
    m_maxUsers = theApp().m_nMaxUsers;
    // The capacity the program started with, which no load below reports.
    theApp().m_nMaxUsers = 200;
    // An operator of every right but the one that limits him to the first cards.
    ASSERT_NO_FATAL_FAILURE(CreateMainWindow(kAllButLimitedCards));
    g_login.SetAccount(0, "desk", "desk", 63, kAllButLimitedCards);
    // The connect command's address dialog, as the program's start gives it.
    theServerLink().m_jsonClient.SetAddressPrompt(MakeServerAddressPrompt());
    AppProfile().WriteProfileString("VigilServer", "IP", "127.0.0.1");
    AppProfile().WriteProfileString("VigilServer", "Port", wxString::FromUTF8(m_sim.PortText()));
    BindToolCommands(*m_frame);
    m_frame->Show();
    wxTheApp->SetTopWindow(m_frame);
    Dispatch();
  }
  void TearDown() override {
    theServerLink().m_jsonClient.SetAddressPrompt({});
    if (CCardEdit* editor = OpenEditor()) editor->Destroy();
    test::WiredMainWindow::TearDown();
    theApp().m_nMaxUsers = m_maxUsers;
  }

  bool Run(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    return m_frame->GetEventHandler()->ProcessEvent(command);
  }

  int m_maxUsers = 0;
};

// Each way of loading the table, twice: first with the stand-in's configured capacity
// (50000), then with another one it reports for that load only.
TEST_F(ReloadCapacity, EveryLoadTakesTheCapacityTheServerReportsThen) {
  struct Way {
    const char* name;
    std::function<void()> load;
    std::function<void(int users)> check;
  };
  ConnectAsOffered dialogs;
  std::vector<Way> ways = {
      {"the connect command", [this] { EXPECT_TRUE(Run(ID_CONNECT_SERVER)); }, [](int) {}},
      {"the user editor's opening",
       [this] {
         EXPECT_TRUE(Run(ID_SET_CARD_EDIT));
         Dispatch();
       },
       [this](int users) {
         CCardEdit* editor = OpenEditor();
         ASSERT_NE(editor, nullptr);
         EXPECT_EQ(editor->Editor().UserCount(), users);
         // Down from the first user the address wraps to the last one there is.
         auto* spin = wxDynamicCast(editor->FindWindow(CCardEdit::IDC_ADDRESS_SPIN), wxSpinButton);
         ASSERT_NE(spin, nullptr);
         wxSpinEvent down(wxEVT_SPIN, CCardEdit::IDC_ADDRESS_SPIN);
         down.SetEventObject(spin);
         down.SetPosition(-1);
         spin->ProcessWindowEvent(down);
         Dispatch();
         auto* address = wxDynamicCast(editor->FindWindow(CCardEdit::IDC_ADDRESS), wxTextCtrl);
         ASSERT_NE(address, nullptr);
         EXPECT_EQ(address->GetValue(), wxString::Format("%d", users - 1));
         SaveScreenshotOf(*editor, "user-editor-capacity-" + std::to_string(users));
         editor->Destroy();
         Dispatch();
       }},
  };
  // The scheduled jobs' reload: loaded beside the table in use, then put in place.
  ways.push_back({"the scheduled jobs' reload",
                  [] {
                    CJsonClient& link = theServerLink().m_jsonClient;
                    LoadedNetwork loaded;
                    wxString failure;
                    EXPECT_EQ(link.LoadNetworkCopy(loaded, failure), 1) << failure;
                    link.TakeOverNetwork(loaded);
                  },
                  [](int) {}});
  unsigned other = 1234;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    theApp().m_nMaxUsers = 200;
    way.load();
    Dispatch();
    EXPECT_EQ(theApp().m_nMaxUsers, 50000);
    way.check(50000);

    ASSERT_EQ(m_sim.Control("REPLY " + ServerInfoReply(other)), "OK");
    way.load();
    Dispatch();
    EXPECT_EQ(theApp().m_nMaxUsers, int(other));
    way.check(int(other));
    other += 1000;
  }
  EXPECT_EQ(dialogs.shown, 2);
}

}  // namespace
}  // namespace vigil
