/*
 * Makes the still picture the camera tests film, repeats it as a video file of ten frames a
 * second, and measures the pictures that come back.
 */
#include "camera_fixture.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace vigil::test {

cv::Mat TestFrame(int width, int height, const cv::Scalar& colour) {
  cv::Mat frame(height, width, CV_8UC3, colour);
  // At 160 x 120 the bar is 80 x 20 with its corner at (40, 40).
  cv::rectangle(frame, cv::Rect(width / 4, height / 3, width / 2, height / 6),
                cv::Scalar(255, 255, 255), cv::FILLED);
  return frame;
}

bool WriteTestVideo(const std::string& path, int width, int height, const cv::Scalar& colour,
                    int frames) {
  cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10,
                         cv::Size(width, height));
  if (!writer.isOpened()) return false;
  const cv::Mat frame = TestFrame(width, height, colour);
  for (int i = 0; i < frames; ++i) writer.write(frame);
  return true;
}

cv::Size JpegSize(const std::string& path) {
  const cv::Mat picture = cv::imread(path);
  // imread returns an empty Mat for a missing file, so callers can poll.
  return picture.empty() ? cv::Size() : picture.size();
}

}  // namespace vigil::test
