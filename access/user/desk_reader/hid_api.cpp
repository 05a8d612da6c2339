// "HIDApi.so": the desk card reader's six functions. Devices are found with hidapi's
// enumeration (its hidraw back end names each device by its /dev/hidraw node) and
// opened as plain descriptors, so the caller reads input reports with read(2) and
// waits for them with poll(2); feature reports go through the hidraw ioctls.
#include "access/user/desk_reader/hid_api.h"

#include <fcntl.h>
#include <hidapi.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_cursorMutex;
size_t g_nextDevice = 0;  // index of the device that OpenNextHIDDevice opens

std::vector<std::string> DevicePaths(unsigned short vendor, unsigned short product) {
  std::vector<std::string> paths;
  if (hid_init() != 0) return paths;
  hid_device_info* devices = hid_enumerate(vendor, product);
  for (hid_device_info* d = devices; d; d = d->next)
    if (d->path) paths.emplace_back(d->path);
  hid_free_enumeration(devices);
  return paths;
}

HidHandle OpenDevice(unsigned short vendor, unsigned short product, size_t index, int access) {
  const std::vector<std::string> paths = DevicePaths(vendor, product);
  if (index >= paths.size()) return 0;
  const int fd = ::open(paths[index].c_str(), (access == 1 ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return 0;
  if (fd >= 3) return fd;
  // 0 stands for "none": a descriptor below 3 (standard streams closed) is moved up.
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved < 0 ? 0 : moved;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int HIDDeviceExist(unsigned short vendor, unsigned short product) {
  return DevicePaths(vendor, product).empty() ? 0 : 1;
}

__attribute__((visibility("default"))) HidHandle OpenFirstHIDDevice(unsigned short vendor, unsigned short product,
                                                                    int, int, int access) {
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  g_nextDevice = 1;
  return OpenDevice(vendor, product, 0, access);
}

__attribute__((visibility("default"))) HidHandle OpenNextHIDDevice(unsigned short vendor, unsigned short product,
                                                                   int, int, int access) {
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  return OpenDevice(vendor, product, g_nextDevice++, access);
}

__attribute__((visibility("default"))) int CloseHIDDevice(HidHandle handle) {
  return handle >= 3 && ::close(int(handle)) == 0 ? 1 : 0;
}

__attribute__((visibility("default"))) int SetFeature(HidHandle handle, const unsigned char* report, int length) {
  if (handle < 3 || !report || length <= 0) return 0;
  return ::ioctl(int(handle), HIDIOCSFEATURE(length), report) >= 0 ? 1 : 0;
}

__attribute__((visibility("default"))) int GetFeature(HidHandle handle, unsigned char* report, int length) {
  if (handle < 3 || !report || length <= 0) return 0;
  return ::ioctl(int(handle), HIDIOCGFEATURE(length), report) >= 0 ? 1 : 0;
}

}  // extern "C"
