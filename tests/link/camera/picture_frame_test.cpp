// The camera window under Xvfb with a camera on a video file: the live picture, an event
// snapshot with its mark and caption, the frozen and small layouts, the stored picture
// of an event shown again, and the close path that stops the camera thread; and, with an
// MJPEG camera whose picture the test changes, the live picture moving on while the
// program is busy.
#include "camera_fixture.h"
#include "datastore/odbc/blob_buffer.h"
#include "gui_test_support.h"
#include "icon_check.h"
#include "link/camera/camera_worker.h"
#include "link/camera/ui/picture_frame.h"
#include "platform/message_box.h"
#include "python_peer.h"
#include "test_support.h"
#include "widgets/keep_drawn.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <opencv2/imgcodecs.hpp>
#include <wx/utils.h>

#include <chrono>
#include <deque>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;
using widgets::test::WaitUntil;

// Whether a band of the live area above the frame's white bar is mostly red, or mostly
// green, on the screen.
enum class Tint { Red, Green };

bool LiveAreaShows(CDlgPictureFrame* frame, Tint tint) {
  const wxRect live = frame->FindWindow(CDlgPictureFrame::IDC_LIVE_AREA)->GetScreenRect();
  const wxImage picture = widgets::test::ReadScreen(wxGetX11Display(),
                                                    wxRect(live.x + live.width / 4, live.y + live.height / 8,
                                                           live.width / 2, live.height / 8));
  long red = 0, green = 0;
  const unsigned char* rgb = picture.GetData();
  for (int i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i) {
    red += rgb[3 * i];
    green += rgb[3 * i + 1];
  }
  const long pixels = long(picture.GetWidth()) * picture.GetHeight();
  const long strong = 100 * pixels;
  return tint == Tint::Red ? red > strong && green < red / 3 : green > strong && red < green / 3;
}

// Replaces the JPEG the MJPEG camera sends, in one rename.
bool ChangeCameraPicture(const std::string& path, const cv::Scalar& colour) {
  const std::string next = path + ".next.jpg";
  return cv::imwrite(next, TestFrame(320, 240, colour)) && std::rename(next.c_str(), path.c_str()) == 0;
}

class PictureFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteTestVideo(m_dir.File("lobby.avi"), 320, 240, cv::Scalar(160, 90, 30)));
    m_table.count = 2;
    m_table.cameras[0] = {m_dir.File("lobby.avi"), 4, 2};
    m_table.cameras[1] = {m_dir.File("missing.avi"), 4, 3};
  }

  CDlgPictureFrame* Open() {
    PictureFrameContext context;
    context.pictureFolder = [this] { return m_folder; };
    context.makeWorker = [this] {
      ++m_workersMade;
      return std::make_unique<CameraWorker>(m_table, nullptr);
    };
    context.cameraTitles = {"Lobby", "Back door", "", ""};
    context.readPicture = [this](uint64_t, const wxString& fileName, CBlobBuffer& picture) {
      return picture.LoadFromFile(wxString::FromUTF8(m_dir.Path() + "/") + fileName) != 0;
    };
    context.closed = [this] { ++m_closed; };
    context.chooseSnapshotFile = m_chooseSnapshotFile;
    auto* frame = new CDlgPictureFrame(nullptr, std::move(context));
    frame->Show();
    return frame;
  }

  TempDir m_dir;
  wxString m_folder = wxString::FromUTF8(m_dir.Path() + "/");
  CameraTable m_table;
  int m_workersMade = 0;
  int m_closed = 0;
  std::function<wxString(wxWindow*, const wxString&)> m_chooseSnapshotFile;
};

