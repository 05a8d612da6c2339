#pragma once
// The modeless camera window: the live picture of the selected camera (of up to four),
// the event snapshots taken when the live decoder asks for one, a snapshot on demand,
// and the picture stored for an event when the event list asks for it. The camera
// thread (CameraWorker) never touches the window: a 50 ms timer takes its frames,
// served snapshots and camera problems. That timer only draws (it needs neither the
// link nor the record store), so its ticks pass while the program is busy: the live
// picture and a served snapshot are drawn during a snapshot wait or any other busy work.
//
// The close button, Escape and the caption's close box all close the same way: the
// camera thread is stopped and waited for, the owner is told, the window is destroyed.
#include "link/camera/camera_table.h"
#include "link/camera/camera_worker.h"
#include "link/camera/snapshot_marks.h"
#include "widgets/keep_drawn.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>

class wxButton;
class wxPanel;
class wxStaticText;

namespace vigil {

namespace widgets {
class COXBitmapButton;
}

class CBlobBuffer;

struct PictureFrameContext {
  // "Files"/"PopGra" as the profile holds it now (names are appended as they stand).
  std::function<wxString()> pictureFolder;
  // A camera thread over the camera table as the profile holds it now.
  std::function<std::unique_ptr<CameraWorker>()> makeWorker;
  std::array<wxString, kCameraCount> cameraTitles;
  // The stored picture of an event: by record index in SQL mode, by file name in the
  // picture folder in file mode.
  std::function<bool(uint64_t recordIndex, const wxString& fileName, CBlobBuffer& picture)> readPicture;
  std::function<void()> closed;  // the window was closed (then destroyed)
  // The name a manual snapshot is saved as, as the operator gives it in the save
  // dialog (empty: cancelled); none: the save dialog itself.
  std::function<wxString(wxWindow* parent, const wxString& folder)> chooseSnapshotFile;
};

// The font of the captions drawn over the pictures.
wxFont PictureCaptionFont();

class CDlgPictureFrame : public wxFrame, public widgets::TicksWhileBusy {
 public:
  enum {
    IDC_EVENT_AREA = 1682,
    IDC_LIVE_AREA = 1683,
    IDC_SCROLL = 1624,
    IDC_PAUSE = 1685,
    IDC_VIDEO = 1686,
    IDC_SNAPSHOT = 1838,
    IDC_CLOSE = 1623,
  };
  // The items CAM0 to CAM9 of the camera menu (the toolkit takes menu ids below 32767).
  enum { ID_CAMERA_FIRST = wxID_HIGHEST + 68, ID_CAMERA_LAST = ID_CAMERA_FIRST + 9 };
  enum { kEventArea = 1, kLiveArea = 2 };

  // Creates the window beside `owner` (not yet shown) and starts the camera thread.
  CDlgPictureFrame(wxWindow* owner, PictureFrameContext context);
  ~CDlgPictureFrame() override;

  // The open picture window, or null.
  static CDlgPictureFrame* Find();

  // Asks for a snapshot of the event: the mark for the event record (0xA0-0xA6), or 255
  // when the window is small or frozen or no camera can take it.
  uint8_t RequestCapture(int year, int month, int day, int hour, int minute, int second,
                         const wxString& caption, uint8_t door, uint8_t node, uint64_t recordIndex);
  // Shows the snapshot stored for an event in the event area: 0 when the window is small.
  int ShowEventPicture(int year, int month, int day, int hour, int minute, int second,
                       const wxString& caption, int counter, uint64_t recordIndex);
  // Draws a stored picture ("Default.jpg" of the picture folder when it cannot be read)
  // and the caption into the event area (kEventArea) or the live area.
  int DrawEventPicture(const wxString& fileName, int area, const wxString& caption,
                       uint64_t recordIndex);

  void OnPause();
  void ToggleVideo();
  // A snapshot of the selected camera saved under a name the operator chooses.
  void OnSnapshot();
  void SelectCamera(int camera);
  void CloseWindow();

  bool VideoMode() const { return m_bVideoMode; }
  bool Live() const { return m_bLive; }
  int SelectedCamera() const { return m_nSelectedCamera; }
  // The camera problems shown in the status line, newest last.
  wxString StatusText() const;
  // Takes what the camera thread produced now (the timer does this every 50 ms).
  void PollCameraThread();
  CameraWorker* Worker() { return m_worker.get(); }

 private:
  void BuildControls();
  void BuildCameraMenu();
  void StartCameraThread();
  void StopCameraThread();
  void PaintArea(wxPanel* area, const wxBitmap& picture, const wxString& caption);
  // The file a manual snapshot goes to: a name given without an extension is a ".jpg"
  // file, and the operator is asked before a file of that name is replaced. Empty when
  // the operator cancelled.
  wxString ChooseSnapshotTarget();
  void ShowProblem(const wxString& text);
  // The picture folder, read at each use: the settings may move it while the window is open.
  wxString PictureFolder() const;

  PictureFrameContext m_context;
  std::unique_ptr<CameraWorker> m_worker;
  SnapshotMarkCounter m_marks;
  wxTimer m_timer;
  bool m_bVideoMode = true;
  bool m_bLive = true;
  int m_nSelectedCamera = 0;
  bool m_closing = false;

  wxPanel* m_eventArea = nullptr;
  wxPanel* m_liveArea = nullptr;
  wxButton* m_pause = nullptr;
  wxButton* m_video = nullptr;
  widgets::COXBitmapButton* m_snapshot = nullptr;
  wxStaticText* m_status = nullptr;
  wxBitmap m_eventPicture;
  wxString m_eventCaption;
  wxBitmap m_livePicture;
  wxString m_liveCaption;
};

}  // namespace vigil
