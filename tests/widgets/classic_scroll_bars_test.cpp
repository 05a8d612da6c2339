// Scrolled windows with classic scroll bars (widgets/classic_scroll_bars.h) in a real
// window under X: a list that has just scrolled is not drawn again afterwards, while
// busy work lets the toolkit draw, as it is under an overlay bar that comes and goes.
#include "gui_test_support.h"
#include "widgets/classic_scroll_bars.h"
#include "widgets/keep_drawn.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace vigil::widgets {
namespace {

using namespace std::chrono_literals;

// A long list of a dozen columns, as today's list is.
class LongList : public wxListCtrl {
 public:
  explicit LongList(wxWindow* parent)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL) {
    for (int column = 0; column < 12; ++column) AppendColumn(wxString::Format("Column %d", column));
    SetItemCount(5000);
  }

 protected:
  wxString OnGetItemText(long item, long column) const override {
    return wxString::Format("Row %ld, cell %ld", item, column);
  }
};

// The theme's animations, which the tests' main() switches off, on while it lives: an
// overlay bar fades out frame by frame only with them. GTK's settings object is reached
// by name, as the tests' main() reaches it.
class ThemeAnimations {
 public:
  ThemeAnimations() { Set(1); }
  ~ThemeAnimations() { Set(0); }

 private:
  static void Set(int on) {
    using SettingsFn = void* (*)();
    using SetFn = void (*)(void*, const char*, ...);
    if (auto settings = reinterpret_cast<SettingsFn>(::dlsym(RTLD_DEFAULT, "gtk_settings_get_default")))
      if (auto set = reinterpret_cast<SetFn>(::dlsym(RTLD_DEFAULT, "g_object_set")); set && settings())
        set(settings(), "gtk-enable-animations", on, nullptr);
  }
};

// The environment variable as it was, put back at the end.
class KeptEnvironment {
 public:
  explicit KeptEnvironment(const char* name) : m_name(name) {
    if (const char* value = std::getenv(name)) m_value = value;
  }
  ~KeptEnvironment() {
    if (m_value)
      ::setenv(m_name, m_value->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_value;
};

TEST(ClassicScrollBars, AListThatScrolledIsNotDrawnAgainWhileBusyWorkLetsTheToolkitDraw) {
  const ThemeAnimations animations;
  const KeptEnvironment kept("GTK_OVERLAY_SCROLLING");
  ::unsetenv("GTK_OVERLAY_SCROLLING");
  UseClassicScrollBars();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Long list", wxPoint(0, 0), wxSize(700, 400));
  auto* list = new LongList(frame);
  frame->Show();
  // The rows are drawn by the list's first inner window, the header by the other.
  wxWindow* rows = list->GetChildren().front();
  ASSERT_GT(rows->GetSize().y, list->GetChildren().back()->GetSize().y);
  int paints = 0;
  rows->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  ASSERT_TRUE(test::WaitForPaint({rows}));
  list->EnsureVisible(4999);
  ASSERT_TRUE(test::WaitForPaint({rows}, false)) << "the list scrolled to its end is drawn";

  paints = 0;
  {
    const BusyScope busy;
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < end) {
      KeepDrawn();
      std::this_thread::sleep_for(10ms);
    }
  }
  EXPECT_EQ(paints, 0) << "the rows were drawn again under a scroll bar coming or going";
  ASSERT_TRUE(test::WaitForPaint({rows}));
  test::SaveScreenshot(test::CaptureWindow(frame), "classic-scroll-bars-long-list");
  frame->Destroy();
  test::DispatchPending();
}

}  // namespace
}  // namespace vigil::widgets
