/*
 * Reads the camera settings and the menu titles from the profile, one section per camera. The
 * polled count is brought into the range 1 to kCameraCount on the way, so loops over it stay
 * inside the camera array.
 */
#include "link/camera/camera_table.h"

#include "platform/profile.h"

namespace vigil {

namespace {

wxString CameraSection(int camera) { return wxString::Format("IPCAM%d", camera); }

}  // namespace

// For example 0 gives 1, 3 stays 3, and both 7 and -1 give 4.
int PolledCameraCount(int stored) {
  if (stored == 0) return 1;
  // Taken as unsigned: a negative count is a large one.
  if (static_cast<unsigned>(stored) > kCameraCount) return kCameraCount;
  return stored;
}

CameraTable ReadCameraTable(const Profile& profile) {
  CameraTable table;
  table.count = PolledCameraCount(profile.GetProfileInt("IPCAM", "IPCAM_NUMs", 1));
  // Fills the settings of all cameras, also those from `count` on, which are not polled.
  for (int c = 0; c < kCameraCount; ++c) {
    CameraSetting& camera = table.cameras[static_cast<size_t>(c)];
    const wxString section = CameraSection(c);
    camera.access = profile.GetProfileString(section, "Access").utf8_string();
    camera.node = static_cast<uint8_t>(profile.GetProfileInt(section, "Node", 1));
    camera.door = static_cast<uint8_t>(profile.GetProfileInt(section, "Door", 1));
  }
  return table;
}

std::array<wxString, kCameraCount> ReadCameraTitles(const Profile& profile) {
  std::array<wxString, kCameraCount> titles;
  for (int c = 0; c < kCameraCount; ++c)
    titles[static_cast<size_t>(c)] = profile.GetProfileString(CameraSection(c), "Title");
  return titles;
}

}  // namespace vigil
