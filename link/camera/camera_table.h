#pragma once
// The IP cameras of the picture window, as the profile describes them: "IPCAM" /
// "IPCAM_NUMs" cameras polled (0 counts as 1, anything above 4 as 4) and, per camera
// 0 to 3, section "IPCAM%d" with its stream address ("Access", empty = not used), the
// node and door whose events it films ("Node", "Door", default 1) and the title of its
// menu item ("Title", empty = no item). The program never writes these keys.
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <string>

namespace vigil {

class Profile;

constexpr int kCameraCount = 4;

struct CameraSetting {
  std::string access;  // the stream address as the capture library takes it
  uint8_t node = 1;
  uint8_t door = 1;
};

struct CameraTable {
  int count = 1;  // cameras 0 to count - 1 are polled
  std::array<CameraSetting, kCameraCount> cameras;
};

// The polled-camera count of a stored "IPCAM_NUMs" value.
int PolledCameraCount(int stored);
CameraTable ReadCameraTable(const Profile& profile);
std::array<wxString, kCameraCount> ReadCameraTitles(const Profile& profile);

}  // namespace vigil
