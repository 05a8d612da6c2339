/*
 * Provides the network table's shared pointer and its mutex, created on first use.
 */
#include "link/area_node_table.h"

namespace vigil {

AreaNodeTable* g_pAreaNodeTable = nullptr;

std::shared_mutex& AreaNodeTableMutex() {
  static std::shared_mutex mutex;
  return mutex;
}

}  // namespace vigil
