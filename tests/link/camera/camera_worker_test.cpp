// The camera thread over real streams: video files written by the test and an MJPEG
// camera over loopback HTTP. Snapshots are told apart by their picture size (each
// camera films its own size).
#include "camera_fixture.h"
#include "link/camera/camera_table.h"
#include "link/camera/camera_worker.h"
#include "link/camera/snapshot_marks.h"
#include "platform/profile.h"
#include "python_peer.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>

namespace vigil::test {
namespace {

// The marks run from 0xA1 to 0xA6, then 0xA0, and start over; the eighth expected value shows the
// wrap. The low four bits are the counter in the file name, so 0xA6 gives "(06)".
TEST(SnapshotMarks, SevenRequestsCycleThroughTheMarksAndFileCounters) {
  SnapshotMarkCounter marks;
  const uint8_t expected[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA0, 0xA1};
  for (uint8_t mark : expected) {
    EXPECT_EQ(marks.Upcoming(), mark);
    EXPECT_EQ(marks.Upcoming(), mark) << "looking does not advance";
    marks.Advance();
  }
  EXPECT_EQ(SnapshotFileName(2024, 5, 10, 8, 30, 5, 0xA6 & 0x0F), "20240510_083005(06).jpg");
  EXPECT_EQ(SnapshotFileName(2024, 12, 1, 23, 9, 59, 0), "20241201_230959(00).jpg");
}

// The expected slots are those of a ring of ten. An event at second 37 wants second 35, slot 5;
// one at second 0 wants 58, slot 8. A manual request starts from the present slot. An unfilled
// slot sends the search backwards round the ring: second 3 wants slot 1, then tries 0, 9, 8 and on
// down to 4. With nothing filled the present slot is the answer.
TEST(SnapshotMarks, TheFrameOfTwoSecondsBeforeTheEventOrTheNearestEarlierOne) {
  std::array<bool, kRingSeconds> all{};
  all.fill(true);
  std::array<bool, kRingSeconds> onlyFour{};
  onlyFour[4] = true;
  const std::array<bool, kRingSeconds> none{};
  struct Case {
    int eventSecond, now;
    bool manual;
    const std::array<bool, kRingSeconds>& filled;
    int slot;
  } cases[] = {
      {0, 3, false, all, 8},       {1, 3, false, all, 9},       {37, 3, false, all, 5},
      {59, 3, true, all, 3},       {9, 3, false, onlyFour, 4},  {3, 3, false, onlyFour, 4},
      {5, 7, false, none, 7},      {0, 2, true, onlyFour, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseRingSlot(c.eventSecond, c.now, c.manual, c.filled), c.slot)
        << c.eventSecond << " at " << c.now << (c.manual ? " manual" : "");
}

TEST(CameraTable, CountsAndSettingsFromTheProfile) {
  // A stored 0 still polls one camera, while 7 and -1 both end at the limit of 4.
  const std::pair<int, int> counts[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {7, 4}, {-1, 4}};
  for (auto [stored, polled] : counts) EXPECT_EQ(PolledCameraCount(stored), polled) << stored;

  TempDir dir;
  Profile profile(wxString::FromUTF8(dir.File("profile.conf")));
  profile.WriteProfileInt("IPCAM", "IPCAM_NUMs", 2);
  profile.WriteProfileString("IPCAM1", "Access", "http://127.0.0.1:8080/cam");
  profile.WriteProfileInt("IPCAM1", "Node", 261);  // kept as a byte
  profile.WriteProfileInt("IPCAM1", "Door", 3);
  profile.WriteProfileString("IPCAM1", "Title", "Lobby");
  const CameraTable table = ReadCameraTable(profile);
  EXPECT_EQ(table.count, 2);
  // Nothing was written for camera 0, so these are the defaults: no address, node 1, door 1.
  EXPECT_EQ(table.cameras[0].access, "");
  EXPECT_EQ(table.cameras[0].node, 1);
  EXPECT_EQ(table.cameras[0].door, 1);
  EXPECT_EQ(table.cameras[1].access, "http://127.0.0.1:8080/cam");
  // 261 is 0x105, and its low byte is 5.
  EXPECT_EQ(table.cameras[1].node, 5);
  EXPECT_EQ(table.cameras[1].door, 3);
  const auto titles = ReadCameraTitles(profile);
  EXPECT_EQ(titles[0], "");
  EXPECT_EQ(titles[1], "Lobby");
}

// Two cameras on video files: camera 0 films door 2 of node 5 at 160 x 120, camera 1
// door 3 of node 6 at 320 x 240.
class CameraWorkerTest : public ::testing::Test {
 protected:
  // The table entries are given as address, node, door, whereas Request takes the door first and
  // then the node: {file, 5, 2} is matched by Request(2, 5, ...).
  void SetUp() override {
    ASSERT_TRUE(WriteTestVideo(m_dir.File("cam0.avi"), 160, 120, cv::Scalar(200, 0, 0)));
    ASSERT_TRUE(WriteTestVideo(m_dir.File("cam1.avi"), 320, 240, cv::Scalar(0, 0, 200)));
    m_table.count = 2;
    m_table.cameras[0] = {m_dir.File("cam0.avi"), 5, 2};
    m_table.cameras[1] = {m_dir.File("cam1.avi"), 6, 3};
  }

  CaptureRequest Request(uint8_t door, uint8_t node, const std::string& name,
                         const wxString& caption = "Door 3 opened") {
    CaptureRequest request;
    request.second = 30;
    request.door = door;
    request.node = node;
    request.jpegPath = m_dir.File(name);
    request.caption = caption;
    return request;
  }

  // Existence alone is not enough, since the file may be there before the worker has finished
  // writing it; the wait ends once the picture decodes with a width.
  static bool WaitForFile(const std::string& path) {
    return YieldUntil([&] { return std::filesystem::exists(path) && JpegSize(path).width > 0; });
  }

  // Each test's worker is a local of the test body, so it is destroyed before this folder and
  // table.
  TempDir m_dir;
  CameraTable m_table;
};

// With no picture store given, the snapshots stay as files, which the test can then measure.
TEST_F(CameraWorkerTest, ARequestIsServedByTheCameraOfItsDoorAndNode) {
  CameraWorker worker(m_table, nullptr);
  worker.Start();
  ASSERT_TRUE(worker.Submit(Request(3, 6, "event.jpg")));
  ASSERT_TRUE(WaitForFile(m_dir.File("event.jpg")));
  EXPECT_EQ(JpegSize(m_dir.File("event.jpg")), cv::Size(320, 240));
  ServedSnapshot served;
  // The file can appear before the served snapshot is handed over, so this is polled too.
  ASSERT_TRUE(YieldUntil([&] { return worker.TakeServedSnapshot(served); }));
  EXPECT_EQ(served.caption, "Door 3 opened");
  EXPECT_EQ(served.frame.size(), cv::Size(320, 240));
  EXPECT_FALSE(worker.CapturePending());

  // Door 255 of node 255: the selected camera.
  worker.SetSelectedCamera(0);
  ASSERT_TRUE(worker.Submit(Request(255, 255, "manual.jpg", "CAP")));
  ASSERT_TRUE(WaitForFile(m_dir.File("manual.jpg")));
  EXPECT_EQ(JpegSize(m_dir.File("manual.jpg")), cv::Size(160, 120));
  worker.Stop();
  EXPECT_FALSE(worker.Running());
}

// A stream whose frame width is not a multiple of 4 is narrowed to the multiple of 4
// below it (the height stays): the ring, the live picture and the written snapshot.
TEST_F(CameraWorkerTest, FramesAreNarrowedToAWidthThatIsAMultipleOf4) {
  // 162 loses two columns and 166 also two, giving 160 and 164; 160 is already a multiple of 4 and
  // must stay whole.
  const struct {
    int width;
    int kept;
  } cases[] = {{162, 160}, {166, 164}, {160, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const std::string video = m_dir.File("odd" + std::to_string(c.width) + ".avi");
    ASSERT_TRUE(WriteTestVideo(video, c.width, 120, cv::Scalar(0, 200, 0)));
    CameraTable table;
    table.count = 1;
    table.cameras[0] = {video, 5, 2};
    CameraWorker worker(table, nullptr);
    worker.Start();
    cv::Mat live;
    // The live frame and the written JPEG are checked separately, as narrowing only one of them
    // would otherwise go unnoticed.
    ASSERT_TRUE(YieldUntil([&] { return worker.TakeLiveFrame(live); }));
    EXPECT_EQ(live.size(), cv::Size(c.kept, 120));
    const std::string name = "odd" + std::to_string(c.width) + ".jpg";
    ASSERT_TRUE(worker.Submit(Request(2, 5, name)));
    ASSERT_TRUE(WaitForFile(m_dir.File(name)));
    EXPECT_EQ(JpegSize(m_dir.File(name)), cv::Size(c.kept, 120));
    worker.Stop();
  }
}

// A request no polled camera can serve would leave its event a mark without a picture:
// it is refused, and so is one more than the waiting requests may be.
TEST_F(CameraWorkerTest, RequestsThatCannotBeServedAreRefused) {
  CameraWorker worker(m_table, nullptr);
  EXPECT_FALSE(worker.Submit(Request(9, 9, "nobody.jpg")));
  // Two cameras are polled, with indices 0 and 1, so index 2 is the first one outside.
  worker.SetSelectedCamera(2);  // not polled
  EXPECT_FALSE(worker.Submit(Request(255, 255, "unpolled.jpg", "CAP")));
  // Camera 1 still matches door 3 of node 6; only its address is gone, so the refusal turns on the
  // missing stream and not on the match.
  m_table.cameras[1].access.clear();
  CameraWorker withoutStream(m_table, nullptr);
  EXPECT_FALSE(withoutStream.Submit(Request(3, 6, "nostream.jpg")));

  // The thread has not been started, so nothing takes requests off the queue and the limit is
  // reached exactly. That every one of these is accepted also shows that the refused requests
  // above took up no place.
  for (size_t i = 0; i < CameraWorker::kMaxWaitingRequests; ++i)
    EXPECT_TRUE(worker.Submit(Request(2, 5, "wait" + std::to_string(i) + ".jpg"))) << i;
  EXPECT_FALSE(worker.Submit(Request(2, 5, "one-too-many.jpg")));
  // Every accepted request gets its picture once the thread runs.
  worker.Start();
  for (size_t i = 0; i < CameraWorker::kMaxWaitingRequests; ++i)
    EXPECT_TRUE(WaitForFile(m_dir.File("wait" + std::to_string(i) + ".jpg"))) << i;
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("one-too-many.jpg")));
}

TEST_F(CameraWorkerTest, ACameraThatCannotBeOpenedIsReportedOnce) {
  // Index 1 is reported as "Camera 2": the problem texts count cameras from one.
  m_table.cameras[1].access = m_dir.File("missing.avi");
  CameraWorker worker(m_table, nullptr);
  worker.Start();
  std::vector<wxString> problems;
  ASSERT_TRUE(YieldUntil([&] {
    // Problems are gathered over all the polls, because the total is compared at the end.
    for (const wxString& p : worker.TakeProblems()) problems.push_back(p);
    return !problems.empty();
  }));
  EXPECT_TRUE(problems.front().Contains("Camera 2")) << problems.front();
  EXPECT_TRUE(problems.front().Contains("cannot be opened")) << problems.front();
  // Camera 0 goes on: its frames keep coming while camera 2 is retried.
  worker.SetSelectedCamera(0);
  cv::Mat frame;
  ASSERT_TRUE(YieldUntil([&] { return worker.TakeLiveFrame(frame); }));
  EXPECT_EQ(frame.size(), cv::Size(160, 120));
  worker.Stop();
  // Taken after Stop, so that whatever the thread reported up to its end is in the count.
  for (const wxString& p : worker.TakeProblems()) problems.push_back(p);
  EXPECT_EQ(problems.size(), 1u) << "the same problem is not reported on every retry";
}

TEST_F(CameraWorkerTest, AFrozenViewHandsOutNoLiveFrames) {
  CameraWorker worker(m_table, nullptr);
  // Set before Start, so no live frame can be handed over before the view is frozen.
  worker.SetLive(false);
  worker.Start();
  ASSERT_TRUE(worker.Submit(Request(2, 5, "frozen.jpg")));
  ASSERT_TRUE(WaitForFile(m_dir.File("frozen.jpg")));  // requests are still served
  cv::Mat frame;
  // The snapshot written above proves that frames have already passed through the thread; without
  // that wait, finding no live frame might only mean it was too early.
  EXPECT_FALSE(worker.TakeLiveFrame(frame));
  worker.SetLive(true);
  EXPECT_TRUE(YieldUntil([&] { return worker.TakeLiveFrame(frame); }));
}

TEST_F(CameraWorkerTest, AnMjpegCameraThatStopsIsReportedAndTheThreadStillStops) {
  ASSERT_TRUE(cv::imwrite(m_dir.File("frame.jpg"), TestFrame(240, 180, cv::Scalar(0, 160, 0))));
  // The peer is told to stream 30 frames, so the test sees a working camera first and a lost one
  // afterwards.
  PythonPeer camera("tests/link/camera/mjpeg_peer.py",
                    {"--frame", m_dir.File("frame.jpg"), "--frames", "30"});
  m_table.count = 1;
  // Only the address is replaced. Door and node stay as SetUp left them, so the request further
  // down does match this camera and can be refused only because its stream is gone.
  m_table.cameras[0].access = "http://127.0.0.1:" + std::to_string(camera.Port()) + "/video.mjpg";
  CameraWorker worker(m_table, nullptr);
  worker.Start();
  cv::Mat frame;
  ASSERT_TRUE(YieldUntil([&] { return worker.TakeLiveFrame(frame); }));
  EXPECT_EQ(frame.size(), cv::Size(240, 180));
  std::vector<wxString> problems;
  // A live frame has already been taken, so the camera did open, and the problem awaited here is
  // about losing the stream.
  ASSERT_TRUE(YieldUntil([&] {
    for (const wxString& p : worker.TakeProblems()) problems.push_back(p);
    return !problems.empty();
  }));
  EXPECT_TRUE(problems.front().Contains("Camera 1")) << problems.front();
  // No picture is promised while the stream is gone.
  EXPECT_FALSE(worker.Submit(Request(m_table.cameras[0].door, m_table.cameras[0].node, "lost.jpg")));
  // Stop has to return even though the thread's only camera no longer delivers.
  worker.Stop();
  EXPECT_FALSE(worker.Running());
}

}  // namespace
}  // namespace vigil::test
