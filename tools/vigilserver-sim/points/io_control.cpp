#include "io_control.h"

#include "link/family_codes.h"

namespace vigil::sim {

bool RunIoCommand(DirectControlState& state, const NodeIdentity& id,
                  const std::vector<uint8_t>& body, std::vector<uint8_t>& data, int& status) {
  if (body.size() < 2) return false;
  switch (body[1]) {
    case 0x13:  // status read: data bytes 3 (outputs in bits 4-7) and 4 (inputs in bits 0-3)
      status = 3;
      data = {0, 0, 0, state.outputs, state.inputs};
      return true;
    case 0x21: {  // node, 0x21, 1 on / 0 off, x, x, mask
      if (body.size() < 6) return false;
      const uint8_t mask = body[5] & 0xF0;
      if (body[2])
        state.outputs |= mask;
      else
        state.outputs &= static_cast<uint8_t>(~mask);
      // The first two outputs of a controller with readers drive its Wiegand-port doors.
      if (FamilyReaderCommandTarget(id.family) == ReaderCommandTarget::ThroughController) {
        state.readers[kWiegand1].door = state.outputs >> 4 & 1;
        state.readers[kWiegand2].door = state.outputs >> 5 & 1;
      }
      status = 1;
      data = {0, 0, 0, state.outputs, state.inputs};  // as the status read
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vigil::sim
