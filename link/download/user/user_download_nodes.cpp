// One user to every selected node, with a line per node in the download log, and the
// alias and begin date alone to the selected nodes that keep them.
#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/download_families.h"
#include "link/download/download_progress.h"
#include "link/download/user/user_download.h"
#include "link/download/user/user_name_download.h"
#include "platform/beep.h"
#include "platform/message_box.h"

namespace vigil {

namespace {

// Scans area by area and stops at the first selected node.
bool AnySelected(const NodeSelectionMap& selection) {
  for (int a = 0; a < kAreaCount; ++a) {
    for (int n = NodeSelectionMap::kFirstNode; n <= NodeSelectionMap::kLastNode; ++n) {
      if (selection.Selected(a, n)) return true;
    }
  }
  return false;
}

}  // namespace

// Goes through the nodes one after another; an off-line or failed node is logged and skipped, and
// the rest still get the user. The return value therefore tells nothing about single nodes.
bool UserDownload::ToSelectedNodes(NodeSelectionMap& selection, bool logMode, uint32_t address, UserRecord& user) {
  if (!AnySelected(selection)) selection.SelectAllPolled(m_ctx.table);
  // Asked again because SelectAllPolled may have found no polled node to select.
  if (!AnySelected(selection)) {
    MessageBox("Please Select Target Controllers from Download Page first !", "Download Node ID ", MB_OK);
    return false;
  }
  for (int a = 0; a < kAreaCount; ++a) {
    for (int n = NodeSelectionMap::kFirstNode; n <= NodeSelectionMap::kLastNode; ++n) {
      // Stepped before the selection test, so the progress counts every node number, including
      // those passed over.
      m_ctx.progress.StepNode();
      if (!selection.Selected(a, n)) continue;
      Log(a, n, "Start Download !");
      const AreaInfo& info = m_ctx.table.area[a];
      // A node is tried only when it is polled and its status is 0, which saves waiting for
      // replies from one known to be off line.
      if (info.PollNode[n] == 0 || info.NodeStatus[n] != 0) {
        Log(a, n, wxString::Format("Controller Off line, %d download had skiped !", n));
        continue;
      }
      const auto node = static_cast<uint8_t>(n);
      if (ToNode(a, node, address, logMode, user) != kInController) {
        Beep(3000, 10);
        Log(a, n, wxString::Format("User %u download failed on %02d:%03d!", address, a, n));
        continue;
      }
      // Reached only after the node took the user, so names and dates are not sent for a user the
      // controller refused.
      if (KeepsNamesAndDates(info.NetFamily[n])) {
        DownloadUserNameAndDates(m_ctx, a, node, false, logMode, address, user);
      }
    }
  }
  return true;
}

// Takes the selection as it stands: unlike ToSelectedNodes it does not fall back to the polled
// nodes, so with nothing selected the user is stored and nothing is sent.
bool UserDownload::NamesAndDatesToSelectedNodes(const NodeSelectionMap& selection, uint32_t address,
                                                UserRecord& user) {
  // Stored first, so that no controller gets an alias or date that the database failed to keep.
  if (!m_ctx.store.WriteUserRecord(m_ctx.store.m_odbc, static_cast<int>(address), user)) {
    AfxMessageBox(wxString::Format("User %05u could not be stored; his alias and begin date were not sent.", address),
                  MB_OK | MB_ICONERROR);
    return false;
  }
  for (int a = 0; a < kAreaCount; ++a) {
    for (int n = NodeSelectionMap::kFirstNode; n <= NodeSelectionMap::kLastNode; ++n) {
      m_ctx.progress.StepNode();
      if (selection.Selected(a, n) && KeepsNamesAndDates(m_ctx.table.area[a].NetFamily[n])) {
        DownloadUserNameAndDates(m_ctx, a, static_cast<uint8_t>(n), true, false, address, user);
      }
    }
  }
  // Marks the end of the loop, not the success of each node.
  Beep(2000, 200);
  return true;
}

}  // namespace vigil
