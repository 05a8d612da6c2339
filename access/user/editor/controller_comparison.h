#pragma once
// The comparison of one user with the copy a controller holds: the user is read back
// from the controller over the server link and each field that differs is named
// (" PIN(X)", " UID(X)", ...); " Same" when none does.
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace vigil {

class CJsonClient;

// Reads the user at `address` from the store and compares it with the controller at
// `node` of `area`, whose family is `family`. Families without a read-back give
// " Nun-supported on H serial" inside their capacity and " Out of range" past it; a
// user that cannot be read or a failed read-back gives " Unknow / Failed".
wxString CompareUserWithController(CClientRecordStore& store, ZOdbcConnection& conn, CJsonClient& link,
                                   uint8_t family, int area, int node, int address);

// The comparison text of `user` against a read-back reply (`length` bytes) of a
// controller of `family`; a reply shorter than the layout counts as failed.
wxString CompareUserWithReply(uint8_t family, const UserRecord& user, const uint8_t* reply, size_t length);

}  // namespace vigil
