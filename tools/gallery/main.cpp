// The widget gallery: every widget of the dialogs in one window.
#include "gallery_frame.h"
#include "widgets/icon_resources.h"

#include <wx/app.h>
#include <wx/filename.h>

namespace {

class GalleryApp : public wxApp {
 public:
  bool OnInit() override {
    const wxFileName picture(vigil::widgets::IconFolder(), "sample.bmp");
    auto* frame = new vigil::gallery::GalleryFrame(picture.GetFullPath());
    frame->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(GalleryApp);
