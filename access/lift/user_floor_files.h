#pragma once
// The files of the per-user floor table: a ".floor" copy (the 160000-byte table) with
// its ".FlSel" companion (the 36 lift-slot selections, little-endian 32-bit), and per
// first controller, in the data folder, a name list ("FloorDir%03d.txt" or
// "FloorBypass%03d_%03d.txt": 36 lift names, then 64 floor names) and a controller
// table file (the same names with ".Floor").
#include "datastore/files/text_form_error.h"
#include "access/lift/floor_table.h"

#include <wx/string.h>

#include <array>

namespace vigil {

constexpr int kLiftSlots = 36;
// Per lift slot: 0 none, else the lift controller's node or sub-address 1..36.
using LiftSelection = std::array<int, kLiftSlots>;

// The ".FlSel" file beside a ".floor" file.
wxString LiftSelectionPath(const wxString& floorPath);

// Writes the table (whose users must be kUserFloorTableUsers) and the selections.
bool SaveUserFloorFile(const wxString& path, const FloorTable& table, const LiftSelection& selection,
                       TextFormError& error);

// Reads a ".floor" file of 40000, 80000 (four bytes per user, users 0..4999), 120000,
// 131072 or 160000 bytes into `table` (cleared first), and the selections from its
// ".FlSel" file when there is one that can be opened for writing too (a missing or
// read-only one leaves them as they were). A file of
// another length fails and leaves `table` and `selection` as they were.
bool LoadUserFloorFile(const wxString& path, FloorTable& table, LiftSelection& selection, TextFormError& error);

struct LiftFloorNames {
  std::array<wxString, kLiftSlots> lifts;
  std::array<wxString, kLiftFloors> floors;
};

// "FloorDir%03d" (direct) or "FloorBypass%03d_%03d" (forwarded, with the selection of
// lift slot 1), without extension, in `dataDir`.
wxString FloorFilesStem(const wxString& dataDir, bool forwarded, int node, int firstSlotSelection);

// Reads the name list `path`. A list of fewer than 100 names (missing, short, or with
// an empty line) is written over from its start, without being cut, with the default
// lines "Lift  1".."Lift  36" and "Floor01".."Floor64", while `names` takes
// "Lift01".."Lift36" and "Floor01".."Floor64".
// Names are cut to 31 characters. A list that cannot be read (an over-long line, a read
// error) fails with `error` naming it, and neither the file nor `names` change.
bool LoadFloorNameList(const wxString& path, LiftFloorNames& names, TextFormError& error);

// Reads the controller table file `path` into `table` (cleared first; its users must
// be kUserFloorTableUsers): 40000 bytes are read, 120000 or 131072 bytes give their
// first 120000; a file of the full 160000 bytes is not read. Every length but 160000
// is then rewritten as the whole table; a file of a length of no known layout is kept
// aside and named to the operator first (KeepAsideAndReset).
bool LoadControllerFloorFile(const wxString& path, FloorTable& table, TextFormError& error);

}  // namespace vigil
