#pragma once
// String ids of the download dialog's caption, labels and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum DownloadLabelId : uint32_t {
  IDS_DOWNLOAD_CAPTION = 46300,
  IDS_DOWNLOAD_CARD_RANGE = 46301,
  IDS_DOWNLOAD_VERIFY = 46302,
  IDS_DOWNLOAD_PHASE = 46303,
  IDS_DOWNLOAD_AUTO = 46304,
  IDS_DOWNLOAD_TIME = 46305,
  IDS_DOWNLOAD_TIME_ZONES = 46306,
  IDS_DOWNLOAD_DOOR_GROUPS = 46307,
  IDS_DOWNLOAD_CARDS = 46308,
  IDS_DOWNLOAD_HOLIDAYS = 46309,
  IDS_DOWNLOAD_ALIASES = 46310,
  IDS_DOWNLOAD_ALL_ONLINE = 46311,
  IDS_DOWNLOAD_DESELECT_ALL = 46312,
  IDS_DOWNLOAD_TO = 46313,
};

}  // namespace vigil
