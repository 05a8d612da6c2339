#pragma once
// Cameras the camera tests film with: a video file written by the test (one size of
// picture per camera, so a snapshot tells which camera took it) and the JPEG frame the
// MJPEG peer streams.
#include <opencv2/core.hpp>

#include <string>

namespace vigil::test {

// A frame of `width` x `height` in one colour with a white bar, so it is not empty.
cv::Mat TestFrame(int width, int height, const cv::Scalar& colour);
// Writes `frames` frames of TestFrame as an MJPG video at `path`; false when the
// writer cannot open it.
bool WriteTestVideo(const std::string& path, int width, int height, const cv::Scalar& colour,
                    int frames = 40);
// The size of the picture in a JPEG file; 0 x 0 when it cannot be read.
cv::Size JpegSize(const std::string& path);

}  // namespace vigil::test
