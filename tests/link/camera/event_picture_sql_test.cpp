// Snapshots of events in SQL mode: the camera thread stores the JPEG as the event's row
// of Tbl_event_picture on a connection of its own and removes the file; when the
// database refuses the row the file stays and the refusal is reported.
#include "camera_fixture.h"
#include "datastore/odbc/blob_buffer.h"
#include "link/camera/camera_worker.h"
#include "link/camera/event_picture_store.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>

namespace vigil::test {
namespace {

class EventPictureSql : public ::testing::Test {
 protected:
  void SetUp() override {
    m_db.Exec("CREATE TABLE Tbl_event_picture ( REC_INDEX BIGINT UNIQUE, TM_STORE TIMESTAMP "
              "DEFAULT LOCALTIMESTAMP, Note varchar(32), Type TINYINT DEFAULT 0, Picture MEDIUMBLOB );");
    ASSERT_TRUE(WriteTestVideo(m_dir.File("gate.avi"), 160, 120, cv::Scalar(0, 120, 240)));
    m_table.count = 1;
    m_table.cameras[0] = {m_dir.File("gate.avi"), 7, 1};
  }

  CaptureRequest Request(uint64_t recordIndex, const std::string& name) {
    CaptureRequest request;
    request.second = 12;
    request.door = 1;
    request.node = 7;
    request.recordIndex = recordIndex;
    request.jpegPath = m_dir.File(name);
    request.caption = "Gate";
    return request;
  }

  ScratchDatabase m_db;
  TempDir m_dir;
  CameraTable m_table;
};

TEST_F(EventPictureSql, TheSnapshotBecomesTheEventsRowAndTheFileGoes) {
  CameraWorker worker(m_table, std::make_unique<EventPictureStore>(m_db.Conn()));
  worker.Start();
  ASSERT_TRUE(worker.Submit(Request(4200000000123ull, "stored.jpg")));
  ServedSnapshot served;
  ASSERT_TRUE(YieldUntil([&] { return worker.TakeServedSnapshot(served); }));
  EXPECT_TRUE(worker.TakeProblems().empty());
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("stored.jpg")));
  const auto rows = m_db.Rows("SELECT Type, LENGTH(Picture) FROM Tbl_event_picture WHERE REC_INDEX=4200000000123;");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "1");
  long length = 0;
  ASSERT_TRUE(rows[0][1].ToLong(&length));
  EXPECT_GT(length, 100);

  // The stored bytes are the JPEG of the camera's picture.
  CBlobBuffer picture;
  ASSERT_TRUE(m_db.Conn().ReadBlob("SELECT Picture FROM Tbl_event_picture WHERE REC_INDEX=4200000000123;",
                                   picture));
  const uint8_t* bytes = picture.Lock();
  const cv::Mat decoded = cv::imdecode(std::vector<uint8_t>(bytes, bytes + picture.GetSize()),
                                       cv::IMREAD_COLOR);
  picture.Unlock();
  EXPECT_EQ(decoded.size(), cv::Size(160, 120));
}

TEST_F(EventPictureSql, ARefusedRowKeepsTheFileAndIsReported) {
  m_db.Exec("INSERT INTO Tbl_event_picture ( REC_INDEX, Type ) VALUES ( 55, 1 );");
  CameraWorker worker(m_table, std::make_unique<EventPictureStore>(m_db.Conn()));
  worker.Start();
  ASSERT_TRUE(worker.Submit(Request(55, "kept.jpg")));
  std::vector<wxString> problems;
  ASSERT_TRUE(YieldUntil([&] {
    for (const wxString& p : worker.TakeProblems()) problems.push_back(p);
    return !problems.empty();
  }));
  EXPECT_TRUE(problems.front().Contains("event 55")) << problems.front();
  EXPECT_EQ(JpegSize(m_dir.File("kept.jpg")), cv::Size(160, 120));
}

// A snapshot without a record index (a manual one) is never stored in the database.
TEST_F(EventPictureSql, ASnapshotWithoutARecordIndexStaysAFile) {
  CameraWorker worker(m_table, std::make_unique<EventPictureStore>(m_db.Conn()));
  worker.Start();
  ASSERT_TRUE(worker.Submit(Request(0, "manual.jpg")));
  ServedSnapshot served;
  ASSERT_TRUE(YieldUntil([&] { return worker.TakeServedSnapshot(served); }));
  EXPECT_EQ(JpegSize(m_dir.File("manual.jpg")), cv::Size(160, 120));
  EXPECT_EQ(m_db.Rows("SELECT REC_INDEX FROM Tbl_event_picture;").size(), 0u);
}

}  // namespace
}  // namespace vigil::test
