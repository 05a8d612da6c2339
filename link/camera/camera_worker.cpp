/*
 * Polls the cameras on one thread and turns queued capture requests into JPEG files and database
 * pictures. Submit queues a request only when a streaming camera can serve it; the thread stores
 * each new frame in that camera's ring and then serves the waiting requests from the ring. Live
 * frames, served snapshots and problem texts go back under m_mutex for the window to take. The
 * selection, live and streaming flags are atomics, so they are read without that lock.
 */
#include "link/camera/camera_worker.h"

#include "link/camera/event_picture_store.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace vigil {

namespace {

int WallClockSecond() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_sec;
}

}  // namespace

// Belongs to the thread alone: Run keeps these as locals, so no lock guards them and a restart
// begins with empty rings.
struct CameraWorker::Camera {
  cv::VideoCapture capture;
  std::array<cv::Mat, kRingSeconds> ring;
  bool failing = false;  // a problem was reported and no frame came since
};

CameraWorker::CameraWorker(CameraTable table, std::unique_ptr<EventPictureStore> store)
    : m_table(std::move(table)), m_store(std::move(store)), m_second(WallClockSecond) {
  // Cameras count as streaming until a first attempt fails, so requests made before the first poll
  // are accepted.
  for (std::atomic<bool>& streaming : m_streaming) streaming.store(true);
}

// The thread uses the members, and destroying a joinable std::thread would end the program, so it
// is joined first.
CameraWorker::~CameraWorker() { Stop(); }

void CameraWorker::Start() {
  if (m_thread.joinable()) return;
  // Set before the thread exists, or Run could see false and return at once.
  m_run.store(true);
  m_thread = std::thread([this] { Run(); });
}

void CameraWorker::Stop() {
  m_run.store(false);
  if (m_thread.joinable()) m_thread.join();
}

// Door and node both 255 address whichever camera is selected at the moment of the call; otherwise
// both must equal the camera's own.
bool CameraWorker::Serves(size_t c, const CaptureRequest& request) const {
  const CameraSetting& camera = m_table.cameras[c];
  if (request.door == 255 && request.node == 255)
    return static_cast<int>(c) == m_selected.load();
  return request.door == camera.door && request.node == camera.node;
}

bool CameraWorker::Submit(CaptureRequest request) {
  bool servable = false;
  for (size_t c = 0; c < static_cast<size_t>(m_table.count); ++c)
    if (!m_table.cameras[c].access.empty() && m_streaming[c].load() && Serves(c, request))
      servable = true;
  if (!servable) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  // With eight requests waiting, the ninth is refused.
  if (m_requests.size() >= kMaxWaitingRequests) return false;
  m_requests.push_back(std::move(request));
  return true;
}

bool CameraWorker::CapturePending() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_requests.empty();
}

bool CameraWorker::TakeLiveFrame(cv::Mat& frame) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_liveFresh) return false;
  frame = m_liveFrame;
  m_liveFresh = false;
  return true;
}

bool CameraWorker::TakeServedSnapshot(ServedSnapshot& served) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_served.empty()) return false;
  served = std::move(m_served.front());
  m_served.pop_front();
  return true;
}

std::vector<wxString> CameraWorker::TakeProblems() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::exchange(m_problems, {});
}

// Called on the camera thread without m_mutex held, since it takes the lock itself.
void CameraWorker::Problem(Camera& camera, const wxString& text) {
  if (camera.failing) return;  // once until the camera delivers again
  camera.failing = true;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_problems.push_back(text);
}

void CameraWorker::Run() {
  std::array<Camera, kCameraCount> cameras;
  while (m_run.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Testing m_run before each camera lets Stop take effect between two cameras and not only
    // after a full pass.
    for (size_t c = 0; c < static_cast<size_t>(m_table.count) && m_run.load(); ++c)
      PollCamera(c, cameras[c]);
  }
}

