/*
 * Answers the control-port commands that set or read simulated point states. KCA goes straight to
 * the flag file and needs no controller, while INPUT and POINT first look up the controller and
 * then work on its row of the network table. Each path ends in one line that starts with OK or
 * ERR.
 */
#include "sim_point_control.h"

#include "sim_intercom_flags.h"
#include "sim_point_states.h"

namespace vigil::sim {

namespace {

std::string Kca(const std::string& eventFolder, std::istream& in) {
  int node = -1;
  long long point = -1, flags = -1;
  // The signed 64-bit variables let negative and oversized numbers be refused here, before the
  // casts to 32 bits. The point limit keeps the file name at seven digits.
  if (!(in >> node >> point >> flags) || node < 0 || node > 255 || point < 0 || point > 9999999 ||
      flags < 0 || flags > 0xFFFFFFFFLL) {
    return "ERR KCA takes a node, a point and a flag word";
  }
  if (eventFolder.empty()) return "ERR KCA needs the event folder (--events)";
  std::string error;
  if (!WriteIntercomFlags(eventFolder, node, static_cast<uint32_t>(point),
                          static_cast<uint32_t>(flags), error)) {
    return "ERR " + error;
  }
  return "OK " + IntercomFlagFileName(node, static_cast<uint32_t>(point));
}

}  // namespace

bool IsPointControl(const std::string& word) {
  return word == "INPUT" || word == "POINT" || word == "KCA";
}

std::string PointControl(Network& network, const std::string& eventFolder, const std::string& word,
                         std::istream& in) {
  if (word == "KCA") return Kca(eventFolder, in);
  // On a line that ends early the remaining values stay -1, which the range checks refuse.
  int area = -1, node = -1, index = -1;
  in >> area >> node >> index;
  if (area < 0 || area >= kAreaCount || node < 1 || node > 254) {
    return "ERR " + word + " takes an area and a node";
  }
  Controller* ctl = network.FindController(area, node);
  if (!ctl) return "ERR no controller at " + std::to_string(area) + ":" + std::to_string(node);
  AreaInfo& info = network.Table().area[area];
  const NodeIdentity id{static_cast<uint8_t>(node), info.NetFamily[node], info.CtlCode[node]};
  if (word == "INPUT") {
    int value = -1;
    in >> value;
    if (!SetInputPoint(id, ctl->direct, info.IOSta[node], index, value)) {
      return "ERR no input " + std::to_string(index) + " of value " + std::to_string(value) +
             " on family " + std::to_string(id.family);
    }
    return "OK";
  }
  if (index < 0 || index >= kPointsPerNode) return "ERR POINT takes a word 0 to 63";
  long long value = -1;
  // With no number after the word index, the command is a read.
  if (!(in >> value)) return "OK " + std::to_string(info.IOSta[node][index]);
  if (value < 0 || value > 0xFFFFFFFFLL) return "ERR a point word holds 0 to 4294967295";
  // Only the table word changes, not the controller's own state, so a later MirrorPointStates can
  // overwrite the bits it manages.
  info.IOSta[node][index] = static_cast<uint32_t>(value);
  return "OK";
}

}  // namespace vigil::sim