TEST_F(PictureFrameTest, LivePictureEventSnapshotAndClose) {
  CDlgPictureFrame* frame = Open();
  EXPECT_EQ(CDlgPictureFrame::Find(), frame);
  // The camera icon: the window's, and on the snapshot button at 16 x 16 beside its
  // caption; the close button is a bitmap button of its caption alone.
  EXPECT_GT(frame->GetIcons().GetIconCount(), 0u);
  auto* snapshotButton =
      dynamic_cast<widgets::COXBitmapButton*>(frame->FindWindow(CDlgPictureFrame::IDC_SNAPSHOT));
  ASSERT_NE(snapshotButton, nullptr);
  ASSERT_FALSE(snapshotButton->GetImageList().empty());
  EXPECT_EQ(snapshotButton->GetImageList()[0].GetSize(), wxSize(16, 16));
  EXPECT_TRUE(widgets::test::ShowsIcon(snapshotButton, "1706"));
  auto* close = dynamic_cast<widgets::COXBitmapButton*>(frame->FindWindow(CDlgPictureFrame::IDC_CLOSE));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->GetCaption(), "&X");
  // The camera menu: titled cameras only, the first checked; CAM4 to CAM9 greyed.
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar->FindItem(CDlgPictureFrame::ID_CAMERA_FIRST), nullptr);
  EXPECT_TRUE(bar->IsChecked(CDlgPictureFrame::ID_CAMERA_FIRST));
  EXPECT_EQ(bar->FindItem(CDlgPictureFrame::ID_CAMERA_FIRST + 2), nullptr) << "no title, no item";
  ASSERT_NE(bar->FindItem(CDlgPictureFrame::ID_CAMERA_FIRST + 4), nullptr);
  EXPECT_FALSE(bar->IsEnabled(CDlgPictureFrame::ID_CAMERA_FIRST + 4));

  const uint8_t mark =
      frame->RequestCapture(2024, 5, 10, 8, 30, 15, "Lobby door forced", 2, 4, 0);
  EXPECT_EQ(mark, 0xA1);
  const std::string snapshot = m_dir.File("20240510_083015(01).jpg");
  ASSERT_TRUE(WaitUntil([&] {
    frame->PollCameraThread();
    return std::filesystem::exists(snapshot) && JpegSize(snapshot).width == 320;
  }));
  // Camera 2 cannot be opened: the window says so.
  ASSERT_TRUE(WaitUntil([&] {
    frame->PollCameraThread();
    return frame->StatusText().Contains("Camera 2");
  }));
  ASSERT_TRUE(WaitForPaint({frame}));
  const wxBitmap shot = CaptureWindow(frame);
  SaveScreenshot(shot, "picture_frame_live");
  EXPECT_GT(widgets::test::CountColours(shot), 4u);

  // Frozen: no new requests, the snapshot button greyed; a request already waiting is
  // still served.
  frame->OnPause();
  EXPECT_FALSE(frame->Live());
  EXPECT_EQ(frame->RequestCapture(2024, 5, 10, 8, 30, 16, "x", 2, 4, 0), kNoSnapshotMark);
  EXPECT_FALSE(frame->FindWindow(CDlgPictureFrame::IDC_SNAPSHOT)->IsEnabled());
  frame->OnPause();

  // Small: the camera thread stops, the live area goes, stored pictures still show only
  // in the video layout.
  const int videoHeight = frame->GetSize().y;
  wxWindow* toggle = frame->FindWindow(CDlgPictureFrame::IDC_VIDEO);
  EXPECT_EQ(toggle->GetLabel(), "Small");
  frame->ToggleVideo();
  EXPECT_FALSE(frame->VideoMode());
  EXPECT_EQ(toggle->GetLabel(), "Video");
  EXPECT_LT(frame->GetSize().y, videoHeight - 200) << "the window loses the live area's height";
  EXPECT_EQ(frame->Worker(), nullptr);
  EXPECT_FALSE(frame->FindWindow(CDlgPictureFrame::IDC_LIVE_AREA)->IsShown());
  EXPECT_EQ(frame->ShowEventPicture(2024, 5, 10, 8, 30, 15, "again", 1, 0), 0);
  EXPECT_EQ(frame->RequestCapture(2024, 5, 10, 8, 30, 17, "x", 2, 4, 0), kNoSnapshotMark);
  ASSERT_TRUE(WaitForPaint({frame}));
  SaveScreenshot(CaptureWindow(frame), "picture_frame_small");
  frame->ToggleVideo();
  EXPECT_TRUE(frame->VideoMode());
  EXPECT_EQ(toggle->GetLabel(), "Small");
  EXPECT_EQ(m_workersMade, 2) << "each switch to video starts the camera thread anew";
  EXPECT_EQ(frame->ShowEventPicture(2024, 5, 10, 8, 30, 15, "Shown again", 1, 0), 1);

  // Escape closes as the close button does: the thread is stopped, the owner told.
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  frame->GetEventHandler()->ProcessEvent(escape);
  EXPECT_EQ(m_closed, 1);
  EXPECT_EQ(CDlgPictureFrame::Find(), nullptr);
  widgets::test::DispatchPending();
}

