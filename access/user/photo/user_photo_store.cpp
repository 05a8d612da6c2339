/*
 * Reads and replaces a user's picture through the record store. Storing runs in a fixed order: the
 * extension is checked, the file is read, the bytes are decoded as a trial, and only then does the
 * store write them. In file mode a user can have a file of either extension, so both functions
 * build their names with PhotoName.
 */
#include "access/user/photo/user_photo_store.h"

#include "platform/profile.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstring>

namespace vigil {

namespace {

// Pads the address to at least four digits and does not cut longer ones: 7 gives "User0007." and
// 12345 gives "User12345.".
wxString PhotoName(int address, const wxString& extension) {
  return wxString::Format("User%04d.", address) + extension;
}

// The extension the picture is kept under: "jpg" or "bmp"; empty for any other file.
wxString KeptExtension(const wxString& path) {
  const wxString extension = wxFileName(path).GetExt().Lower();
  if (extension == "jpg" || extension == "jpeg") return "jpg";
  if (extension == "bmp") return "bmp";
  return wxString();
}

// Only tests whether OpenCV can decode the bytes; the decoded image is dropped. An empty buffer is
// false without a decoding attempt, and an exception is caught here so that Unlock still runs.
bool DecodesAsPicture(CBlobBuffer& picture) {
  const uint32_t size = picture.GetSize();
  const uint8_t* bytes = picture.Lock();
  bool decoded = false;
  try {
    // The matrix is a one-row view of the locked bytes, not a copy, so the lock must last until
    // imdecode returns. Its constructor takes a non-const pointer, hence the cast.
    const cv::Mat encoded(1, int(size), CV_8UC1, const_cast<uint8_t*>(bytes));
    decoded = size > 0 && !cv::imdecode(encoded, cv::IMREAD_COLOR).empty();
  } catch (const cv::Exception&) {
    decoded = false;
  }
  picture.Unlock();
  return decoded;
}

}  // namespace

bool ReadUserPhoto(CClientRecordStore& store, ZOdbcConnection& conn, int address, CBlobBuffer& picture) {
  if (store.ReadUserPicture(conn, address, picture, PhotoName(address, "jpg"))) return true;
  // The bitmap is tried only after the JPEG has failed, so in file mode a JPEG wins when both
  // exist.
  return !store.m_bDbMode && store.ReadUserPicture(conn, address, picture, PhotoName(address, "bmp"));
}

bool StoreUserPhotoFile(CClientRecordStore& store, ZOdbcConnection& conn, int address, const wxString& path,
                        wxString& errorText) {
  const wxString extension = KeptExtension(path);
  if (extension.empty()) {
    errorText = wxString::Format("%s is neither a JPEG nor a BMP file.", path);
    return false;
  }
  CBlobBuffer picture;
  if (!picture.LoadFromFile(path)) {
    errorText = wxString::Format("Cannot read %s: %s", path, wxString::FromUTF8(std::strerror(errno)));
    return false;
  }
  if (!DecodesAsPicture(picture)) {
    errorText = wxString::Format("%s is not a picture that can be shown.", path);
    return false;
  }
  if (!store.WriteUserPicture(conn, address, picture, PhotoName(address, extension))) {
    errorText.clear();  // the record store has shown why
    return false;
  }
  if (!store.m_bDbMode) {
    // ReadUserPhoto looks for the JPEG first, so an old "User0007.jpg" would hide a newly stored
    // "User0007.bmp". The folder and the name are simply joined, so the profile value must end in
    // a separator.
    const wxString other = AppProfile().GetProfileString("Files", "PopGra") +
                           PhotoName(address, extension == "jpg" ? "bmp" : "jpg");
    if (wxFileExists(other) && !wxRemoveFile(other)) {
      errorText = wxString::Format("The older picture %s could not be removed.", other);
      return false;
    }
  }
  return true;
}

}  // namespace vigil
