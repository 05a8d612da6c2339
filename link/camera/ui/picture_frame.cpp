/*
 * Runs the camera window on the user interface thread while a CameraWorker captures beside it. A
 * timer calls PollCameraThread(), which moves the worker's frames, served snapshots and problems
 * into member bitmaps, captions and the status line; the two picture areas paint from those
 * members. Requests go the other way, through RequestCapture() to the worker's Submit(), and a
 * manual snapshot is then waited for and renamed. Two flags steer this: m_bVideoMode decides
 * whether a worker runs at all, m_bLive whether its live frames are drawn. Closing stops the timer
 * and the worker before the window is destroyed.
 */
#include "link/camera/ui/picture_frame.h"

#include "link/camera/ui/picture_frame_labels.h"
#include "datastore/odbc/blob_buffer.h"
#include "link/camera/snapshot_wait.h"
#include "resources/string_table.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_resources.h"
#include "widgets/keep_drawn.h"
#include "widgets/save_path.h"

#include <opencv2/imgproc.hpp>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace vigil {

namespace {

constexpr int kStringPictureWindow = 10300;
// The window's icon, also on the snapshot button (16 x 16 there).
constexpr int kIconCamera = 1706;
constexpr unsigned kSnapshotIconSize = 16;
const wxSize kAreaSize(400, 300);

// Converts to RGB because wxImage stores its pixels in that order, while OpenCV colour frames are
// BGR. One, four or three channels each need their own conversion.
wxBitmap BitmapOfFrame(const cv::Mat& frame) {
  cv::Mat rgb;
  if (frame.channels() == 1)
    cv::cvtColor(frame, rgb, cv::COLOR_GRAY2RGB);
  else if (frame.channels() == 4)
    cv::cvtColor(frame, rgb, cv::COLOR_BGRA2RGB);
  else
    cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
  wxImage image(rgb.cols, rgb.rows, false);
  // Copied row by row: wxImage packs its rows without padding, so row y starts at y * cols * 3. In
  // a picture 640 wide, row 2 starts at byte 3,840.
  for (int y = 0; y < rgb.rows; ++y)
    std::memcpy(image.GetData() + static_cast<size_t>(y) * rgb.cols * 3, rgb.ptr(y),
                static_cast<size_t>(rgb.cols) * 3);
  return wxBitmap(image);
}

wxBitmap BitmapOfJpeg(CBlobBuffer& picture) {
  if (picture.GetSize() == 0) return wxBitmap();
  const uint8_t* bytes = picture.Lock();
  // The stream reads the locked bytes in place, so Unlock() has to wait until LoadFile() has
  // decoded them.
  wxMemoryInputStream stream(bytes, picture.GetSize());
  wxImage image;
  const bool loaded = image.LoadFile(stream, wxBITMAP_TYPE_ANY);
  picture.Unlock();
  return loaded ? wxBitmap(image) : wxBitmap();
}

}  // namespace

wxFont PictureCaptionFont() {
  // Arial, 32 pixels high, of weight 500; the system's nearest face stands in for
  // Arial, and the 24-pixel width of the characters follows from the height.
  return wxFont(wxFontInfo(wxSize(0, 32)).FaceName("Arial").Weight(500));
}

CDlgPictureFrame::CDlgPictureFrame(wxWindow* owner, PictureFrameContext context)
    : wxFrame(owner, wxID_ANY, LoadResString(kStringPictureWindow), wxDefaultPosition,
              wxDefaultSize, wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)),
      m_context(std::move(context)),
      m_timer(this) {
  // Has to run before the first picture is decoded: BitmapOfJpeg() lets wxImage find the format
  // among the registered handlers.
  wxInitAllImageHandlers();
  const wxBitmapBundle icon = widgets::LoadIconResource(wxString::Format("%d", kIconCamera), wxSize(32, 32));
  if (icon.IsOk()) {
    // The small and the big window icon.
    wxIconBundle icons;
    for (const int side : {16, 32}) {
      wxIcon sized;
      sized.CopyFromBitmap(icon.GetBitmap(wxSize(side, side)));
      icons.AddIcon(sized);
    }
    SetIcons(icons);
  }
  // The controls and the menu come before the placement below, because GetSize() must return the
  // fitted size of the finished window.
  BuildControls();
  BuildCameraMenu();
  // At the right edge of the owner (of the work area of its screen when the owner is
  // hidden or minimised), 4 pixels in, 38 pixels lower; then pulled inside the work area,
  // its left and top edges first.
  auto* ownerFrame = dynamic_cast<wxTopLevelWindow*>(owner);
  const int display = owner ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
  // Without an owner, or with one on no display, display 0 is used.
  const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
  const bool besideOwner = ownerFrame && ownerFrame->IsShown() && !ownerFrame->IsIconized();
  const wxRect reference = besideOwner ? owner->GetScreenRect() : work;
  const wxSize size = GetSize();
  // An owner at x = 100 and 800 wide with a window 420 wide gives 100 + 800 - 420 - 4 = 476.
  wxPoint at(reference.x + reference.width - size.x - 4, GetPosition().y + 38);
  at.x = std::max(at.x, work.x);
  at.y = std::max(at.y, work.y);
  at.x = std::min(at.x, work.x + work.width - size.x);
  at.y = std::min(at.y, work.y + work.height - size.y);
  Move(at);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PollCameraThread(); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseWindow(); });
  // The hook sees a key before the focused control does; Skip() passes the others on, or the
  // buttons would no longer react to the keyboard.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      CloseWindow();
    else
      event.Skip();
  });
  // Started last, since polling writes to the areas and the status line, which must exist by then.
  StartCameraThread();
  m_timer.Start(50);
}