// The picture folder is read at each use: moved in the settings while the window is
// open, the next snapshot is written in the new folder.
TEST_F(PictureFrameTest, SnapshotsGoToThePictureFolderAsItIsSetNow) {
  CDlgPictureFrame* frame = Open();
  const std::string moved = m_dir.Path() + "/moved";
  ASSERT_TRUE(std::filesystem::create_directory(moved));
  m_folder = wxString::FromUTF8(moved + "/");
  EXPECT_EQ(frame->RequestCapture(2024, 5, 10, 9, 0, 5, "Moved", 2, 4, 0), 0xA1);
  const std::string snapshot = moved + "/20240510_090005(01).jpg";
  ASSERT_TRUE(WaitUntil([&] {
    frame->PollCameraThread();
    return std::filesystem::exists(snapshot) && JpegSize(snapshot).width == 320;
  }));
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("20240510_090005(01).jpg")));
  frame->CloseWindow();
  widgets::test::DispatchPending();
}

// Back from the small layout, the pause and snapshot buttons are enabled, also after the
// live view was frozen before the switch.
TEST_F(PictureFrameTest, BackToVideoEnablesThePauseAndSnapshotButtons) {
  CDlgPictureFrame* frame = Open();
  wxWindow* pause = frame->FindWindow(CDlgPictureFrame::IDC_PAUSE);
  wxWindow* snapshot = frame->FindWindow(CDlgPictureFrame::IDC_SNAPSHOT);
  for (const bool frozen : {false, true}) {
    SCOPED_TRACE(frozen);
    if (frozen) frame->OnPause();
    frame->ToggleVideo();
    EXPECT_FALSE(pause->IsEnabled());
    EXPECT_FALSE(snapshot->IsEnabled());
    frame->ToggleVideo();
    EXPECT_TRUE(pause->IsEnabled());
    EXPECT_TRUE(snapshot->IsEnabled());
  }
  frame->CloseWindow();
  widgets::test::DispatchPending();
}

// Without an owner on the screen the window stands at the right edge of the work area,
// 4 pixels in; beside a shown owner it stands at the owner's right edge.
TEST_F(PictureFrameTest, StandsAtTheRightEdgeOfItsOwnerOrOfTheWorkArea) {
  const wxRect work = wxDisplay(0u).GetClientArea();
  CDlgPictureFrame* frame = Open();
  EXPECT_EQ(frame->GetPosition().x, work.x + work.width - frame->GetSize().x - 4);
  frame->CloseWindow();
  widgets::test::DispatchPending();

  auto* owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(100, 50), wxSize(900, 600));
  owner->Show();
  PictureFrameContext context;
  context.makeWorker = [] { return std::unique_ptr<CameraWorker>(); };
  auto* beside = new CDlgPictureFrame(owner, std::move(context));
  EXPECT_EQ(beside->GetPosition().x, 100 + 900 - beside->GetSize().x - 4);
  beside->CloseWindow();
  owner->Destroy();
  widgets::test::DispatchPending();
}

