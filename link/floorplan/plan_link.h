#pragma once
// What the floor-plan objects read their point states from: the client's network table,
// the server (asked for point words that are unset or due again) and the server's event
// folder with the intercom flag files. One context serves every object of the program,
// so the count of refreshes is shared by all of them.
#include "link/area_node_table.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

namespace vigil {

struct PlanLink {
  AreaNodeTable* table = nullptr;
  // Asks the server for point words `first` to `last` of a node and stores the reply in
  // `table`; false when the exchange failed (the cached words stay).
  std::function<bool(int area, int node, int first, int last)> askServer;
  // The server's event folder, ending in a path separator, asked at each use (the
  // operator may choose another folder while plans are open).
  std::function<wxString()> serverFolder;
  // Refreshes counted over all objects; every fifth asks the server anew.
  int refreshCount = 0;
  // After a failed ask the server is left alone for a while (1 s, doubling up to 30 s
  // while it keeps failing), so that a server that went away does not hold up every
  // refresh of every object. Milliseconds of `clock` (default: a monotonic clock).
  std::function<uint64_t()> clock;
  uint64_t quietUntilMs = 0;
  uint64_t quietMs = 0;
};

// Asks the server through `link` unless it is in its quiet time after a failure; true
// when the words arrived.
bool AskServer(PlanLink& link, int area, int node, int first, int last);

}  // namespace vigil