// Also covers a window deleted without CloseWindow(), for instance along with its owner. After
// CloseWindow() both steps do nothing more. The final poll can still use the controls, because the
// base class destroys the children after this body.
CDlgPictureFrame::~CDlgPictureFrame() {
  m_timer.Stop();
  StopCameraThread();
}

CDlgPictureFrame* CDlgPictureFrame::Find() {
  // Destroy() on a frame is carried out later, so a closed window can still be in this list;
  // m_closing keeps it from being handed out.
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<CDlgPictureFrame*>(window); frame && !frame->m_closing)
      return frame;
  return nullptr;
}

void CDlgPictureFrame::BuildControls() {
  auto* panel = new wxPanel(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The paint handler holds references to the two members, not copies. Changing the member and
  // calling Refresh() is therefore enough to show a new picture, and the arguments must live as
  // long as the area.
  auto makeArea = [panel, this](int id, wxBitmap& picture, wxString& caption) {
    auto* area = new wxPanel(panel, id, wxDefaultPosition, kAreaSize);
    // wxAutoBufferedPaintDC requires this style; it also stops the background from being erased
    // before each paint, which would flicker.
    area->SetBackgroundStyle(wxBG_STYLE_PAINT);
    area->Bind(wxEVT_PAINT, [this, area, &picture, &caption](wxPaintEvent&) {
      PaintArea(area, picture, caption);
    });
    return area;
  };
  auto* eventRow = new wxBoxSizer(wxHORIZONTAL);
  m_eventArea = makeArea(IDC_EVENT_AREA, m_eventPicture, m_eventCaption);
  eventRow->Add(m_eventArea, 1, wxEXPAND);
  auto* scroll = new wxScrollBar(panel, IDC_SCROLL, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
  // A thumb of 1 in a range of 3 leaves positions 0 to 2, so the bar can move and report a change.
  scroll->SetScrollbar(0, 1, 3, 1);
  // The scroll bar keeps no position: each click shows the default picture again.
  scroll->Bind(wxEVT_SCROLL_CHANGED, [this, scroll](wxScrollEvent&) {
    scroll->SetThumbPosition(0);
    DrawEventPicture(wxString(), kEventArea, wxString(), 0);
  });
  eventRow->Add(scroll, 0, wxEXPAND | wxLEFT, 2);
  sizer->Add(eventRow, 0, wxEXPAND | wxALL, 4);
  m_liveArea = makeArea(IDC_LIVE_AREA, m_livePicture, m_liveCaption);
  sizer->Add(m_liveArea, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_pause = new wxButton(panel, IDC_PAUSE, "||", wxDefaultPosition, wxSize(48, -1));
  m_video = new wxButton(panel, IDC_VIDEO, LoadResString(IDS_PICTURE_SMALL));
  m_snapshot = new widgets::COXBitmapButton(panel, IDC_SNAPSHOT, LoadResString(IDS_PICTURE_SNAPSHOT));
  m_snapshot->SetIconImage(kIconCamera, false, kSnapshotIconSize, kSnapshotIconSize);
  m_snapshot->SizeToContent();
  auto* close = new widgets::COXBitmapButton(panel, IDC_CLOSE, "&X");
  close->SizeToContent();
  close->SetMinSize(wxSize(48, close->GetSize().y));
  buttons->Add(m_pause, 0, wxRIGHT, 4);
  buttons->Add(m_video, 0, wxRIGHT, 4);
  buttons->Add(m_snapshot, 0, wxRIGHT, 4);
  buttons->AddStretchSpacer();
  buttons->Add(close);
  sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  // The label neither resizes nor wraps for a long message but is cut with an ellipsis;
  // ShowProblem() puts the full text in the tooltip.
  m_status = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  sizer->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  panel->SetSizer(sizer);
  m_pause->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPause(); });
  m_video->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleVideo(); });
  m_snapshot->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSnapshot(); });
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseWindow(); });
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(panel, 1, wxEXPAND);
  SetSizerAndFit(frameSizer);
}