// A caption stands on the bottom edge of the event area, centred: the foot of its
// capitals lies on the baseline of a line whose bottom is the area's bottom.
TEST_F(PictureFrameTest, TheCaptionStandsOnTheBottomOfTheEventArea) {
  CDlgPictureFrame* frame = Open();
  wxWindow* area = frame->FindWindow(CDlgPictureFrame::IDC_EVENT_AREA);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(frame->ShowEventPicture(2024, 5, 10, 8, 30, 15, "HHHH", 1, 0), 1);
  ASSERT_TRUE(WaitForPaint({area}, false));
  const wxImage shot = CaptureWindow(area).ConvertToImage();
  SaveScreenshot(wxBitmap(shot), "picture_frame_caption");
  int lowest = -1;
  for (int y = 0; y < shot.GetHeight(); ++y)
    for (int x = 0; x < shot.GetWidth(); ++x)
      if (shot.GetRed(x, y) > 100 && shot.GetGreen(x, y) > 100 && shot.GetBlue(x, y) < 60) lowest = y;
  wxClientDC dc(area);
  const wxFont font = PictureCaptionFont();
  wxCoord width = 0, height = 0, descent = 0;
  dc.GetTextExtent("HHHH", &width, &height, &descent, nullptr, &font);
  const int baseline = area->GetClientSize().y - descent;
  EXPECT_GE(lowest, baseline - 2) << "the caption is drawn higher than the area's bottom line";
  EXPECT_LT(lowest, baseline + 1);
  frame->CloseWindow();
  widgets::test::DispatchPending();
}

// The captions are written in Arial (or the nearest face), 32 pixels high, weight 500.
TEST(PictureCaption, FontIsArialOf32PixelsAndWeight500) {
  const wxFont font = PictureCaptionFont();
  ASSERT_TRUE(font.IsOk());
  EXPECT_EQ(font.GetFaceName(), "Arial");
  EXPECT_EQ(font.GetPixelSize().y, 32);
  EXPECT_EQ(font.GetNumericWeight(), 500);
}

// A manual snapshot is saved under the name the operator gives in the save dialog: a
// name without an extension is a ".jpg" file, and a file of that name is replaced only
// when the operator says so ("No" asks for a name again).
TEST_F(PictureFrameTest, AManualSnapshotIsSavedAsTheJpegFileTheOperatorNames) {
  std::deque<std::string> given = {"front gate", "front gate", "side.jpg"};
  std::vector<wxString> foldersShown;
  m_chooseSnapshotFile = [&](wxWindow*, const wxString& folder) {
    foldersShown.push_back(folder);
    const std::string name = given.front();
    given.pop_front();
    return wxString::FromUTF8(m_dir.File(name));
  };
  std::vector<MessageRequest> boxes;
  const MessageSink previous = SetMessageSink([&](const MessageRequest& request) {
    boxes.push_back(request);
    return int(IDNO);
  });
  CDlgPictureFrame* frame = Open();

  frame->OnSnapshot();
  const std::string saved = m_dir.File("front gate.jpg");
  EXPECT_EQ(JpegSize(saved).width, 320) << "the selected camera's picture, as a JPEG file";
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("front gate")));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(foldersShown, std::vector<wxString>{wxString::FromUTF8(m_dir.Path() + "/")});

  // The same name again: the question names the file that would be replaced, and "No"
  // leaves it as it was.
  const std::string first = ReadFileBytes(saved);
  frame->OnSnapshot();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "front gate.jpg already exists.\nDo you want to replace it?");
  EXPECT_EQ(ReadFileBytes(saved), first);
  EXPECT_EQ(JpegSize(m_dir.File("side.jpg")).width, 320);
  EXPECT_TRUE(given.empty());

  SetMessageSink(previous);
  frame->CloseWindow();
  widgets::test::DispatchPending();
}

