/*
 * Passes reads and writes of point names to the record store once the address is in range.
 */
#include "link/floorplan/points/io_point_names.h"

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"

namespace vigil {

namespace {

// Must hold before the store calls narrow the values: node 257 cast to uint8_t would otherwise
// reach node 1.
bool Addressable(int area, int node, int point) {
  return area >= 0 && area < kAreaCount && node >= 1 && node <= 254 && point >= 0 &&
         point < kIoPointNames;
}

}  // namespace

bool RecordStoreIoPointNames::Get(int area, int node, int point, wxString& name) {
  // Cleared first, so a refused address leaves an empty name and not the caller's old one.
  name.clear();
  return Addressable(area, node, point) &&
         m_store.GetIoPointName(static_cast<uint8_t>(area), static_cast<uint8_t>(node),
                                static_cast<uint16_t>(point), name) == 1;
}

bool RecordStoreIoPointNames::Set(int area, int node, int point, const wxString& name) {
  return Addressable(area, node, point) &&
         m_store.SetIoPointName(static_cast<uint8_t>(area), static_cast<uint8_t>(node),
                                static_cast<uint16_t>(point), name);
}

}  // namespace vigil
