/*
 * Builds the short-frame bodies for reading states and switching outputs, and sends them through
 * SendUntilAccepted(), which repeats until a reply has the expected status or the operator
 * cancels.
 */
#include "link/control/io_control.h"

#include "link/control/controller_reply.h"

namespace vigil {

std::vector<uint8_t> IoStatusBody(uint8_t node) { return {node, 0x13}; }

std::vector<uint8_t> IoOutputBody(uint8_t node, int index, int value) {
  const bool output = index >= 0 && index < kIoPoints;
  return {node, 0x21, static_cast<uint8_t>(value ? 1 : 0),
          0x00, 0x00, static_cast<uint8_t>(output ? 0x10 << index : 0)};
}

wxString IoRetrySuffix(int area, int node) {
  return wxString::Format(" CTL(%02d:%03d)", area, node);
}

bool IoControl::ReadIoStatus(uint8_t area, uint8_t node, IoStates& states) {
  ControllerReply reply;
  // The states are bytes 6 and 7.
  if (!SendUntilAccepted(m_link, area, IoStatusBody(node), StatusIs(3, ReadsThrough(7)), IoRetrySuffix(area, node),
                         reply)) {
    return false;
  }
  // A set bit means on, stored as 0. Byte 7 of 0x05 gives inputs 0, 1, 0, 1; outputs use the high
  // half of byte 6, so 0x20 there makes only outputs[1] 0.
  for (int n = 0; n < kIoPoints; ++n) {
    states.inputs[n] = (reply[7] >> n & 1) ? 0 : 1;
    states.outputs[n] = (reply[6] >> (n + 4) & 1) ? 0 : 1;
  }
  return true;
}

int IoControl::SendOutput(uint8_t area, uint8_t node, int index, int value) {
  // An index outside 0 to 3 sends nothing and returns 0, the same value as a cancel.
  if (index < 0 || index >= kIoPoints) return 0;
  ControllerReply reply;
  return SendUntilAccepted(m_link, area, IoOutputBody(node, index, value), StatusIs(1, ReadsStatusOnly()),
                           IoRetrySuffix(area, node), reply)
             ? 1
             : 0;
}

}  // namespace vigil
