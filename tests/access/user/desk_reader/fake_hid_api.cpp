// A desk card reader library with the six functions of "HIDApi.so" over descriptors
// that the test hands in: the test writes input reports into the other end of a socket
// pair, and reads back the feature report the reader was configured with.
#include "access/user/desk_reader/hid_api.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
int g_inputFd = -1;   // duplicated for access 1; -1: no reader
int g_configFd = -1;  // duplicated for access 0; -1: no reader
bool g_refuseFeature = false;
std::vector<unsigned char> g_feature;
std::atomic<int> g_openHandles{0};

HidHandle Open(unsigned short vendor, unsigned short product, int access) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (vendor != 0x04D9 || product != 0xB564) return 0;
  const int source = access == 1 ? g_inputFd : g_configFd;
  if (source < 0) return 0;
  const int fd = ::fcntl(source, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return 0;
  ++g_openHandles;
  return fd;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int HIDDeviceExist(unsigned short vendor, unsigned short product) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return vendor == 0x04D9 && product == 0xB564 && g_inputFd >= 0 ? 1 : 0;
}
__attribute__((visibility("default"))) HidHandle OpenFirstHIDDevice(unsigned short vendor, unsigned short product,
                                                                    int, int, int access) {
  return Open(vendor, product, access);
}
__attribute__((visibility("default"))) HidHandle OpenNextHIDDevice(unsigned short, unsigned short, int, int, int) {
  return 0;  // one reader only
}
__attribute__((visibility("default"))) int CloseHIDDevice(HidHandle handle) {
  if (handle < 3 || ::close(int(handle)) != 0) return 0;
  --g_openHandles;
  return 1;
}
__attribute__((visibility("default"))) int SetFeature(HidHandle, const unsigned char* report, int length) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_feature.assign(report, report + length);
  return g_refuseFeature ? 0 : 1;
}
__attribute__((visibility("default"))) int GetFeature(HidHandle, unsigned char* report, int length) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::memset(report, 0, size_t(length));
  return 1;
}

// The test's controls.
__attribute__((visibility("default"))) void FakeHidAttach(int inputFd, int configFd, int refuseFeature) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_inputFd = inputFd;
  g_configFd = configFd;
  g_refuseFeature = refuseFeature != 0;
  g_feature.clear();
}
__attribute__((visibility("default"))) int FakeHidFeature(unsigned char* out, int size) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const int n = int(g_feature.size()) < size ? int(g_feature.size()) : size;
  std::memcpy(out, g_feature.data(), size_t(n));
  return n;
}
__attribute__((visibility("default"))) int FakeHidOpenHandles() { return g_openHandles; }

}  // extern "C"
