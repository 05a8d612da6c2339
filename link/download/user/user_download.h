#pragma once
// The download of one user to controllers, as the user and card editor and the card
// text import start it: to one node (the frames of its family, with the door rights of
// the user's group or own door-group set), to every selected node with a line per node
// in the download log, and the alias and begin date alone to the selected nodes that
// keep them.
//
// In log mode the failures of the version-query and sub-node families end the node's
// download with a log line instead of a Retry/Cancel box; the boxes of the plain
// families, the box about an unrecognised version reply and the read-back mismatch box
// ask in every mode.
#include <wx/string.h>

#include <cstdint>

#include "datastore/records/record_user.h"
#include "link/download/download_context.h"
#include "link/download/node_selection_map.h"

namespace vigil {

class UserDownload {
 public:
  static constexpr int kInController = 1, kFailed = -1;

  // `userCount`: the users of the installation (families 18 and 22 take addresses below
  // it, and model codes 192 to 198 and 208 hold that many).
  UserDownload(const DownloadContext& context, uint32_t userCount);

  // Sends user `address` to `node` of `area`: kInController, or kFailed when a command
  // failed, the controller cannot hold the address or the operator cancelled. The
  // families without a version query set byte 7 of `user` to the end year mod 100.
  int ToNode(int area, uint8_t node, uint32_t address, bool logMode, UserRecord& user);

  // Sends the user to every selected node (with none selected, to every polled node,
  // which then stay selected), the alias and dates after it where the family keeps
  // them. A node that did not take the user gives a short high beep. False only when no
  // node can be chosen.
  bool ToSelectedNodes(NodeSelectionMap& selection, bool logMode, uint32_t address, UserRecord& user);

  // Stores the user, then sends his alias and begin date (validity on family 21) to
  // every selected node whose family keeps them, then a beep. False when the user cannot
  // be stored (nothing is sent).
  bool NamesAndDatesToSelectedNodes(const NodeSelectionMap& selection, uint32_t address, UserRecord& user);

 private:
  friend class UserNodeDownload;
  void Log(int area, int node, const wxString& text);

  DownloadContext m_ctx;
  uint32_t m_userCount;
  bool m_logLossTold = false;  // a lost log line has been reported
};

}  // namespace vigil
