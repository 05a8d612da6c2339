#include "gui_test_support.h"

#include <dlfcn.h>

#include "platform/profile.h"
#include "private_x_server.h"
#include "test_deadline.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vigil::widgets::test {

namespace {

// How long a wait dispatches events before it gives up: a bound against a hang, not a
// timing assertion. Counted on the clock, not in rounds: a round ends as soon as one
// event was handled, so a busy event stream would use up any count of rounds at once.
constexpr auto kWaitLimit = std::chrono::seconds(20);

void DispatchRound(int timeoutMs) {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop) loop->DispatchTimeout(timeoutMs);
  wxTheApp->ProcessPendingEvents();
}

}  // namespace

void DispatchPending() {
  for (int i = 0; i < 20 && (wxTheApp->HasPendingEvents() || wxTheApp->Pending()); ++i) {
    wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
  }
  wxTheApp->ProcessPendingEvents();
}

bool WaitForPaint(const std::vector<wxWindow*>& windows, bool refresh) {
  auto painted = std::make_shared<std::set<wxWindow*>>();
  for (wxWindow* w : windows) {
    w->Bind(wxEVT_PAINT, [painted, w](wxPaintEvent& event) {
      painted->insert(w);
      event.Skip();
    });
    if (refresh) w->Refresh();
  }
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (painted->size() < windows.size() && std::chrono::steady_clock::now() < deadline) DispatchRound(50);
  // Let the last paints reach the screen.
  for (int i = 0; i < 5; ++i) DispatchRound(10);
  return painted->size() == windows.size();
}

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    DispatchRound(50);
  }
  return condition();
}

wxBitmap CaptureWindow(wxWindow* window) {
  // Read straight from the X server on the toolkit's own connection, so the request
  // comes after the drawing it sent. (A screen DC hands back its first capture again.)
  return wxBitmap(ReadScreen(wxGetX11Display(), window->GetScreenRect()), 24);
}

wxImage ReadScreen(Display* display, const wxRect& rect) {
  wxImage image(rect.width, rect.height);  // black where nothing was read
  const wxRect onScreen =
      rect.Intersect(wxRect(0, 0, DisplayWidth(display, DefaultScreen(display)),
                            DisplayHeight(display, DefaultScreen(display))));
  if (!onScreen.IsEmpty()) {
    XImage* pixels = XGetImage(display, DefaultRootWindow(display), onScreen.x, onScreen.y,
                               unsigned(onScreen.width), unsigned(onScreen.height), AllPlanes,
                               ZPixmap);
    if (pixels) {
      const auto channel = [](unsigned long pixel, unsigned long mask) {
        return static_cast<unsigned char>((pixel & mask) >> std::countr_zero(mask));
      };
      for (int y = 0; y < onScreen.height; ++y) {
        for (int x = 0; x < onScreen.width; ++x) {
          const unsigned long pixel = XGetPixel(pixels, x, y);
          image.SetRGB(onScreen.x - rect.x + x, onScreen.y - rect.y + y,
                       channel(pixel, pixels->red_mask), channel(pixel, pixels->green_mask),
                       channel(pixel, pixels->blue_mask));
        }
      }
      XDestroyImage(pixels);
    }
  }
  return image;
}

std::string SaveScreenshot(const wxBitmap& bitmap, const std::string& name) {
  const char* binary = std::getenv("VIGIL_BINARY_DIR");
  const wxString folder = wxString::FromUTF8(binary ? binary : ".") + "/screenshots";
  wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
  const wxString path = folder + "/" + wxString::FromUTF8(name) + ".png";
  bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
  return std::string(path.utf8_str());
}

size_t CountColours(const wxBitmap& bitmap, size_t limit) {
  const wxImage image = bitmap.ConvertToImage();
  std::set<uint32_t> colours;
  const unsigned char* p = image.GetData();
  const size_t n = size_t(image.GetWidth()) * size_t(image.GetHeight());
  for (size_t i = 0; i < n && colours.size() < limit; ++i, p += 3) {
    colours.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
  }
  return colours.size();
}

int CountPixels(const wxImage& image, const wxColour& colour) {
  int n = 0;
  const unsigned char* p = image.GetData();
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
    if (p[0] == colour.Red() && p[1] == colour.Green() && p[2] == colour.Blue()) ++n;
  return n;
}

void DispatchFor(std::chrono::milliseconds length) {
  const auto end = std::chrono::steady_clock::now() + length;
  while (std::chrono::steady_clock::now() < end) DispatchRound(20);
}

}  // namespace vigil::widgets::test


int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases (at build time) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // Half the test runner's limit: a hung case is named and ends with its X server.
  vigil::test::InstallTestDeadline(300);
  vigil::test::PrivateXServer server;
  if (!server.Start()) std::cerr << "no private Xvfb; using DISPLAY as it is\n";
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::cerr << "cannot start wxWidgets (no display?)\n";
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStream(&std::cerr));
  // The theme's transitions (a button fading from disabled to enabled, say) would let a
  // screenshot taken right after a change show the state before it: switch them off, so
  // every picture shows what the window has become. GTK is loaded with the toolkit; its
  // settings object is reached by name.
  using SettingsFn = void* (*)();
  using SetFn = void (*)(void*, const char*, ...);
  if (auto settings = reinterpret_cast<SettingsFn>(::dlsym(RTLD_DEFAULT, "gtk_settings_get_default")))
    if (auto set = reinterpret_cast<SetFn>(::dlsym(RTLD_DEFAULT, "g_object_set")); set && settings())
      set(settings(), "gtk-enable-animations", 0, nullptr);
  // A failed toolkit assertion fails the running test instead of opening a modal box
  // that nobody answers.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                        const wxString& cond, const wxString& msg) {
    // The program's command ids (33004 and up) are above the limit the toolkit checks
    // for menu items, a limit of Windows menus that GTK does not have.
    if (func == "wxMenuItemBase" && msg == "invalid itemid value") return;
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion in " << func << ": " << cond << " " << msg;
  });
  wxInitAllImageHandlers();
  // The program's own profile lies in the user's configuration folder, where test
  // programs running side by side would share it (and change the developer's settings):
  // each run keeps its own, unless the run names one.
  vigil::test::TempDir profileFolder;
  if (const char* named = std::getenv("VIGIL_PROFILE"); !named || !*named)
    vigil::OpenAppProfile(wxString::FromUTF8(profileFolder.File("VigilClient.conf")));
  wxTheApp->CallOnInit();
  wxEventLoopBase* loop = new wxEventLoop;
  wxEventLoopBase::SetActive(loop);
  const int rc = RUN_ALL_TESTS();
  wxEventLoopBase::SetActive(nullptr);
  delete loop;
  wxEntryCleanup();
  return rc;
}
