/*
 * Carries out the control commands for one controller: reads area and node, finds the controller,
 * then dumps its state or changes its settings. Stored users are not touched; the model reads the
 * new settings when it runs later commands.
 */
#include "sim_controller_control.h"

namespace vigil::sim {

bool IsControllerControl(const std::string& word) {
  return word == "DUMP" || word == "FIRMWARE" || word == "DOORS" || word == "OFFLINE" ||
         word == "NODESTATUS" || word == "MISSTORE";
}

std::string ControllerControl(Network& network, const std::string& word, std::istream& in) {
  int area = -1, node = -1;
  in >> area >> node;
  // Also catches unreadable numbers: a bad area may become 0, but the failed stream then leaves
  // node at -1.
  if (area < 0 || area >= kAreaCount || node < 1 || node > 254) return "ERR " + word + " takes an area and a node";
  Controller* ctl = network.FindController(area, node);
  if (!ctl) return "ERR no controller at " + std::to_string(area) + ":" + std::to_string(node);
  ControllerSettings& settings = ctl->model.settings;
  if (word == "DUMP") {
    std::string path;
    in >> path;
    if (path.empty()) return "ERR DUMP takes a file name";
    if (!ctl->model.Dump(network.Table().area[area].NetFamily[node], path)) return "ERR cannot write " + path;
    return "OK " + path;
  }
  int value = 0;
  // Reading stops at 16 numbers or the first non-number; doors not listed keep their earlier
  // values.
  if (word == "DOORS") {
    int count = 0;
    while (count < 16 && in >> value) settings.doors[static_cast<size_t>(count++)] = static_cast<uint8_t>(value);
    if (count == 0) return "ERR DOORS takes door numbers";
    settings.doorsSet = true;
    return "OK";
  }
  if (!(in >> value)) return "ERR " + word + " takes a value";
  if (word == "FIRMWARE") settings.firmware = static_cast<uint8_t>(value);
  if (word == "OFFLINE") settings.offline = value != 0;
  // Any negative value ends forcing; others keep their low byte, so 256 forces status 0.
  if (word == "NODESTATUS") settings.forcedStatus = value < 0 ? -1 : value & 0xFF;
  if (word == "MISSTORE") settings.misstores = value != 0;
  return "OK";
}

}  // namespace vigil::sim
