#pragma once
// Closing the tool windows whose data a settings dialog is about to change.
#include <cstddef>
#include <cstdint>

namespace vigil {

// Destroys the top-level windows whose title is one of the non-empty string-table
// texts of `titles`.
void CloseWindowsTitled(const uint32_t* titles, size_t count);

}  // namespace vigil
