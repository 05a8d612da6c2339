/*
 * Encodes a text as a QR symbol, paints it into an RGB-sized pixel buffer and stores that buffer
 * as a JPEG. MakeQrImage fills the QrImage that WriteQrJpeg later checks and compresses;
 * QrImagePath supplies a file name for a user's address. Failures come back as false, with a text
 * from the writing step.
 */
#include "access/user/photo/qr_code_image.h"

#include "datastore/files/record_file.h"
#include "platform/system_error.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <qrcodegen/qrcodegen.hpp>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace vigil {

bool MakeQrImage(const wxString& text, QrImage& image) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.length());
  for (wxUniChar c : text) bytes.push_back(static_cast<uint8_t>(c.GetValue() & 0xFF));
  std::vector<qrcodegen::QrSegment> segments;
  // A text of digits or of the alphanumeric set packs tighter than bytes; the encoder's
  // own choice, as its text encoder makes it, unless a byte is 0 (not a C string).
  if (std::memchr(bytes.data(), 0, bytes.size()) == nullptr) {
    const std::string asText(bytes.begin(), bytes.end());
    segments = qrcodegen::QrSegment::makeSegments(asText.c_str());
  } else {
    // Byte mode carries the length separately, so a zero byte does not cut the text short.
    segments.push_back(qrcodegen::QrSegment::makeBytes(bytes));
  }
  try {
    const qrcodegen::QrCode code =
        qrcodegen::QrCode::encodeSegments(segments, qrcodegen::QrCode::Ecc::HIGH, 1, 40, -1, true);
    const int n = code.getSize();
    image.side = (n + 2 * kQrBorderModules) * kQrPixelsPerModule;
    // Everything starts white, so the border needs no drawing and the loops below paint just the
    // dark modules.
    image.pixels.assign(size_t(image.side) * size_t(image.side) * 3, 255);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        if (!code.getModule(x, y)) continue;
        // The border shifts each module: module 0 starts at pixel 16, module 1 at 24.
        const int left = (x + kQrBorderModules) * kQrPixelsPerModule;
        const int top = (y + kQrBorderModules) * kQrPixelsPerModule;
        for (int row = top; row < top + kQrPixelsPerModule; ++row)
          std::memset(&image.pixels[(size_t(row) * size_t(image.side) + size_t(left)) * 3], 0,
                      size_t(kQrPixelsPerModule) * 3);
      }
    }
    return true;
  } catch (const qrcodegen::data_too_long&) {
    // An emptied image has side 0, which WriteQrJpeg refuses, so a previous symbol cannot be
    // written in place of the failed one.
    image = QrImage();
    return false;
  }
}

wxString QrImagePath(const wxString& pictureFolder, const wxString& prefix, int address) {
  return pictureFolder + prefix + wxString::Format("%04d.jpg", address);
}

bool WriteQrJpeg(const QrImage& image, const wxString& path, wxString& errorText) {
  if (image.side <= 0 || image.pixels.size() != size_t(image.side) * size_t(image.side) * 3) {
    errorText = "no QR picture to write";
    return false;
  }
  // The Mat borrows the pixels without copying, so `image` must outlive it; the cast serves its
  // non-const constructor, and encoding just reads. Channel order is irrelevant because the three
  // bytes of a pixel are equal.
  const cv::Mat mat(image.side, image.side, CV_8UC3, const_cast<uint8_t*>(image.pixels.data()));
  std::vector<uint8_t> jpeg;
  try {
    // Compressing into memory first means an encoding failure returns before the file at `path` is
    // touched.
    if (!cv::imencode(".jpg", mat, jpeg)) {
      errorText = wxString::Format("cannot write %s", path);
      return false;
    }
  } catch (const cv::Exception& e) {
    errorText = wxString::Format("cannot write %s: %s", path, wxString::FromUTF8(e.what()));
    return false;
  }
  // The picture that is there is replaced only by a whole new one.
  if (const int failed = ReplaceFileContent(path, jpeg.data(), jpeg.size())) {
    errorText = wxString::Format("cannot write %s: %s", path, SystemErrorText(failed));
    return false;
  }
  return true;
}

}  // namespace vigil