// Camera n has the id ID_CAMERA_FIRST + n, and the menu handler and SelectCamera() both rely on
// that. Ids past kCameraCount get a disabled item named CAMn.
void CDlgPictureFrame::BuildCameraMenu() {
  auto* cameras = new wxMenu;
  for (int id = ID_CAMERA_FIRST; id <= ID_CAMERA_LAST; ++id) {
    const int camera = id - ID_CAMERA_FIRST;
    wxString title = wxString::Format("CAM%d", camera);
    if (camera < kCameraCount) {
      title = m_context.cameraTitles[static_cast<size_t>(camera)];
      if (title.empty()) continue;  // a camera without a title has no item
    }
    cameras->AppendCheckItem(id, title);
    cameras->Enable(id, camera < kCameraCount);
  }
  if (cameras->FindItem(ID_CAMERA_FIRST)) cameras->Check(ID_CAMERA_FIRST, true);
  auto* bar = new wxMenuBar;
  bar->Append(cameras, "&Camera");
  SetMenuBar(bar);
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { SelectCamera(event.GetId() - ID_CAMERA_FIRST); },
       ID_CAMERA_FIRST, ID_CAMERA_LAST);
  // The menu bar takes room from the frame, so the window is fitted again after it is added.
  Fit();
}

void CDlgPictureFrame::StartCameraThread() {
  // A running worker is kept. When makeWorker() returns null the window works on without one, and
  // RequestCapture() then refuses each request.
  if (m_worker) return;
  m_worker = m_context.makeWorker();
  if (!m_worker) return;
  // The camera and the live state are set before Start(), so a worker created by ToggleVideo()
  // begins with what the window has selected.
  m_worker->SetSelectedCamera(m_nSelectedCamera);
  m_worker->SetLive(m_bLive);
  m_worker->Start();
}

void CDlgPictureFrame::StopCameraThread() {
  if (!m_worker) return;
  wxBusyCursor wait;
  // The order matters: after Stop() the worker is polled one last time, and only then released.
  // CloseWindow() and the destructor can both call this, as a null worker returns at once.
  m_worker->Stop();
  PollCameraThread();  // what it served before it stopped is still shown
  m_worker.reset();
}

void CDlgPictureFrame::PollCameraThread() {
  if (!m_worker) return;
  cv::Mat frame;
  // TakeLiveFrame() stands first in the condition, so a waiting frame is taken even while the
  // picture is frozen, and then dropped.
  if (m_worker->TakeLiveFrame(frame) && m_bLive && m_bVideoMode) {
    m_livePicture = BitmapOfFrame(frame);
    m_liveArea->Refresh(false);
  }
  ServedSnapshot served;
  // Takes the served snapshots until none is left; if several wait, the last one stays in view.
  // "CAP" is the caption OnSnapshot() passes to mark a manual request and is not drawn.
  while (m_worker->TakeServedSnapshot(served)) {
    m_eventPicture = BitmapOfFrame(served.frame);
    m_eventCaption = served.caption == "CAP" ? wxString() : served.caption;
    m_eventArea->Refresh(false);
  }
  // Each problem replaces the one before it, so the status line ends up with the last.
  for (const wxString& problem : m_worker->TakeProblems()) ShowProblem(problem);
}

wxString CDlgPictureFrame::PictureFolder() const {
  return m_context.pictureFolder ? m_context.pictureFolder() : wxString();
}

void CDlgPictureFrame::ShowProblem(const wxString& text) {
  m_status->SetLabel(text);
  m_status->SetToolTip(text);
}

wxString CDlgPictureFrame::StatusText() const { return m_status->GetLabel(); }

