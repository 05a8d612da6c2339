#pragma once
// String ids of the I/O controller dialog's labels and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum IoControlLabelId : uint32_t {
  IDS_IOCTL_AREA = 46840,
  IDS_IOCTL_NODE = 46841,
  IDS_IOCTL_CONTROLLER = 46842,
  IDS_IOCTL_DI_N = 46843,
  IDS_IOCTL_ON = 46844,
  IDS_IOCTL_OFF = 46845,
  IDS_IOCTL_DO_N = 46846,
  IDS_IOCTL_READ = 46847,
  IDS_IOCTL_SAVE = 46848,
  IDS_IOCTL_EXIT = 46849,
};

}  // namespace vigil
