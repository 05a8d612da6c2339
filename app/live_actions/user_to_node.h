#pragma once
// One user's card to one controller node with the 0x33 frame of its family, as the
// live event list sends a guest's switched-off card: repeated on Retry of the
// Retry/Cancel box until the controller acknowledges (status 1) or the operator cancels.
#include "datastore/records/record_user.h"

#include <cstdint>

namespace vigil {

class CJsonClient;
struct AreaNodeTable;

// True when the controller acknowledged, or when the node's family takes no user
// download (families 9, 10, 11, 16, 20, 21; nothing is sent). Sets record byte 7 to the
// end year modulo 100 (the change stays in `user`).
bool DownloadUserToNode(CJsonClient& link, const AreaNodeTable& table, uint8_t area, uint8_t node,
                        int address, UserRecord& user);

}  // namespace vigil
