#pragma once
// One user's card to one controller node, as the live event list sends a guest's
// switched-off card: the 0x33 frame of the node's family, repeated on Retry of the
// Retry/Cancel box until the controller acknowledges (status 1) or the operator cancels.
// The version-query families (9, 10, 11, 16, 20, 21) and the sub-node families (18,
// 22) refuse that frame but keep users all the same: they get the user in their own
// frames, so a card switched off is off on every controller.
#include "datastore/records/record_user.h"

#include <cstdint>

namespace vigil {

class CClientRecordStore;
class CJsonClient;
struct AreaNodeTable;

// True when the controller acknowledged. Sets record byte 7 to the end year modulo
// 100 (the change stays in `user`).
bool DownloadUserToNode(CJsonClient& link, CClientRecordStore& store, const AreaNodeTable& table,
                        uint8_t area, uint8_t node, int address, UserRecord& user);

}  // namespace vigil
