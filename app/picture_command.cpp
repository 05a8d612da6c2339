#include "app/picture_command.h"

#include "datastore/odbc/blob_buffer.h"
#include "link/camera/ui/picture_frame.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_frame.h"
#include "widgets/keep_drawn.h"

#include <wx/weakref.h>

#include <chrono>
#include <memory>
#include <thread>

namespace vigil {

namespace {

constexpr std::chrono::seconds kPictureOpenWait{1};

PictureFrameContext ProgramPictureContext() {
  PictureFrameContext context;
  context.pictureFolder = [] { return AppProfile().GetProfileString("Files", "PopGra"); };
  context.makeWorker = [] {
    CClientApp& app = theApp();
    // In SQL mode snapshots become rows, stored on a connection of the camera thread.
    std::unique_ptr<EventPictureStore> store;
    if (app.m_bDbMode) store = std::make_unique<EventPictureStore>(app.m_odbc);
    return std::make_unique<CameraWorker>(ReadCameraTable(AppProfile()), std::move(store));
  };
  context.cameraTitles = ReadCameraTitles(AppProfile());
  context.readPicture = [](uint64_t recordIndex, const wxString& fileName, CBlobBuffer& picture) {
    CClientApp& app = theApp();
    return app.ReadEventPicture(app.m_odbc, recordIndex, picture, fileName);
  };
  return context;
}

}  // namespace

void BindPictureCommand(CMainFrame& frame) {
  auto open = std::make_shared<wxWeakRef<CDlgPictureFrame>>();
  frame.Bind(wxEVT_MENU, [&frame, open](wxCommandEvent&) {
    if (CDlgPictureFrame* window = open->get()) {
      window->Show();
      window->Raise();
      return;
    }
    PictureFrameContext context = ProgramPictureContext();
    // From its close on the window is going: the next command opens a new one.
    context.closed = [open] { *open = nullptr; };
    *open = new CDlgPictureFrame(&frame, std::move(context));
    open->get()->Show();
    // Then the main window waits a second before it takes the next command, every
    // window kept drawn meanwhile (the camera window's first pictures among them).
    widgets::BusyScope busy;
    const auto end = std::chrono::steady_clock::now() + kPictureOpenWait;
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      widgets::KeepDrawn();
    }
  }, ID_SET_PICTURES);
}

}  // namespace vigil