// A snapshot the camera cannot deliver (its picture cannot be written in the picture
// folder) leaves the picture the operator chose to replace as it was.
TEST_F(PictureFrameTest, APictureIsReplacedOnlyByASnapshotThatCame) {
  m_folder = wxString::FromUTF8(m_dir.File("no folder") + "/");
  const std::string chosen = m_dir.File("front gate.jpg");
  WriteFileBytes(chosen, "the older picture");
  m_chooseSnapshotFile = [&](wxWindow*, const wxString&) { return wxString::FromUTF8(chosen); };
  std::vector<MessageRequest> boxes;
  const MessageSink previous = SetMessageSink([&](const MessageRequest& request) {
    boxes.push_back(request);
    return int(IDYES);
  });
  CDlgPictureFrame* frame = Open();
  frame->OnSnapshot();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "front gate.jpg already exists.\nDo you want to replace it?");
  EXPECT_NE(frame->StatusText().Find("was not saved"), wxNOT_FOUND) << frame->StatusText();
  EXPECT_EQ(ReadFileBytes(chosen), "the older picture");
  SetMessageSink(previous);
  frame->CloseWindow();
  widgets::test::DispatchPending();
}

TEST_F(PictureFrameTest, MarksAreGivenOnlyForRequestsACameraCanServe) {
  CDlgPictureFrame* frame = Open();
  EXPECT_EQ(frame->RequestCapture(2024, 5, 10, 9, 0, 0, "nobody films door 9", 9, 4, 0),
            kNoSnapshotMark);
  EXPECT_EQ(frame->RequestCapture(2024, 5, 10, 9, 0, 1, "lobby", 2, 4, 0), 0xA1)
      << "a refused request does not use up a mark";
  frame->SelectCamera(1);
  EXPECT_EQ(frame->SelectedCamera(), 1);
  EXPECT_TRUE(frame->GetMenuBar()->IsChecked(CDlgPictureFrame::ID_CAMERA_FIRST + 1));
  EXPECT_FALSE(frame->GetMenuBar()->IsChecked(CDlgPictureFrame::ID_CAMERA_FIRST));
  frame->CloseWindow();
  widgets::test::DispatchPending();
}

// Busy work holds the window's thread (a snapshot wait, a connect, a download): the live
// picture still moves, since the window's poll only draws. The camera's picture changes
// only once the program is busy, so the new one can reach the screen only through a poll
// made during the busy work.
TEST_F(PictureFrameTest, TheLivePictureMovesWhileTheProgramIsBusy) {
  const std::string picture = m_dir.File("camera.jpg");
  ASSERT_TRUE(ChangeCameraPicture(picture, cv::Scalar(0, 160, 0)));  // green (BGR)
  PythonPeer camera("tests/link/camera/mjpeg_peer.py", {"--frame", picture});
  m_table.count = 1;
  m_table.cameras[0].access = "http://127.0.0.1:" + std::to_string(camera.Port()) + "/video.mjpg";
  CDlgPictureFrame* frame = Open();
  ASSERT_TRUE(WaitForPaint({frame}));
  ASSERT_TRUE(WaitUntil([&] { return LiveAreaShows(frame, Tint::Green); }));

  bool redWhileBusy = false;
  {
    widgets::BusyScope busy;
    ASSERT_TRUE(widgets::IsBusy());
    ASSERT_TRUE(ChangeCameraPicture(picture, cv::Scalar(0, 0, 200)));  // red (BGR)
    // The busy work's own waiting: only KeepDrawn lets the toolkit run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!redWhileBusy && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      widgets::KeepDrawn();
      redWhileBusy = LiveAreaShows(frame, Tint::Red);
    }
    SaveScreenshot(CaptureWindow(frame), "picture_frame_busy");
  }
  EXPECT_TRUE(redWhileBusy) << "the camera's new picture was not drawn while the program was busy";
  frame->CloseWindow();
  widgets::test::DispatchPending();
}

}  // namespace
}  // namespace vigil::test
