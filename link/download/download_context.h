#pragma once
// What every download to one controller works with: the server link, the record store,
// the network table, the progress display and the pause between failed tries.
#include <ctime>
#include <functional>

#include "link/download/controller_command.h"

namespace vigil {

class CClientRecordStore;
class DownloadProgress;
struct AreaNodeTable;

struct DownloadContext {
  CJsonClient& link;
  CClientRecordStore& store;
  const AreaNodeTable& table;
  DownloadProgress& progress;
  ControllerCommandSender::Pause pause;  // empty: real sleeps, the link's wait hook between slices
  std::function<std::time_t()> clock;    // empty: the system clock
};

}  // namespace vigil
