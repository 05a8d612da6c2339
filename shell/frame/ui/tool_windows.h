#pragma once
// Closing the tool windows whose data a settings dialog is about to change.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace vigil {

// Destroys the top-level windows whose title is one of the non-empty string-table
// texts of `titles`.
void CloseWindowsTitled(const uint32_t* titles, size_t count);

// The titles (string-table ids) of the tool windows that hold records of the data
// files: the user and card editor, door names, time zones, work times and the monthly
// duty table, holidays, door groups, salary, lift floors per lift.
extern const uint32_t kRecordToolTitles[8];

// Asks each top-level window titled with one of the string-table texts of `titles` to
// close as its own close box does: it saves or asks about what it holds, and may
// refuse. The title of the first window that refused; empty when every one closed.
wxString CloseWindowsTitledAsking(const uint32_t* titles, size_t count);

}  // namespace vigil
