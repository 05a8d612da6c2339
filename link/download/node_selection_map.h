#pragma once
// The controllers ticked for download, area by area, as kept in "Download.Map": 16 area
// records of 260 bytes (byte n = 1: node n selected; byte 259: the area has a
// selection, recomputed from the others and the area's active flag, never trusted from
// the file). Only nodes 1 to 254 are ever downloaded.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

#include "link/area_node_table.h"

namespace vigil {

struct NodeSelectionMap {
  static constexpr size_t kAreaRecord = 260;
  static constexpr size_t kFileSize = kAreaCount * kAreaRecord;  // 4160
  static constexpr size_t kHasSelection = 259;
  static constexpr int kFirstNode = 1, kLastNode = 254;

  uint8_t area[kAreaCount][kAreaRecord] = {};

  bool Selected(int a, int node) const { return area[a][node] == 1; }
  void Select(int a, int node, bool on) { area[a][node] = on ? 1 : 0; }
  // Byte 259 of every area: 1 when the area is active and one of its nodes 1 to 254 is
  // selected.
  void Recompute(const AreaNodeTable& table);
  // Selects exactly the polled nodes 1 to 254 of every area (on line or not).
  void SelectAllPolled(const AreaNodeTable& table);
  void DeselectAll();

  // The file "Download.Map" at `path`: created empty when missing; read only when it
  // holds exactly 4160 bytes (any other length leaves the map clear). False, with
  // `error` set, when the file cannot be opened or created.
  bool Load(const wxString& path, wxString& error);
  // Writes the 4160 bytes at the start of the file (which is never shortened).
  bool Save(const wxString& path, wxString& error) const;
};

}  // namespace vigil
