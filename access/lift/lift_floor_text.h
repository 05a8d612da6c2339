#pragma once
// The "LiftFloor" text form of one lift: the lift line "EANF,..." (number, name, area,
// node, sub-node, flags), four lines of floor labels "L0116," .. "L4964,", then
// "U%05d," per user with floors, listing the labels of the user's floors. UTF-8 without
// a byte-order mark, or for the extension "csv" the configured ANSI code page; each
// form is read back in the encoding it was written in. The reader also takes the
// "FloorAccess" form (first line "Num...").
#include "datastore/files/text_form_error.h"
#include "access/lift/floor_table.h"
#include "datastore/records/record_lift.h"

#include <wx/string.h>

namespace vigil {

constexpr int kLifts = 36;

// The lift-floor editor's copy of one lift.
struct LiftFloorSet {
  int lift = 0;  // 0..35
  LiftRecord record{};
  FloorTable floors{kLiftFloorArrayUsers};
};

// Writes `set`, with user lines for users 0 .. `userCount` - 1 that have floors.
bool WriteLiftFloorText(const wxString& path, const LiftFloorSet& set, size_t userCount, TextFormError& error);

enum class LiftFloorForm { kLiftFloor, kFloorAccess };

struct LiftFloorImport {
  LiftFloorForm form = LiftFloorForm::kLiftFloor;
  // User lines left out because their address lies outside the floor array.
  size_t skippedUsers = 0;
  int firstSkippedLine = 0;
};

// The reason and caption shown for a file of neither form.
extern const char kFloorFormatError[];
extern const char kFloorFormatErrorCaption[];

// Reads `path` into `set`. The "LiftFloor" form sets the lift index, the record's name,
// address, flags and labels, and replaces the entries of the users it lists; the
// "FloorAccess" form replaces every entry. A file that fails changes nothing.
bool ReadLiftFloorText(const wxString& path, LiftFloorSet& set, LiftFloorImport& result, TextFormError& error);

}  // namespace vigil
