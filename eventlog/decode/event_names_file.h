#pragma once
// The names file of an I/O controller: "Ctl%02d_%04d.dat" (area, node) in the data
// folder, 1452 bytes, 33 slots of 22 UTF-16 characters (slot 0 the controller, 1 to 16
// the inputs, 17 to 32 the outputs).
#include <wx/string.h>

#include <cstdint>

namespace vigil {

constexpr int kControllerNameSlots = 33;
constexpr int kControllerNameChars = 22;

// The name in `slot`; empty when the file is missing or short, or the slot is not one
// of the 33.
wxString LoadControllerSlotName(const wxString& dataFolder, uint8_t area, uint8_t node,
                                int slot);

}  // namespace vigil
