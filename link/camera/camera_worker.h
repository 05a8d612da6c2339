#pragma once
// The camera thread of the picture window: it polls every camera in turn (a 50 ms pause
// per pass), keeps per camera a ring of the last frame of each of the last ten seconds,
// hands the newest frame of the selected camera to the window, and serves capture
// requests: the frame of two seconds before the event (a manual snapshot: the current
// one) becomes a JPEG file in the picture folder and, with a database store, the
// event's picture row (the file is then removed).
//
// The thread never touches a window: the window takes frames, served snapshots and
// camera problems from here on its own timer. Stop() joins the thread; stream opens
// and reads are bounded by time-outs, so a camera that hangs cannot keep it alive.
#include "link/camera/camera_table.h"
#include "link/camera/event_picture_store.h"
#include "link/camera/snapshot_marks.h"

#include <opencv2/core.hpp>
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vigil {



struct CaptureRequest {
  uint8_t second = 0;  // the event's second
  uint8_t door = 0;    // 255 with node 255: the selected camera
  uint8_t node = 0;
  uint64_t recordIndex = 0;  // 0: the snapshot is not stored in the database
  std::string jpegPath;
  wxString caption;  // "CAP": a manual snapshot
  bool Manual() const { return caption == "CAP"; }
};

// A served request, for the window to draw in its event area.
struct ServedSnapshot {
  cv::Mat frame;
  wxString caption;
  std::string jpegPath;
};

class CameraWorker {
 public:
  // Requests that wait for their camera; a further one is refused (and its event gets
  // no mark), so every mark given out points at a picture that will be written.
  static constexpr size_t kMaxWaitingRequests = 8;
  static constexpr int kStreamTimeoutMs = 3000;

  // `store` null: snapshots stay files (file mode).
  CameraWorker(CameraTable table, std::unique_ptr<EventPictureStore> store);
  ~CameraWorker();
  CameraWorker(const CameraWorker&) = delete;
  CameraWorker& operator=(const CameraWorker&) = delete;

  // Starts the thread (again after Stop, with an empty ring and the streams reopened).
  void Start();
  // Ends the thread and waits for it.
  void Stop();
  bool Running() const { return m_thread.joinable(); }

  void SetSelectedCamera(int camera) { m_selected.store(camera); }
  int SelectedCamera() const { return m_selected.load(); }
  // While not live the selected camera's frames are not handed out.
  void SetLive(bool live) { m_live.store(live); }

  // Queues a request; false when no polled camera with a stream can serve it (one whose
  // stream failed counts again once it delivers a frame) or too many wait already.
  bool Submit(CaptureRequest request);
  bool CapturePending() const;

  // What the thread produced since the last call.
  bool TakeLiveFrame(cv::Mat& frame);
  bool TakeServedSnapshot(ServedSnapshot& served);
  std::vector<wxString> TakeProblems();

  // The wall clock's second, replaceable in tests.
  void SetClock(std::function<int()> secondOfMinute) { m_second = std::move(secondOfMinute); }

 private:
  struct Camera;
  void Run();
  void PollCamera(size_t c, Camera& camera);
  void ServeRequests(size_t c, Camera& camera, int now);
  void StreamLost(size_t c, Camera& camera);
  bool Serves(size_t c, const CaptureRequest& request) const;
  void Problem(Camera& camera, const wxString& text);

  const CameraTable m_table;
  std::unique_ptr<EventPictureStore> m_store;
  std::function<int()> m_second;
  std::thread m_thread;
  std::atomic<bool> m_run{false};
  std::atomic<int> m_selected{0};
  std::atomic<bool> m_live{true};
  // Cleared while a camera's stream cannot be opened or has stopped, so that no event
  // is promised a picture that would never be taken.
  std::array<std::atomic<bool>, kCameraCount> m_streaming;

  mutable std::mutex m_mutex;  // guards what follows
  std::deque<CaptureRequest> m_requests;
  cv::Mat m_liveFrame;
  bool m_liveFresh = false;
  std::deque<ServedSnapshot> m_served;
  std::vector<wxString> m_problems;
};

}  // namespace vigil
