// The controller queries that a card download starts with: the information command
// 0x24 (family, firmware, door numbers, controller code), the parameter query 0x12
// (door number, or the control panel's sixteen doors) and the sub-node list 0x12 0x05.
#include "sim_controller.h"

namespace vigil::sim {

std::vector<uint8_t> ControllerModel::Query(uint8_t family, uint8_t ctlCode, uint8_t node,
                                            const std::vector<uint8_t>& body, int& status) {
  // Reply data byte i is the client's reply byte i + 3 (length, node and status first).
  if (body[1] == 0x24) {
    std::vector<uint8_t> data(16, 0);
    data[0] = family;
    data[8] = settings.firmware;
    data[9] = Door(0, node);
    data[10] = Door(1, node);
    data[11] = Door(2, node);
    data[12] = ctlCode;
    data[13] = Door(2, node);
    status = 3;
    return data;
  }
  if (body.size() == 3 && body[2] == 0x05) {
    // The door sub-nodes of a controller with sixteen of them.
    if (ctlCode != 0xC5 || settings.firmware < 0x37) return {};
    std::vector<uint8_t> data(17, 0);
    data[0] = 0x05;
    for (int i = 0; i < 16; ++i) data[static_cast<size_t>(1 + i)] = Door(i, node);
    status = 3;
    return data;
  }
  if (body.size() != 2) return {};
  const bool panel = family == 3 || family == 4 || family == 13;
  // A control panel's reply runs to its anti-passback mode (reply byte 27), 0: no zones.
  std::vector<uint8_t> data(panel ? 25 : 21, 0);
  if (panel) {
    data[1] = 3;
    for (int i = 0; i < 16; ++i) data[static_cast<size_t>(5 + i)] = Door(i, node);
  } else {
    data[1] = 0x10;
    data[3] = Door(0, node);
  }
  status = 3;
  return data;
}

}  // namespace vigil::sim
