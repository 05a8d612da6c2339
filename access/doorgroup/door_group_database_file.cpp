/*
 * Builds the whole database image in memory and replaces the file only after every stored group
 * has been read, so a failed read leaves the old file untouched.
 */
#include "access/doorgroup/door_group_database_file.h"

#include "datastore/files/record_file.h"
#include "platform/system_error.h"

#include <cstring>
#include <vector>

namespace vigil {

// 256 x 514: a record that gains a field or padding stops the build here instead of shifting the
// file's layout.
static_assert(kDoorGroupDatabaseBytes == 131584);

bool SaveDoorGroupDatabase(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                           const AreaDoorGroupRecord& shown, TextFormError& error) {
  std::vector<uint8_t> bytes(kDoorGroupDatabaseBytes);
  std::memcpy(bytes.data(), &shown, sizeof shown);
  for (unsigned group = 1; group < unsigned(kDoorGroupCount); ++group) {
    const AreaDoorGroupRecord* rec = store.GetAreaDoorGroup(conn, group);
    // After a successful read the store's group number equals the one asked for.
    if (store.AreaDoorGroupNumber() != int(group)) {
      // The store has reported why; no partial file is written.
      error.Set(0, wxString::Format("Door group %u could not be read; %s was not written.", group, path));
      return false;
    }
    std::memcpy(bytes.data() + size_t(group) * sizeof *rec, rec, sizeof *rec);
  }
  if (const int failed = ReplaceFileContent(path, bytes.data(), bytes.size())) {
    error.Set(0, wxString::Format("%s: %s", path, SystemErrorText(failed)));
    return false;
  }
  return true;
}

}  // namespace vigil
