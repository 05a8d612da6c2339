#pragma once
// The door-group database file ("*.grp"): 256 records of 514 bytes, record n at
// n x 514 (131,584 bytes). Records 1 to 255 are the stored groups; record 0, which is
// no group, repeats the record the editor shows.
#include "datastore/files/text_form_error.h"
#include "datastore/client_record_store.h"

#include <wx/string.h>

namespace vigil {

constexpr size_t kDoorGroupDatabaseBytes = size_t(kDoorGroupCount) * sizeof(AreaDoorGroupRecord);

bool SaveDoorGroupDatabase(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                           const AreaDoorGroupRecord& shown, TextFormError& error);

}  // namespace vigil
