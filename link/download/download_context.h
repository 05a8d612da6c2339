#pragma once
// What every download to one controller works with: the server link, the record store,
// the network table, the progress display and the pause between failed tries.
#include <ctime>
#include <functional>

#include "link/download/controller_command.h"

namespace vigil {

class CClientRecordStore;
class DownloadProgress;
class ZOdbcConnection;
struct AreaNodeTable;

struct DownloadContext {
  CJsonClient& link;
  CClientRecordStore& store;
  const AreaNodeTable& table;
  DownloadProgress& progress;
  ControllerCommandSender::Pause pause;  // empty: real sleeps, the link's wait hook between slices
  std::function<std::time_t()> clock;    // empty: the system clock
  // The store connection of the thread that downloads (each thread uses its own); null:
  // the store's own, the main thread's.
  ZOdbcConnection* conn = nullptr;
};

}  // namespace vigil
