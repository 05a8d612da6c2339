#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>

namespace vigil::widgets::test {

namespace {

// Rounds of up to 50 ms each: a bound against a hang, not a timing assertion.
constexpr int kMaxRounds = 400;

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

bool WaitForPaint(const std::vector<wxWindow*>& windows) {
  auto painted = std::make_shared<std::set<wxWindow*>>();
  for (wxWindow* w : windows) {
    w->Bind(wxEVT_PAINT, [painted, w](wxPaintEvent& event) {
      painted->insert(w);
      event.Skip();
    });
    w->Refresh();
  }
  for (int round = 0; round < kMaxRounds && painted->size() < windows.size(); ++round) {
    DispatchRound(50);
  }
  // Let the last paints reach the screen.
  for (int i = 0; i < 5; ++i) DispatchRound(10);
  return painted->size() == windows.size();
}

wxBitmap CaptureWindow(wxWindow* window) {
  const wxRect rect = window->GetScreenRect();
  wxBitmap bitmap(rect.width, rect.height, 24);
  wxMemoryDC memory(bitmap);
  wxScreenDC screen;
  memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  memory.SelectObject(wxNullBitmap);
  return bitmap;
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

}  // namespace vigil::widgets::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases (at build time) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::cerr << "cannot start wxWidgets (no display?)\n";
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStream(&std::cerr));
  wxInitAllImageHandlers();
  wxTheApp->CallOnInit();
  wxEventLoopBase* loop = new wxEventLoop;
  wxEventLoopBase::SetActive(loop);
  const int rc = RUN_ALL_TESTS();
  wxEventLoopBase::SetActive(nullptr);
  delete loop;
  wxEntryCleanup();
  return rc;
}
