#pragma once
// The lines of a user's own door-group set that follow his line in a card text file:
// per area "#%03d," and "door=zone," for each allowed door, at most 32 doors a line.
#include "datastore/records/record_door_group.h"

#include <wx/string.h>

#include <vector>

namespace vigil {

constexpr int kDoorSetAreas = 16;
constexpr int kDoorSetEntriesPerLine = 32;

// Sixteen lines or more: each area gives at least its bare "#%03d," line.
std::vector<wxString> FormatDoorSetLines(const UserDoorGroupSet& set);

// Whether `line` has the form of a door-set line: '#' and the area's digits, then a
// comma or the end (blanks around it allowed).
bool IsDoorSetLine(const wxString& line);

// Reads one trimmed line that begins with '#': the area, then door and zone numbers in
// pairs separated by anything that is neither a letter nor a digit, each pair allowing
// the door with that zone. A line whose area is beyond 15, or that holds a word that is
// no number, changes nothing; a pair whose door or zone is beyond 255 is passed over.
// Returns the pairs stored; `problem` says what was passed over (empty when nothing).
int ReadDoorSetLine(const wxString& line, UserDoorGroupSet& set, wxString& problem);

}  // namespace vigil
