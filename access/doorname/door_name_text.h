#pragma once
// The "AreaDoorName" text form of the door names: a header line "Area#,Door#,Name",
// then "%02d,%03d,%s" per named door, areas 0-15 and doors 0-255 ascending. The same
// content serves the ".txt" and ".csv" extensions.
//
// An import reads and checks the whole file first; only a file without faults replaces
// the stored names (all names are cleared, then the file's names stored).
#include "datastore/files/text_form_error.h"
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vigil {

struct DoorNameEntry {
  uint8_t area = 0;
  uint8_t door = 0;
  wxString name;
};

bool ExportDoorNameText(CClientRecordStore& store, const wxString& path, TextFormError& error);

// The names of the file's lines, in file order. Lines that end the list (the first line
// shorter than 5 characters) end the reading; a line that is no "area,door,name", an
// area above 15 or a door above 255 makes the whole file fail.
bool ReadDoorNameText(const wxString& path, std::vector<DoorNameEntry>& names, TextFormError& error);

bool ImportDoorNameText(CClientRecordStore& store, const wxString& path, TextFormError& error);

}  // namespace vigil