// One pass for one camera: open the stream if needed, read a frame, keep it, offer it to the
// window, serve requests. A failed open or read ends the pass early through StreamLost.
void CameraWorker::PollCamera(size_t c, Camera& camera) {
  const CameraSetting& setting = m_table.cameras[c];
  if (!camera.capture.isOpened()) {
    if (setting.access.empty()) return;
    const std::vector<int> timeouts = {cv::CAP_PROP_OPEN_TIMEOUT_MSEC, kStreamTimeoutMs,
                                       cv::CAP_PROP_READ_TIMEOUT_MSEC, kStreamTimeoutMs};
    if (!camera.capture.open(setting.access, cv::CAP_ANY, timeouts)) {
      StreamLost(c, camera);
      Problem(camera, wxString::Format("Camera %d: the stream %s cannot be opened.", int(c) + 1,
                                       wxString::FromUTF8(setting.access)));
      return;
    }
  }
  cv::Mat frame;
  if (!camera.capture.read(frame) || frame.empty()) {
    camera.capture.release();  // reopened on the next pass
    StreamLost(c, camera);
    Problem(camera, wxString::Format("Camera %d: the stream %s stopped sending pictures.",
                                     int(c) + 1, wxString::FromUTF8(setting.access)));
    return;
  }
  camera.failing = false;
  m_streaming[c].store(true);
  // Frames are kept, shown and written with a width that is a multiple of 4 (the one
  // below, the height kept); a frame narrower than 4 pixels is kept as it is.
  if (frame.cols % 4 != 0 && frame.cols >= 4)
    cv::resize(frame, frame, cv::Size(frame.cols / 4 * 4, frame.rows), 0, 0, cv::INTER_LINEAR);
  // The slot is the clock second modulo the ring size: with ten slots, second 37 goes to slot 7.
  // Later frames of the same second overwrite earlier ones. The frame must be in the ring before
  // ServeRequests, which relies on a filled slot.
  const int now = m_second() % kRingSeconds;
  frame.copyTo(camera.ring[static_cast<size_t>(now)]);
  if (m_live.load() && static_cast<int>(c) == m_selected.load()) {
    std::lock_guard<std::mutex> lock(m_mutex);
    frame.copyTo(m_liveFrame);
    m_liveFresh = true;
  }
  ServeRequests(c, camera, now);
}

void CameraWorker::StreamLost(size_t c, Camera& camera) {
  m_streaming[c].store(false);
  // The requests accepted before the loss are served from the frames kept.
  const bool kept = std::any_of(camera.ring.begin(), camera.ring.end(),
                                [](const cv::Mat& frame) { return !frame.empty(); });
  // With an empty ring there is no picture to write, so the requests stay queued.
  if (kept) ServeRequests(c, camera, m_second() % kRingSeconds);
}

// Serves the waiting requests of this camera, oldest first, until none is left. A request leaves
// the queue when it is taken, so where two cameras film the same door only one of them serves it.
void CameraWorker::ServeRequests(size_t c, Camera& camera, int now) {
  for (;;) {
    CaptureRequest request;
    {
      // The lock covers only the taking of the request; the file and database work below runs
      // without it, so Submit and the window's calls do not wait for the disk.
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = m_requests.begin();
      while (it != m_requests.end() && !Serves(c, *it)) ++it;
      if (it == m_requests.end()) return;
      request = std::move(*it);
      m_requests.erase(it);
    }
    std::array<bool, kRingSeconds> filled{};
    for (size_t s = 0; s < filled.size(); ++s) filled[s] = !camera.ring[s].empty();
    const cv::Mat& frame =
        camera.ring[static_cast<size_t>(ChooseRingSlot(request.second, now, request.Manual(), filled))];
    std::vector<wxString> problems;
    if (!cv::imwrite(request.jpegPath, frame)) {
      problems.push_back(wxString::Format("The snapshot %s cannot be written.",
                                          wxString::FromUTF8(request.jpegPath)));
    } else if (request.recordIndex != 0 && m_store) {
      wxString error;
      if (m_store->Store(request.jpegPath, request.recordIndex, error))
        std::remove(request.jpegPath.c_str());
      else
        problems.push_back(error);  // the file stays in the picture folder
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cloned because the ring slot is overwritten by later frames while the snapshot waits for the
    // window.
    m_served.push_back(ServedSnapshot{frame.clone(), request.caption, request.jpegPath});
    m_problems.insert(m_problems.end(), problems.begin(), problems.end());
  }
}

}  // namespace vigil
