#pragma once
// The "AreaDoorName" text form of the door names: a header line "Area#,Door#,Name",
// then "%02d,%03d,%s" per named door, areas 0-15 and doors 0-255 ascending. The same
// content serves the ".txt" and ".csv" extensions.
//
// An import reads the whole file first. A file that cannot be read whole (missing, cut in
// the middle of a line, an over-long line, empty) changes nothing. Otherwise all names
// are cleared and the file's names stored; a line that is not "area,door,name" with an
// area of 0-15, a door of 0-255 and a name is passed over and reported by its number.
// Blanks before a number are read over.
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

// The names of the file's lines, in file order, and the lines passed over, each with its
// number and why. The first line shorter than 5 characters ends the list. False with
// `error` set only when the file cannot be read whole.
bool ReadDoorNameText(const wxString& path, std::vector<DoorNameEntry>& names,
                      std::vector<TextFormError>& skipped, TextFormError& error);

bool ImportDoorNameText(CClientRecordStore& store, const wxString& path, std::vector<TextFormError>& skipped,
                        TextFormError& error);

// The passed-over lines for one message to the operator, one line each; a long list
// ends with how many more there were.
wxString DescribeSkippedLines(const std::vector<TextFormError>& skipped);

}  // namespace vigil