// Repaints the whole area: black first, then the picture stretched to the area without keeping its
// proportions, then the caption centred at the bottom. In an area of 400 x 300, a caption
// measuring 120 x 36 is drawn at x = 140, y = 264.
void CDlgPictureFrame::PaintArea(wxPanel* area, const wxBitmap& picture, const wxString& caption) {
  wxAutoBufferedPaintDC dc(area);
  const wxSize size = area->GetClientSize();
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  if (picture.IsOk()) {
    const wxImage scaled = picture.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
    dc.DrawBitmap(wxBitmap(scaled), 0, 0);
  }
  if (!caption.empty()) {
    dc.SetFont(PictureCaptionFont());
    dc.SetTextForeground(wxColour(208, 208, 0));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize text = dc.GetTextExtent(caption);
    dc.DrawText(caption, (size.x - text.x) / 2, size.y - text.y);
  }
}

// Only hands the request to the worker and returns without waiting; the picture arrives through a
// later poll.
uint8_t CDlgPictureFrame::RequestCapture(int year, int month, int day, int hour, int minute,
                                         int second, const wxString& caption, uint8_t door,
                                         uint8_t node, uint64_t recordIndex) {
  if (!m_bVideoMode || !m_bLive || !m_worker) return kNoSnapshotMark;
  const uint8_t mark = m_marks.Upcoming();
  CaptureRequest request;
  request.second = static_cast<uint8_t>(second);
  request.door = door;
  request.node = node;
  request.recordIndex = recordIndex;
  request.caption = caption;
  // The low nibble of the mark is the counter in the name: mark 0xA3 gives a name ending in
  // "(03).jpg". Whoever keeps the mark can rebuild the name from it and the same date and time.
  request.jpegPath = (PictureFolder() +
                      SnapshotFileName(year, month, day, hour, minute, second, mark & 0x0F))
                         .utf8_string();
  // The counter advances only after the worker has accepted, so a refused request uses up no mark.
  if (!m_worker->Submit(std::move(request))) return kNoSnapshotMark;
  m_marks.Advance();
  return mark;
}

int CDlgPictureFrame::ShowEventPicture(int year, int month, int day, int hour, int minute,
                                       int second, const wxString& caption, int counter,
                                       uint64_t recordIndex) {
  if (!m_bVideoMode) return 0;
  // The name matches the one RequestCapture() built only if date, time and counter are the same.
  DrawEventPicture(SnapshotFileName(year, month, day, hour, minute, second, counter), kEventArea,
                   caption, recordIndex);
  return 1;
}

// Tries the stored picture first, then "Default.jpg". An empty name with record index 0 is how the
// scroll bar and ToggleVideo() ask for the default picture.
int CDlgPictureFrame::DrawEventPicture(const wxString& fileName, int area, const wxString& caption,
                                       uint64_t recordIndex) {
  CBlobBuffer stored;
  wxBitmap picture;
  if (m_context.readPicture && m_context.readPicture(recordIndex, fileName, stored))
    picture = BitmapOfJpeg(stored);
  if (!picture.IsOk()) {
    CBlobBuffer fallback;
    if (fallback.LoadFromFile(PictureFolder() + "Default.jpg")) picture = BitmapOfJpeg(fallback);
  }
  wxBitmap& target = area == kEventArea ? m_eventPicture : m_livePicture;
  // When neither picture can be decoded the old one stays, while the caption below is replaced all
  // the same.
  if (picture.IsOk()) target = picture;
  (area == kEventArea ? m_eventCaption : m_liveCaption) = caption;
  (area == kEventArea ? m_eventArea : m_liveArea)->Refresh(false);
  return 1;
}

// Freezing leaves the worker in place and the last live picture on screen. RequestCapture()
// refuses while frozen, hence the disabled snapshot button.
void CDlgPictureFrame::OnPause() {
  if (!m_bVideoMode) return;
  m_bLive = !m_bLive;
  if (m_worker) m_worker->SetLive(m_bLive);
  m_pause->SetLabel(m_bLive ? "||" : ">");
  m_snapshot->Enable(m_bLive);
}

