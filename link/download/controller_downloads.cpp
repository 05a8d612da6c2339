/*
 * Runs the downloads by kind, either for one controller or as a sweep over the selected nodes.
 * Sweep walks areas and nodes, moves the progress display and hands each selected node to RunOne,
 * which looks up the node's family, decides whether the kind applies and calls the matching
 * method. Those methods pass on the shared context. The card and alias downloads also take the
 * user range from m_firstUser and m_lastUser, so the range has to be set before they start.
 */
#include "link/download/controller_downloads.h"

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/card_download.h"
#include "link/download/download_families.h"
#include "link/download/download_progress.h"
#include "link/download/small_downloads.h"
#include "link/family_codes.h"
#include "platform/utf16_field.h"

namespace vigil {

// The context is copied, but its link, store, table and progress are references, so those objects
// must outlive this one.
ControllerDownloads::ControllerDownloads(const DownloadContext& context) : m_ctx(context) {}

uint32_t ControllerDownloads::MaxUsers() const {
  // A negative count would turn into a huge unsigned number, so it is given as 0.
  return m_ctx.store.m_nMaxUsers > 0 ? static_cast<uint32_t>(m_ctx.store.m_nMaxUsers) : 0;
}

int ControllerDownloads::DownloadCards(int area, uint8_t node, uint8_t family, uint32_t capacity) {
  return CardDownload(m_ctx, area, node, family, capacity, m_firstUser, m_lastUser).Run();
}

// The vigil:: prefix picks the free function; without it the name would find this method itself.
// The wrappers below do the same.
int ControllerDownloads::DownloadTime(int area, uint8_t node) { return vigil::DownloadTime(m_ctx, area, node); }

int ControllerDownloads::DownloadTimeZones(int area, uint8_t node) {
  return vigil::DownloadTimeZones(m_ctx, area, node);
}

int ControllerDownloads::DownloadDoorGroups(int area, uint8_t node) {
  return vigil::DownloadDoorGroups(m_ctx, area, node);
}

int ControllerDownloads::DownloadHolidays(int area, uint8_t node) {
  return vigil::DownloadHolidays(m_ctx, area, node);
}

int ControllerDownloads::DownloadAliasAndStartDate(int area, uint8_t node, uint32_t capacity) {
  return vigil::DownloadAliasAndStartDate(m_ctx, area, node, capacity, m_firstUser, m_lastUser);
}

// When this returns false, result is left as it was and no command has been sent.
bool ControllerDownloads::RunOne(DownloadKind kind, int area, uint8_t node, int& result) {
  const uint8_t family = m_ctx.table.area[area].NetFamily[node];
  switch (kind) {
    case DownloadKind::Time:
      result = DownloadTime(area, node);
      return true;
    case DownloadKind::TimeZones:
      if (family == 9) return false;
      result = DownloadTimeZones(area, node);
      return true;
    case DownloadKind::DoorGroups:
      result = DownloadDoorGroups(area, node);
      return true;
    case DownloadKind::Holidays:
      result = DownloadHolidays(area, node);
      return true;
    case DownloadKind::Cards:
      // A capacity of 0 (no user count from the server) still downloads the node.
      if (!HasCardDownload(family)) return false;
      result = DownloadCards(area, node, family, FamilyCardCapacity(family, MaxUsers()));
      return true;
    case DownloadKind::AliasAndStartDate:
      if (!KeepsNamesAndDates(family)) return false;
      // Set only after the family test, so the caption never names a node that this download
      // passes over.
      m_ctx.progress.SetTarget(wxString::Format("To %s:%03d", LoadU16Field(m_ctx.table.area[area].AreaName), node));
      result = DownloadAliasAndStartDate(area, node, FamilyAliasUsers(family, MaxUsers()));
      return true;
  }
  return false;
}

std::vector<ControllerDownloads::NodeResult> ControllerDownloads::Sweep(DownloadKind kind,
                                                                        const NodeSelectionMap& map) {
  std::vector<NodeResult> results;
  for (int area = 0; area < kAreaCount; ++area) {
    if (map.area[area][NodeSelectionMap::kHasSelection] != 1) continue;
    // The node bar starts over for each area that has a selection.
    m_ctx.progress.SetNodePos(0);
    for (int n = NodeSelectionMap::kFirstNode; n <= NodeSelectionMap::kLastNode; ++n) {
      const auto node = static_cast<uint8_t>(n);
      // The name as the network table holds it now: a reload while a prompt waited may
      // have renamed the area.
      const wxString areaName = LoadU16Field(m_ctx.table.area[area].AreaName);
      // For cards the caption follows each node number, selected or not; the other kinds name only
      // nodes that are selected.
      if (kind == DownloadKind::Cards) m_ctx.progress.SetTarget(wxString::Format("To %s:%03d", areaName, n));
      // Stepped before the selection test, so the bar covers the whole node range however few
      // nodes are selected.
      m_ctx.progress.StepNode();
      if (!map.Selected(area, n)) continue;
      if (kind == DownloadKind::Time) {
        m_ctx.progress.SetTarget(wxString::Format("To Area: %d Controller : %d", area, n));
      } else if (kind != DownloadKind::Cards && kind != DownloadKind::AliasAndStartDate) {
        m_ctx.progress.SetTarget(wxString::Format("To %s:%03d", areaName, n));
      }
      int result = 0;
      // A node whose family does not take part leaves no entry, so the results can be fewer than
      // the selected nodes. The result value is not tested here, which is why a failed node does
      // not stop the sweep.
      if (RunOne(kind, area, node, result)) results.push_back({area, node, result});
    }
  }
  m_ctx.progress.SetTarget(kind == DownloadKind::AliasAndStartDate ? " --- 100% --- " : "100%");
  return results;
}

}  // namespace vigil
