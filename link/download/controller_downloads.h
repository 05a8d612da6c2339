#pragma once
// The downloads of the download window without the window: the user range of the card
// download, each download to one controller, and the sweep of one download over every
// selected node of every area that has a selection. A cancelled controller ends only
// its own download; the sweep goes on with the next node.
#include <cstdint>
#include <vector>

#include "link/download/download_context.h"
#include "link/download/node_selection_map.h"

namespace vigil {

enum class DownloadKind { Time, TimeZones, DoorGroups, Cards, Holidays, AliasAndStartDate };

class ControllerDownloads {
 public:
  struct NodeResult {
    int area;
    uint8_t node;
    int result;
  };

  explicit ControllerDownloads(const DownloadContext& context);

  int DownloadCards(int area, uint8_t node, uint8_t family, uint32_t capacity);
  int DownloadTime(int area, uint8_t node);
  int DownloadTimeZones(int area, uint8_t node);
  int DownloadDoorGroups(int area, uint8_t node);
  int DownloadHolidays(int area, uint8_t node);
  int DownloadAliasAndStartDate(int area, uint8_t node, uint32_t capacity);

  // Runs `kind` on the selected nodes 1 to 254 of every area whose selection byte is
  // set (recompute the map first); the node bar steps once per node number, the target
  // caption names each node. Returns each download's result in order.
  std::vector<NodeResult> Sweep(DownloadKind kind, const NodeSelectionMap& map);

  uint32_t m_firstUser = 1;
  uint32_t m_lastUser = 1;

 private:
  // The download of `kind` for one node; false when the node is not downloaded.
  bool RunOne(DownloadKind kind, int area, uint8_t node, int& result);
  uint32_t MaxUsers() const;

  DownloadContext m_ctx;
};

}  // namespace vigil