void CDlgPictureFrame::ToggleVideo() {
  wxBusyCursor wait;
  // Flipped before the worker is stopped, so the final poll draws no live frame into the area
  // about to be hidden, yet still shows served snapshots.
  m_bVideoMode = !m_bVideoMode;
  if (m_bVideoMode) {
    m_liveArea->Show();
    m_video->SetLabel(LoadResString(IDS_PICTURE_SMALL));
    m_pause->Enable();
    m_snapshot->Enable();
    StartCameraThread();
  } else {
    StopCameraThread();
    m_liveArea->Hide();
    m_video->SetLabel(LoadResString(IDS_PICTURE_VIDEO));
    m_pause->Disable();
    m_snapshot->Disable();
  }
  // The window shrinks by the live area's height and grows back.
  wxWindow* panel = m_liveArea->GetParent();
  // The panel caches its best size, so it must be told to measure again now that the live area is
  // shown or hidden.
  panel->InvalidateBestSize();
  panel->Layout();
  // SetSizerAndFit() made the first size the minimum; without lifting it the window could not
  // shrink.
  SetMinSize(wxDefaultSize);
  SetClientSize(panel->GetBestSize());
  Layout();
  DrawEventPicture(wxString(), kEventArea, wxString(), 0);
}

void CDlgPictureFrame::SelectCamera(int camera) {
  wxMenuBar* bar = GetMenuBar();
  // Check items do not exclude each other, so the old mark is removed by hand, while
  // m_nSelectedCamera still holds the old camera. Choosing the same camera again clears and sets
  // its mark, so it stays checked.
  if (wxMenuItem* previous = bar->FindItem(ID_CAMERA_FIRST + m_nSelectedCamera)) previous->Check(false);
  if (wxMenuItem* chosen = bar->FindItem(ID_CAMERA_FIRST + camera)) chosen->Check(true);
  m_nSelectedCamera = camera;
  if (m_worker) m_worker->SetSelectedCamera(camera);
  SetFocus();
}

// The worker captures under the automatic name while the operator picks a target; the finished
// file is then renamed. The request goes first, so time spent in the dialog does not delay the
// picture.
void CDlgPictureFrame::OnSnapshot() {
  if (!m_bLive || !m_bVideoMode) return;
  const wxDateTime now = wxDateTime::Now();
  // `now` is read once and used for both the request and the name below, or the file would not be
  // found. GetMonth() counts from 0, hence the + 1.
  const uint8_t mark = RequestCapture(now.GetYear(), now.GetMonth() + 1, now.GetDay(), now.GetHour(),
                                      now.GetMinute(), now.GetSecond(), "CAP", 255, 255, 0);
  if (mark == kNoSnapshotMark) {
    ShowProblem("No snapshot: the selected camera is not polled or has no stream.");
    return;
  }
  const wxString captured =
      PictureFolder() + SnapshotFileName(now.GetYear(), now.GetMonth() + 1, now.GetDay(),
                                                 now.GetHour(), now.GetMinute(), now.GetSecond(),
                                                 mark & 0x0F);
  const wxString target = ChooseSnapshotTarget();
  if (target.empty()) return;  // the snapshot stays under its own name
  // A picture already at the chosen name is replaced only by the one the camera
  // delivers: until then, and when none comes, it stays.
  {
    // The wait holds the window's thread: the windows stay drawn and take no input, and
    // this window's poll still ticks, so the live picture goes on and the snapshot is
    // drawn as soon as the camera thread has served it.
    widgets::BusyScope busy;
    wxBusyCursor wait;
    WaitForSnapshot([this] { return m_worker && m_worker->CapturePending(); });
  }
  // Shows a snapshot served since the last timer tick.
  PollCameraThread();
  // The rename may overwrite the target, but it is tried only when the captured file exists.
  if (!wxFileExists(captured) || !wxRenameFile(captured, target, true))
    ShowProblem("The snapshot was not saved as " + target + ": the camera delivered no picture.");
}

wxString CDlgPictureFrame::ChooseSnapshotTarget() {
  const auto ask = [this] {
    // The hook, when set, takes the place of the dialog; in both cases an empty path means
    // cancelled.
    if (m_context.chooseSnapshotFile)
      return widgets::SaveDialogAnswer{m_context.chooseSnapshotFile(this, PictureFolder())};
    // The question before replacing a file is asked of the name with its extension
    // (ChooseSavePath), not by the dialog of the name as typed.
    wxFileDialog chooser(this, wxString(), PictureFolder(), "User*.jpg", "Video Capture(*.jpg)|*.jpg",
                         wxFD_SAVE);
    return widgets::SaveDialogAnswer{chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString()};
  };
  return widgets::ChooseSavePath(ask, {"jpg"});
}

void CDlgPictureFrame::CloseWindow() {
  if (m_closing) return;
  // Set before anything else, so that a second close arriving during the steps below returns at
  // once and Find() no longer offers this window.
  m_closing = true;
  m_timer.Stop();
  StopCameraThread();
  // Called while the window still exists but its worker is gone.
  if (m_context.closed) m_context.closed();
  Destroy();
}

}  // namespace vigil
