#pragma once
// The "DoorGroup" text form of the door groups. Per group g = 0..255 a header line
// "#DoorGroup,%03d,Link,%03d,Level,%03d" (the whole byte 0, so the holiday bit travels
// in the link value); a group with doors adds, per area, ";Area,%02d:<area name>" and
// 8 lines of 32 doors "%03d:" followed by "Y," (member) or "x," per door. Block 0 is
// no group: it repeats the record the editor shows.
//
// An import reads and checks the whole file first and stores nothing from a file with
// a fault; it stores each group that has area lines, and ignores group numbers outside
// 1 to 255.
#include "datastore/files/text_form_error.h"
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <array>
#include <vector>

namespace vigil {

using AreaNames = std::array<wxString, CClientRecordStore::kDoorAreas>;

struct ImportedDoorGroup {
  unsigned group = 0;
  AreaDoorGroupRecord record{};
};

bool ExportDoorGroupText(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                         const AreaDoorGroupRecord& shown, const AreaNames& areaNames,
                         TextFormError& error);

// The groups of the file that an import stores, in file order.
bool ReadDoorGroupText(const wxString& path, std::vector<ImportedDoorGroup>& groups, TextFormError& error);

// Stores the file's groups; the calling thread's cached group is dropped afterwards.
bool ImportDoorGroupText(CClientRecordStore& store, ZOdbcConnection& conn, const wxString& path,
                         TextFormError& error);

}  // namespace vigil
