#pragma once
// The double click on a row of the daily attendance list: the attendance record editor
// for the row's user and the list's day, for an operator whose level reaches the
// editing level of the operation access table.
namespace vigil {

class CMsgView;

// Edits the record of the user of `row` (column 0); true when it was written back, so
// the list should show it anew. Nothing happens for an operator below the level.
bool EditDailyRow(CMsgView& view, long row);

}  // namespace vigil
